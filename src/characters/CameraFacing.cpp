#include "characters/CameraFacing.h"

#include <cstdint>
#include <cstring>

#include "platform/render/Renderers.h"

namespace tf {

namespace {
struct LastFacing {
    bool known = false;
    uint64_t stamp = 0;  // the camera transform's world stamp the forward axis was read under
    Vector3 forward{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};
LastFacing last;
}  // namespace

Quaternion FacingCamera(const Camera& camera) {
    // A stamp is never given to two compositions, so the same one means the same camera in the
    // same pose: its forward axis need not even be read again.
    const Transform& view = camera.GetTransform();
    const uint64_t stamp = view.WorldStamp();
    if (last.known && stamp == last.stamp) return last.rotation;
    const Vector3 forward = view.Forward();
    last.stamp = stamp;
    if (!last.known || std::memcmp(&forward, &last.forward, sizeof(Vector3)) != 0) {
        last.forward = forward;
        last.rotation = LookRotation(forward);
        last.known = true;
    }
    return last.rotation;
}

}  // namespace tf
