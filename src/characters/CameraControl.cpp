/*
 * Steers the virtual camera: it frames the whole floor while a level is played and closes in on
 * one object when asked. ResetCamera sets the default lens, boxes in the tiles and aims at the
 * usual point. From then on Update refits the top and bottom margins each frame to the screen's
 * shape, always starting from the authored margins and reusing the last fit while its inputs are
 * unchanged. CameraConcentrationOn ends the framing, which also stops the fitting.
 */
#include "characters/CameraControl.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "arena/Platform.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/camera/CameraBrain.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/render/Renderers.h"
#include "platform/tween/FieldTween.h"
#include "platform/tween/Tween.h"

namespace tf {

void CameraControl::Reflect(FieldReader& f) {
    f.Field("currentCamera", currentCamera);
    f.Field("virtualCamera", virtualCamera);
    f.Field("rigBrain", rigBrain);
    f.Field("lookAtPoint", lookAtPoint);
    f.Field("fieldOfViewDefault", fieldOfViewDefault);
    f.Field("floorHeadroom", floorHeadroom);
    f.Field("holdFloorCentred", holdFloorCentred);
    f.Field("floorSlide", floorSlide);
}

void CameraControl::Awake() { CameraInit(); }

void CameraControl::CameraInit() {
    Camera* camera = currentCamera.Get();
    if (!camera) return;
    defaultCameraPos = camera->GetTransform().GetPosition();
    defaultCameraRot = camera->GetTransform().GetEulerAngles();
}

// Undoes what CameraConcentrationOn changes: the lens, the framing and the look-at target.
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

// The parameter lookAtPoint hides the field of the same name, so the configured point is not
// altered here. Null clears a target.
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
    // With no duration there is nothing to animate, so the lens jumps straight to its value.
    if (settings.timeForSetFieldOfView <= 0) {
        SetFieldOfView(fieldOfViewNewValue);
        return;
    }
    // Real time: the win zoom finishes even while an advert holds game time.
    TweenField(Tweens(), Ref<CameraControl>(this), &CameraControl::GetFieldOfView, &CameraControl::SetFieldOfView,
               fieldOfViewNewValue, settings.timeForSetFieldOfView)
        ->SetEase(EaseFromCode(settings.easeForFieldOfView))
        .SetRealTime(true)
        .SetOwner(OwnerId())
        .SetTarget(vc);
}

// Joins the bounds of the level's tiles into one box for the camera; tiles without a mesh are
// passed over.
void CameraControl::FrameFloor() {
    VirtualCamera* vc = virtualCamera.Get();
    if (!vc) return;
    // Looked up rather than reached through the accessor: a scene without a level has no floor,
    // and must not be given an empty level definition.
    LevelPrefab* level = GetScene().FindObjectOfType<LevelPrefab>();
    std::vector<Platform*> tiles;
    if (level) level->GetGameObject()->GetComponentsInChildren<Platform>(tiles);
    // Starts inside out, so the first tile measured sets both corners. If none is measured the box
    // is meaningless, which is why framing stops instead.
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
    // Raises only the top: tiles from height 0 to 1 with a headroom of 2 are framed from 0 to 3.
    floor.max.y += std::max(0.0f, floorHeadroom);
    vc->FrameBox(floor);
}

void CameraControl::Update() {
    const Vector2 screen = GetScene().input.screenSize;
    // A screen height of zero would divide by zero, so the fit waits for a real size.
    if (screen.y > 0) FitFloorToScreen(screen.x / screen.y);
}

