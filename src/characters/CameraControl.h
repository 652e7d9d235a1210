// Points the camera rig: follows and looks at the player's runner with the level's whole floor kept
// on screen, lets go on a fall and narrows the view onto the winner with an eased, real-time
// field-of-view change.
#pragma once

#include "platform/math/Math.h"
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

    const char* TypeName() const override { return "CameraControl"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;  // CameraInit
    void CameraInit();
    void ResetCamera();
    void SetFollowPoint(GameObject* lookAtPoint, GameObject* followPoint);
    void CameraConcentrationOn(GameObject* pointToLookAt, float fieldOfViewNewValue);
    // Hands the rig the current level's floor to keep on screen; without tiles nothing is framed.
    void FrameFloor();
    float GetFieldOfView() const;
    void SetFieldOfView(float value);
};

}  // namespace tf
