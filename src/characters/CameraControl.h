// Points the camera rig: follows and looks at the player's runner with the level's whole floor kept
// on screen, lets go on a fall and narrows the view onto the winner with an eased, real-time
// field-of-view change.
#pragma once

#include "platform/math/Math.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Component.h"

namespace tf {

class Camera;
class VirtualCamera;
class CameraBrain;

class CameraControl : public Component {
public:
    Ref<Camera> currentCamera;
    Ref<VirtualCamera> virtualCamera;
    Ref<CameraBrain> rigBrain;
    Ref<GameObject> lookAtPoint;
    float fieldOfViewDefault = 60;
    Vector3 defaultCameraPos{0, 0, 0};
    Vector3 defaultCameraRot{0, 0, 0};
    // Height above the tiles that is framed with the floor, so runners and their name tags on the
    // far row stay on screen too.
    float floorHeadroom = 1.2f;
    // On a screen taller than the floor needs (a 9:19.5 or 9:21 phone), the floor is held in the
    // middle of the room below the task panel rather than pushed to the panel or to the bottom edge
    // as the runner crosses it: the framing's top and bottom margins close in around the floor,
    // leaving it `floorSlide` of its own screen height to follow the runner by. Off, the margins
    // stay as the virtual camera has them.
    bool holdFloorCentred = false;
    float floorSlide = 0.15f;

    const char* TypeName() const override { return "CameraControl"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;  // CameraInit
    void CameraInit();
    void ResetCamera();
    void SetFollowPoint(GameObject* lookAtPoint, GameObject* followPoint);
    void CameraConcentrationOn(GameObject* pointToLookAt, float fieldOfViewNewValue);
    // Hands the rig the current level's floor to keep on screen; without tiles nothing is framed.
    void FrameFloor();
    // Draws the framing's top and bottom margins in around the framed floor for a screen of
    // `aspect` (width / height), or gives them back their authored values where the floor fills
    // the height between them. Runs every frame: a resized window is fitted at once.
    void FitFloorToScreen(float aspect);
    void Update() override;
    float GetFieldOfView() const;
    void SetFieldOfView(float value);

private:
    // Everything the floor fit depends on; while none of it changes (the runner walks the flat
    // floor, the window keeps its size) the last fit holds and is not worked out again.
    struct FitInputs {
        const VirtualCamera* camera = nullptr;
        float aspect = 0;
        float followHeight = 0;
        Vector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
        float fieldOfView = 0;
        Vector3 followOffset{0, 0, 0}, lookAtOffset{0, 0, 0};
        Quaternion heldRotation{1, 0, 0, 0};  // read only by a shot whose offsets give no direction
        float marginSide = 0;
        float slide = 0;
        bool operator==(const FitInputs&) const = default;
    };
    void FitMargins(VirtualCamera& camera, const Bounds& box, float followHeight, float aspect);
    bool hasLastFit = false;
    FitInputs lastFit;
    float fittedMarginTop = 0;
    float fittedMarginBottom = 0;

    bool marginsCaptured = false;
    float authoredMarginTop = 0;
    float authoredMarginBottom = 0;
};

}  // namespace tf