void CameraControl::FitFloorToScreen(float aspect) {
    VirtualCamera* vc = virtualCamera.Get();
    if (!vc) return;
    // Captured once, before the first fit overwrites them; capturing later would take fitted
    // margins for authored ones.
    if (!marginsCaptured) {
        authoredMarginTop = vc->frameMarginTop;
        authoredMarginBottom = vc->frameMarginBottom;
        marginsCaptured = true;
    }
    // Put back on each call so that fits never build on each other, and so that the early return
    // below leaves the authored margins in force.
    vc->frameMarginTop = authoredMarginTop;
    vc->frameMarginBottom = authoredMarginBottom;
    const GameObject* follow = vc->follow.Get();
    if (!holdFloorCentred || !vc->IsFraming() || !follow || !(aspect > 0)) return;
    const Bounds& box = vc->FramedBox();
    FitInputs inputs;
    inputs.camera = vc;
    inputs.aspect = aspect;
    inputs.followHeight = follow->transform.GetPosition().y;
    inputs.boxMin = box.min;
    inputs.boxMax = box.max;
    inputs.fieldOfView = vc->fieldOfView;
    inputs.followOffset = vc->followOffset;
    inputs.lookAtOffset = vc->lookAtOffset;
    // With equal offsets there is no direction between them to look along, so the camera's present
    // rotation becomes part of the comparison.
    if (SqrLength(vc->lookAtOffset - vc->followOffset) < 1e-8f) inputs.heldRotation = vc->GetTransform().GetRotation();
    inputs.marginSide = vc->frameMarginSide;
    inputs.slide = floorSlide;
    // Whatever FitMargins depends on must be in FitInputs, or a change to it would go unnoticed
    // and old margins would stay.
    if (hasLastFit && inputs == lastFit) {
        vc->frameMarginTop = fittedMarginTop;
        vc->frameMarginBottom = fittedMarginBottom;
        return;
    }
    FitMargins(*vc, box, inputs.followHeight, aspect);
    // Stored even when FitMargins returned early; the authored margins are then the remembered
    // result.
    lastFit = inputs;
    hasLastFit = true;
    fittedMarginTop = vc->frameMarginTop;
    fittedMarginBottom = vc->frameMarginBottom;
}

// Measures how tall the floor looks on screen and widens the margins until it sits centred in the
// authored band. It expects the authored margins to be set on the camera, and leaves them so if it
// returns early.
void CameraControl::FitMargins(VirtualCamera& camera, const Bounds& box, float followHeight, float aspect) {
    VirtualCamera* vc = &camera;
    // The floor as the authored margins frame it with the runner in its middle.
    const Vector3 middle = 0.5f * (box.min + box.max);
    const Vector3 at = vc->ShotPosition({middle.x, followHeight, middle.z}, aspect);
    const Quaternion rotation = vc->ShotRotation();
    const Vector3 up = UpOf(rotation), forward = ForwardOf(rotation);
    const float tanY = std::tan(glm::radians(std::clamp(vc->fieldOfView, 1.0f, 179.0f)) * 0.5f);
    float low = std::numeric_limits<float>::max(), high = -std::numeric_limits<float>::max();
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 5 is binary 101, giving largest x, smallest y and largest
        // z.
        const Vector3 corner((i & 1) ? box.max.x : box.min.x, (i & 2) ? box.max.y : box.min.y,
                             (i & 4) ? box.max.z : box.min.z);
        const float depth = glm::dot(corner - at, forward);
        if (depth <= 0) return;  // a floor behind the lens is nothing to fit
        // Height over half the view's height at that depth: 5 units up at depth 10 with a 90
        // degree lens gives 0.5.
        const float y = glm::dot(corner - at, up) / (depth * tanY);
        low = std::min(low, y);
        high = std::max(high, y);
    }
    // Heights as the lens sees them, from -1 (the bottom edge) to 1 (the top).
    const float top = 1 - 2 * std::clamp(authoredMarginTop, 0.0f, 0.45f);
    const float bottom = -1 + 2 * std::clamp(authoredMarginBottom, 0.0f, 0.45f);
    const float band = (high - low) * (1 + std::max(0.0f, floorSlide));
    // The floor, with its slide allowance, already fills the band, so there is no room to centre
    // it.
    if (band >= top - bottom) return;
    const float centre = 0.5f * (top + bottom);
    // Turns heights back into margins. Authored margins of 0.1 and 0.3 give a top of 0.8, a bottom
    // of -0.4 and a centre of 0.2; a band of 1.0 then yields 0.15 and 0.35.
    vc->frameMarginTop = 0.5f * (1 - (centre + 0.5f * band));
    vc->frameMarginBottom = 0.5f * ((centre - 0.5f * band) + 1);
}

// Supplies the zoom's starting value; without a camera it falls back to the default lens.
float CameraControl::GetFieldOfView() const {
    const VirtualCamera* vc = virtualCamera.Get();
    return vc ? vc->fieldOfView : fieldOfViewDefault;
}

void CameraControl::SetFieldOfView(float value) {
    if (VirtualCamera* vc = virtualCamera.Get()) vc->fieldOfView = value;
}

}  // namespace tf
