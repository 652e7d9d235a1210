// The rotation that turns a name tag square to the camera. Every runner's tags ask for it every
// frame, with the same camera, so the last answer is kept and given again while the camera's
// forward axis is the same to the bit: the same answer a fresh look rotation gives.
#pragma once

#include "platform/math/Math.h"

namespace tf {

class Camera;

Quaternion FacingCamera(const Camera& camera);

}  // namespace tf
