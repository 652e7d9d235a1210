#include "characters/CameraControl.h"

#include "core/GameConfig.h"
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
}

void CameraControl::Awake() { CameraInit(); }

void CameraControl::CameraInit() {
    Camera* camera = currentCamera.Get();
    if (!camera) return;
    defaultCameraPos = camera->GetTransform().GetPosition();
    defaultCameraRot = camera->GetTransform().GetEulerAngles();
}

void CameraControl::ResetCamera() {
    if (VirtualCamera* vc = virtualCamera.Get()) vc->fieldOfView = fieldOfViewDefault;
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

float CameraControl::GetFieldOfView() const {
    const VirtualCamera* vc = virtualCamera.Get();
    return vc ? vc->fieldOfView : fieldOfViewDefault;
}

void CameraControl::SetFieldOfView(float value) {
    if (VirtualCamera* vc = virtualCamera.Get()) vc->fieldOfView = value;
}

}  // namespace tf
