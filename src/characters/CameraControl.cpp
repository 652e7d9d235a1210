#include "characters/CameraControl.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "arena/Platform.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/camera/CameraRig.h"
#include "platform/render/Renderers.h"
#include "platform/tween/Tween.h"

namespace tf {

void CameraControl::Reflect(FieldReader& f) {
    f.Field("currentCamera", currentCamera);
    f.Field("virtualCamera", virtualCamera);
    f.Field("rigBrain", rigBrain);
    f.Field("lookAtPoint", lookAtPoint);
    f.Field("fieldOfViewDefault", fieldOfViewDefault);
    f.Field("floorHeadroom", floorHeadroom);
}

void CameraControl::Awake() { CameraInit(); }

void CameraControl::CameraInit() {
    Camera* camera = currentCamera.Get();
    if (!camera) return;
    defaultCameraPos = camera->GetTransform().GetPosition();
    defaultCameraRot = camera->GetTransform().GetEulerAngles();
}

void CameraControl::ResetCamera() {
    if (VirtualCamera* vc = virtualCamera.Get()) {
        vc->fieldOfView = fieldOfViewDefault;
        FrameFloor();
        // A new level opens on its own shot, not on the camera still gliding from the last one.
        vc->Cut();
    }
    GameObject* point = lookAtPoint.Get();
    if (CameraControl* service = Singleton<CameraControl>::Instance()) service->SetFollowPoint(point, point);
}

void CameraControl::SetFollowPoint(GameObject* lookAtPoint, GameObject* followPoint) {
    VirtualCamera* vc = virtualCamera.Get();
    if (!vc) return;
    vc->follow = Ref<GameObject>(followPoint);
    vc->lookAt = Ref<GameObject>(lookAtPoint);
}

void CameraControl::CameraConcentrationOn(GameObject* pointToLookAt, float fieldOfViewNewValue) {
    VirtualCamera* vc = virtualCamera.Get();
    GameConfig* config = GameConfig::Instance();
    if (!vc || !config) return;
    vc->lookAt = Ref<GameObject>(pointToLookAt);
    // The close-up is of the winner, not of the floor: the camera closes in as the lens narrows.
    vc->StopFraming();
    const GameSettings& settings = config->GameSettings;
    if (settings.timeForSetFieldOfView <= 0) {
        SetFieldOfView(fieldOfViewNewValue);
        return;
    }
    // Real time: the win zoom finishes even while an advert holds game time.
    Tweens()
        .TweenFloat([this] { return GetFieldOfView(); }, [this](float v) { SetFieldOfView(v); }, fieldOfViewNewValue,
                    settings.timeForSetFieldOfView)
        ->SetEase(EaseFromCode(settings.easeForFieldOfView))
        .SetRealTime(true)
        .SetOwner(OwnerId())
        .SetTarget(vc);
}

void CameraControl::FrameFloor() {
    VirtualCamera* vc = virtualCamera.Get();
    if (!vc) return;
    // Looked up rather than reached through the accessor: a scene without a level has no floor,
    // and must not be given an empty level definition.
    LevelPrefab* level = GetScene().FindObjectOfType<LevelPrefab>();
    std::vector<Platform*> tiles;
    if (level) level->GetGameObject()->GetComponentsInChildren<Platform>(tiles);
    Bounds floor{Vector3(std::numeric_limits<float>::max()), Vector3(-std::numeric_limits<float>::max())};
    bool any = false;
    for (Platform* tile : tiles) {
        const MeshRenderer* mesh = tile->meshRenderer.Get();
        if (!mesh) continue;
        const Bounds b = mesh->WorldBounds();
        floor.min = glm::min(floor.min, b.min);
        floor.max = glm::max(floor.max, b.max);
        any = true;
    }
    if (!any) {
        vc->StopFraming();
        return;
    }
    floor.max.y += std::max(0.0f, floorHeadroom);
    vc->FrameBox(floor);
}

float CameraControl::GetFieldOfView() const {
    const VirtualCamera* vc = virtualCamera.Get();
    return vc ? vc->fieldOfView : fieldOfViewDefault;
}

void CameraControl::SetFieldOfView(float value) {
    if (VirtualCamera* vc = virtualCamera.Get()) vc->fieldOfView = value;
}

}  // namespace tf
