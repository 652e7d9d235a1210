// Vector, rotation and colour types of the game, and the geometry terms its logic relies on:
// approximate equality, look rotations, rotation blends and Z-X-Y Euler angles in degrees.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tf {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// RGBA, each channel in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
Color Lerp(const Color& a, const Color& b, float t);

namespace Vectors {
inline constexpr Vector3 Zero{0, 0, 0};
inline constexpr Vector3 One{1, 1, 1};
inline constexpr Vector3 Up{0, 1, 0};
inline constexpr Vector3 Forward{0, 0, 1};
inline constexpr Vector3 Right{1, 0, 0};
}  // namespace Vectors

Quaternion IdentityRotation();

// Two positions are approximately equal when the squared length of their difference is below
// 1e-5 squared in single precision.
inline constexpr float kApproxEqualSqr = 9.99999944e-11f;
bool ApproximatelyEqual(const Vector2& a, const Vector2& b);
bool ApproximatelyEqual(const Vector3& a, const Vector3& b);

// Rotation whose forward axis (+Z) points along `direction`, with `up` as the up hint.
// A zero direction gives the identity.
Quaternion LookRotation(const Vector3& direction, const Vector3& up = Vectors::Up);

// Normalised linear interpolation along the shorter arc, t clamped to [0, 1].
Quaternion Blend(const Quaternion& a, const Quaternion& b, float t);
// Spherical interpolation along the shorter arc, t unclamped (tweens may overshoot).
Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);

// Euler angles in degrees, applied Z, then X, then Y.
Quaternion FromEuler(const Vector3& degrees);
// Inverse of FromEuler, each angle in [0, 360).
Vector3 ToEuler(const Quaternion& rotation);
// Keeps the yaw and roll and drops the pitch, so an upright runner stays upright whatever it
// turns towards: FromEuler of ToEuler's angles with the pitch at 0, bit for bit, without working
// out the pitch it drops (runners turn every frame).
Quaternion WithoutPitch(const Quaternion& rotation);

Vector3 RotateVector(const Quaternion& rotation, const Vector3& v);
inline Vector3 ForwardOf(const Quaternion& q) { return RotateVector(q, Vectors::Forward); }
inline Vector3 UpOf(const Quaternion& q) { return RotateVector(q, Vectors::Up); }
inline Vector3 RightOf(const Quaternion& q) { return RotateVector(q, Vectors::Right); }

// Moves `current` towards `target` by at most `maxDelta`.
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);

float SqrLength(const Vector3& v);

}  // namespace tf
