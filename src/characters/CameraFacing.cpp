#include "characters/CameraFacing.h"

#include <cstring>

#include "platform/render/Renderers.h"

namespace tf {

namespace {
struct LastFacing {
    bool known = false;
    Vector3 forward{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
};
LastFacing last;
}  // namespace

Quaternion FacingCamera(const Camera& camera) {
    const Vector3 forward = camera.GetTransform().Forward();
    if (!last.known || std::memcmp(&forward, &last.forward, sizeof(Vector3)) != 0) {
        last.forward = forward;
        last.rotation = LookRotation(forward);
        last.known = true;
    }
    return last.rotation;
}

}  // namespace tf
