// The virtual camera rig: a virtual camera with follow and look-at targets and a lens field of
// view, applied to the real camera after all per-frame updates. Without a follow target the
// camera stays where it is; without a look-at target it keeps its rotation.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace tf {

class Camera;

class VirtualCamera : public Component {
public:
    Ref<GameObject> follow;
    Ref<GameObject> lookAt;
    float fieldOfView = 60;
    Vector3 followOffset{0, 8, -7};  // from the follow target, in world axes
    Vector3 lookAtOffset{0, 0, 0};   // aim this far from the look-at target, in world axes
    float followDamping = 4;         // 1/s; 0 snaps
    float lookDamping = 6;

    void Reflect(FieldReader& f) override;
};

// Sits on the real camera and drives it from the highest-priority active virtual camera.
class CameraBrain : public Component {
public:
    Ref<VirtualCamera> virtualCamera;
    void Reflect(FieldReader& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void Apply(float dt);
};

class CameraRigSystem : public SceneSystem {
public:
    explicit CameraRigSystem(Scene& s) : scene(s) {}
    void AfterLateUpdate() override;
    void Add(CameraBrain* b);
    void Remove(CameraBrain* b);

private:
    Scene& scene;
    std::vector<CameraBrain*> brains;  // enabled ones, in the order they were switched on
};

}  // namespace tf
