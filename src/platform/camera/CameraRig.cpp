/*
 * Eases the real camera toward a virtual camera's follow and look-at targets. The virtual camera
 * holds the settings and Apply does the work, writing the resulting pose back to it. A brain stays
 * in the rig system's list from OnEnable to OnDisable, and AfterLateUpdate applies the listed
 * brains in order.
 */
#include "platform/camera/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "platform/assets/FieldReader.h"
#include "platform/render/Renderers.h"
#include "platform/time/Time.h"

namespace tf {

void VirtualCamera::Reflect(FieldReader& f) {
    f.Field("follow", follow);
    f.Field("lookAt", lookAt);
    f.Field("fieldOfView", fieldOfView);
    f.Field("followOffset", followOffset);
    f.Field("lookAtOffset", lookAtOffset);
    f.Field("followDamping", followDamping);
    f.Field("lookDamping", lookDamping);
}

void CameraBrain::Reflect(FieldReader& f) { f.Field("virtualCamera", virtualCamera); }

void CameraBrain::OnEnable() { GetScene().System<CameraRigSystem>().Add(this); }

void CameraBrain::OnDisable() { GetScene().System<CameraRigSystem>().Remove(this); }

void CameraBrain::Apply(float dt) {
    VirtualCamera* vc = virtualCamera.Get();
    // With none assigned, the search is repeated on every call, so a virtual camera that turns up
    // later is still found.
    if (!vc) vc = GetScene().FindObjectOfType<VirtualCamera>();
    if (!vc || !vc->IsActiveAndEnabled()) return;
    Transform& t = GetTransform();
    if (GameObject* f = vc->follow.Get()) {
        Vector3 target = f->transform.GetPosition() + vc->followOffset;
        float k = vc->followDamping <= 0 ? 1.0f : 1.0f - std::exp(-vc->followDamping * dt);
        Vector3 p = t.GetPosition();
        t.SetPosition(p + (target - p) * k);
    }
    if (GameObject* l = vc->lookAt.Get()) {
        // Measured from the position set just above, so the aim fits where the camera now stands.
        Vector3 dir = l->transform.GetPosition() + vc->lookAtOffset - t.GetPosition();
        // Within 0.0001 units of the aim point there is no dependable direction, so the rotation
        // stays as it is.
        if (SqrLength(dir) > 1e-8f) {
            // Damping 6 at 60 frames a second turns 1 - exp(-0.1), about 9.5% of the remaining
            // way, per frame; 0 or less snaps.
            float k = vc->lookDamping <= 0 ? 1.0f : 1.0f - std::exp(-vc->lookDamping * dt);
            t.SetRotation(Blend(t.GetRotation(), LookRotation(dir), k));
        }
    }
    // The virtual camera's object mirrors the real one, so anything reading it sees the shot.
    vc->GetTransform().SetPosition(t.GetPosition());
    vc->GetTransform().SetRotation(t.GetRotation());
    if (Camera* cam = GetComponent<Camera>()) cam->fieldOfView = vc->fieldOfView;
}

void CameraRigSystem::Add(CameraBrain* b) {
    // A brain listed twice would be eased twice a frame, as if its damping were doubled.
    if (std::find(brains.begin(), brains.end(), b) == brains.end()) brains.push_back(b);
}

void CameraRigSystem::Remove(CameraBrain* b) { brains.erase(std::remove(brains.begin(), brains.end(), b), brains.end()); }

void CameraRigSystem::AfterLateUpdate() {
    float dt = scene.time.unscaledDeltaTime;
    for (size_t i = 0; i < brains.size(); ++i) brains[i]->Apply(dt);
}

}  // namespace tf
