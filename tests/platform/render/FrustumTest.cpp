// Meshes wholly outside the camera's view are left out of a frame: a box is outside only when one
// plane of the view volume has all of it behind, however the box is placed, turned or stretched.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/Frustum.h"

namespace tf {
namespace {

// A 90° camera at the origin looking down -Z (GL's eye), seeing from 1 to 100 ahead.
Frustum Camera() {
    return Frustum(glm::perspective(glm::radians(90.0f), 1.0f, 1.0f, 100.0f));
}

Matrix4 At(const Vector3& p) { return glm::translate(Matrix4(1), p); }

TEST(FrustumTest, BoxesAreOutsideOnlyWhenAPlaneHasAllOfThemBehind) {
    const Vector3 lo(-0.5f), hi(0.5f);  // a unit box around its origin
    struct Case {
        const char* name;
        Matrix4 model;
        bool outside;
    };
    const Case cases[] = {
        {"straight ahead", At({0, 0, -10}), false},
        {"behind the camera", At({0, 0, 10}), true},
        {"nearer than the near plane", At({0, 0, -0.2f}), true},
        {"beyond the far plane", At({0, 0, -101}), true},
        {"just inside the far plane", At({0, 0, -100.3f}), false},
        {"far to the left", At({-30, 0, -10}), true},
        {"far above", At({0, 30, -10}), true},
        {"across the right edge (x = z at 90 degrees)", At({10.4f, 0, -10}), false},
        {"wholly past the right edge", At({11.2f, 0, -10}), true},
        {"stretched twenty times, its end reaches into view", At({-15, 0, -10}) * glm::scale(Matrix4(1), {20, 1, 1}),
         false},
        {"turned a quarter so its long side points into view",
         At({-15, 0, -10}) * glm::rotate(Matrix4(1), glm::radians(90.0f), {0, 1, 0}) *
             glm::scale(Matrix4(1), {1, 1, 20}),
         false},
        {"stretched along the view, wholly left of it",
         At({-25, 0, -10}) * glm::scale(Matrix4(1), {1, 1, 20}), true},
    };
    const Frustum f = Camera();
    for (const Case& c : cases) EXPECT_EQ(f.Outside(c.model, lo, hi), c.outside) << c.name;
}

TEST(FrustumTest, TheBoxIsTheMeshsOwnNotOneAroundItsOrigin) {
    // A mesh whose vertices lie 10 to 11 along its +X, placed at the origin: it stands on the right
    // edge's far side though its origin is straight ahead.
    const Frustum f = Camera();
    EXPECT_FALSE(f.Outside(At({0, 0, -5}), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}));
    EXPECT_TRUE(f.Outside(At({0, 0, -5}), {10, -0.5f, -0.5f}, {11, 0.5f, 0.5f}));
}

}  // namespace
}  // namespace tf
