/*
 * Moves the real camera toward a virtual camera's shot. Enabled brains register with the scene's
 * rig system, which calls Apply on each after the late updates. Apply settles position before
 * rotation, because the look-at direction is measured from the new position, then copies the pose
 * back to the virtual camera and takes its field of view.
 */
#include "platform/camera/CameraBrain.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldReader.h"
#include "platform/render/Renderers.h"

namespace tf {

void CameraBrain::Reflect(FieldReader& f) { f.Field("virtualCamera", virtualCamera); }

void CameraBrain::OnEnable() { GetScene().System<CameraRigSystem>().Add(this); }

void CameraBrain::OnDisable() { GetScene().System<CameraRigSystem>().Remove(this); }

void CameraBrain::Apply(float dt) {
    VirtualCamera* vc = virtualCamera.Get();
    if (!vc) vc = GetScene().FindObjectOfType<VirtualCamera>();
    if (!vc || !vc->IsActiveAndEnabled()) return;
    // One Apply uses up the flag and snaps both position and rotation; while the virtual camera is
    // inactive, the return above leaves it pending.
    const bool cut = vc->cutPending;
    vc->cutPending = false;
    Transform& t = GetTransform();
    GameObject* f = vc->follow.Get();
    if (f) {
        const Vector2 screen = GetScene().input.screenSize;
        // A zero height gives aspect 0, for which ShotPosition skips the framing and returns the
        // follow position plus its offset.
        const float aspect = screen.y > 0 ? screen.x / screen.y : 0;
        const Vector3 target = vc->ShotPosition(f->transform.GetPosition(), aspect);
        // Easing that does not depend on frame rate: damping 4 over 0.1 s covers 1 - exp(-0.4),
        // about 33% of the way to a still target, as do two steps of 0.05 s.
        float k = cut || vc->followDamping <= 0 ? 1.0f : 1.0f - std::exp(-vc->followDamping * dt);
        Vector3 p = t.GetPosition();
        t.SetPosition(p + (target - p) * k);
    }
    // A framed shot keeps its angle: turning towards a target near the floor's edge would swing
    // the far side of the floor off the screen.
    bool aim = false;
    Quaternion wanted = t.GetRotation();
    if (f && vc->framing) {
        wanted = vc->ShotRotation();
        aim = true;
    } else if (GameObject* l = vc->lookAt.Get()) {
        Vector3 dir = l->transform.GetPosition() + vc->lookAtOffset - t.GetPosition();
        if (SqrLength(dir) > 1e-8f) {
            wanted = LookRotation(dir);
            aim = true;
        }
    }
    if (aim) {
        float k = cut || vc->lookDamping <= 0 ? 1.0f : 1.0f - std::exp(-vc->lookDamping * dt);
        t.SetRotation(Blend(t.GetRotation(), wanted, k));
    }
    // The virtual camera's object mirrors the real one, so anything reading it sees the shot.
    vc->GetTransform().SetPosition(t.GetPosition());
    vc->GetTransform().SetRotation(t.GetRotation());
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = vc->fieldOfView;
}

void CameraRigSystem::Add(CameraBrain* b) {
    // Enabling a brain that is already listed changes nothing.
    if (std::find(brains.begin(), brains.end(), b) == brains.end()) brains.push_back(b);
}

void CameraRigSystem::Remove(CameraBrain* b) { brains.erase(std::remove(brains.begin(), brains.end(), b), brains.end()); }

void CameraRigSystem::AfterLateUpdate() {
    float dt = scene.time.unscaledDeltaTime;
    for (size_t i = 0; i < brains.size(); ++i) brains[i]->Apply(dt);
}

}  // namespace tf
