// What a camera can see, as the six planes of its view volume, and a test that puts a mesh's box
// wholly outside it. Meshes outside are not sent to GL at all: a software driver transforms every
// vertex of a draw on one thread, and the scenery of a theme lies mostly beyond the screen's edges.
// Needs no GL, so tests can check it.
#pragma once

#include <cmath>

#include "platform/math/Math.h"

namespace tf {

class Frustum {
public:
    Frustum() = default;
    // From a projection times view matrix in GL's conventions (clip space -w..w on every axis).
    explicit Frustum(const Matrix4& viewProjection) {
        auto row = [&](int i) {
            return Vector4(viewProjection[0][i], viewProjection[1][i], viewProjection[2][i], viewProjection[3][i]);
        };
        for (int axis = 0; axis < 3; ++axis) {
            planes[2 * axis] = row(3) + row(axis);
            planes[2 * axis + 1] = row(3) - row(axis);
        }
    }

    // Whether the box from `localMin` to `localMax`, placed by `model`, lies wholly outside one of
    // the planes: then nothing of it can show. A box that crosses a corner of the volume outside
    // it may still be called inside; that only costs a draw.
    bool Outside(const Matrix4& model, const Vector3& localMin, const Vector3& localMax) const {
        const Vector3 centre = Vector3(model * Vector4((localMin + localMax) * 0.5f, 1.0f));
        const Vector3 half = (localMax - localMin) * 0.5f;
        // The world box around the placed box: each world axis gathers the local half sizes.
        Vector3 reach;
        for (int i = 0; i < 3; ++i)
            reach[i] = std::fabs(model[0][i]) * half.x + std::fabs(model[1][i]) * half.y + std::fabs(model[2][i]) * half.z;
        for (const Vector4& p : planes) {
            const Vector3 n(p);
            if (glm::dot(n, centre) + p.w + glm::dot(glm::abs(n), reach) < 0) return true;
        }
        return false;
    }

private:
    Vector4 planes[6] = {};
};

}  // namespace tf
