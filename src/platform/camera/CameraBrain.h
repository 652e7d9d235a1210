// The real camera's side of the virtual camera rig: the brain on the camera takes its shot from a
// virtual camera once per frame, after all per-frame updates, so every target has moved by then.
#pragma once

#include <vector>

#include "platform/camera/VirtualCamera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace tf {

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
