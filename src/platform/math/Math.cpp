#include "platform/math/Math.h"

#include <cmath>

namespace tf {

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr float kDegToRad = 0.017453292519943295f;

float WrapDegrees(float d) {
    // fmod gives back an angle already within a turn exactly as it is (a zero keeps its sign):
    // the angles of rotations taken apart always are, and they skip the division.
    float w = d > -360.0f && d < 360.0f ? d : std::fmod(d, 360.0f);
    if (w < 0) w += 360.0f;
    if (w >= 360.0f) w -= 360.0f;
    return w;
}
}  // namespace

Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Quaternion IdentityRotation() { return Quaternion(1, 0, 0, 0); }

bool ApproximatelyEqual(const Vector2& a, const Vector2& b) {
    Vector2 d = a - b;
    return glm::dot(d, d) < kApproxEqualSqr;
}

bool ApproximatelyEqual(const Vector3& a, const Vector3& b) { return SqrLength(a - b) < kApproxEqualSqr; }

float SqrLength(const Vector3& v) { return glm::dot(v, v); }

Quaternion LookRotation(const Vector3& direction, const Vector3& up) {
    float len = glm::length(direction);
    if (len < 1e-12f) return IdentityRotation();
    Vector3 f = direction / len;
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Looking straight along the up hint: any right axis perpendicular to it will do.
        r = glm::cross(Vector3(0, 0, 1), f);
        if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quaternion Blend(const Quaternion& a, const Quaternion& b, float t) {
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    Quaternion q(a.w + (bb.w - a.w) * t, a.x + (bb.x - a.x) * t, a.y + (bb.y - a.y) * t, a.z + (bb.z - a.z) * t);
    float len = glm::length(q);
    if (len < 1e-12f) return b;
    return q / len;
}

Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion bb = glm::dot(a, b) < 0 ? -b : b;
    float cosTheta = glm::dot(a, bb);
    if (cosTheta > 0.9995f) {
        Quaternion q = a + (bb - a) * t;
        return glm::normalize(q);
    }
    float theta = std::acos(cosTheta);
    float s = std::sin(theta);
    return glm::normalize(a * (std::sin((1 - t) * theta) / s) + bb * (std::sin(t * theta) / s));
}

namespace {
// FromEuler with the pitch's own turn given.
inline Quaternion FromEulerWithPitch(const Quaternion& qx, float yDegrees, float zDegrees) {
    Quaternion qy = glm::angleAxis(yDegrees * kDegToRad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(zDegrees * kDegToRad, Vector3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}
}  // namespace

Quaternion FromEuler(const Vector3& degrees) {
    return FromEulerWithPitch(glm::angleAxis(degrees.x * kDegToRad, Vector3(1, 0, 0)), degrees.y, degrees.z);
}

namespace {
// The sine of the pitch (clamped to [-1, 1]) and the yaw and roll in radians of a rotation taken
// apart as FromEuler puts it together; the pitch itself is left to those that need it.
void EulerParts(const Quaternion& rotation, float& sx, float& y, float& z) {
    // m = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    float m12 = m[2][1], m02 = m[2][0], m22 = m[2][2], m10 = m[0][1], m11 = m[1][1], m00 = m[0][0], m20 = m[0][2];
    sx = -m12;
    sx = sx > 1 ? 1 : (sx < -1 ? -1 : sx);
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        y = std::atan2(-m20, m00);
        z = 0;
    }
}
}  // namespace

Vector3 ToEuler(const Quaternion& rotation) {
    float sx, y, z;
    EulerParts(rotation, sx, y, z);
    const float x = std::asin(sx);
    return {WrapDegrees(x * kRadToDeg), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg)};
}

Quaternion WithoutPitch(const Quaternion& rotation) {
    float sx, y, z;
    EulerParts(rotation, sx, y, z);
    // A pitch of 0 is the turn (1, +0, +0, +0) exactly, the cosine and sine of +0; written out, it
    // spares the runners' turn every frame a sine and cosine.
    return FromEulerWithPitch(Quaternion(1, 0, 0, 0), WrapDegrees(y * kRadToDeg), WrapDegrees(z * kRadToDeg));
}

Vector3 RotateVector(const Quaternion& rotation, const Vector3& v) { return rotation * v; }

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = glm::length(d);
    if (len <= maxDelta || len < 1e-12f) return target;
    return current + d / len * maxDelta;
}

}  // namespace tf
