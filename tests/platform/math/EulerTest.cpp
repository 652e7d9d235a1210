// Euler angles: the upright turn runners take every frame (the yaw and roll of a rotation, its
// pitch dropped) must be exactly the rotation the angles give when put back together, so the
// shortcut that skips the pitch cannot drift from the long way round.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/math/Math.h"

namespace tf {
namespace {

bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof(Quaternion)) == 0; }

TEST(EulerTest, DroppingThePitchIsTheRotationOfTheOtherTwoAngles) {
    // Plain turns, a pitch past either pole (where yaw and roll merge), the half turn where the
    // angles wrap, a rotation not quite of unit length, and the blends runners actually make.
    const Quaternion cases[] = {
        IdentityRotation(),
        FromEuler({0, 37, 0}),
        FromEuler({25, 200, -10}),
        FromEuler({90, 30, 0}),
        FromEuler({-90, 120, 45}),
        FromEuler({0, 180, 0}),
        FromEuler({180, 0, 180}),
        Quaternion(0.9f, 0.1f, 0.3f, -0.2f),
        Blend(FromEuler({0, 10, 0}), LookRotation({1, -0.4f, 2}), 0.3f),
        Blend(FromEuler({0, 350, 0}), LookRotation({-1, 0, -0.001f}), 0.9f),
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Vector3 e = ToEuler(cases[i]);
        const Quaternion upright = WithoutPitch(cases[i]);
        EXPECT_TRUE(SameBits(upright, FromEuler({0, e.y, e.z}))) << "case " << i;
        const float pitch = ToEuler(upright).x;  // in [0, 360)
        EXPECT_TRUE(pitch < 1e-3f || pitch > 360 - 1e-3f) << "case " << i << ": pitch " << pitch;
    }
    // A sweep of turns a runner blends through, every yaw quadrant with and without a lean, where
    // a zero's sign or a last bit would show.
    for (int yaw = -180; yaw <= 540; yaw += 7)
        for (const float lean : {0.0f, -0.0f, 0.3f, -4.0f}) {
            const Quaternion q = Blend(FromEuler({lean, static_cast<float>(yaw), lean}),
                                       LookRotation({std::sin(0.1f * yaw), -0.2f, std::cos(0.1f * yaw)}), 0.25f);
            const Vector3 e = ToEuler(q);
            EXPECT_TRUE(SameBits(WithoutPitch(q), FromEuler({0, e.y, e.z}))) << "yaw " << yaw << " lean " << lean;
        }
}

}  // namespace
}  // namespace tf
