#include "platform/camera/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/assets/FieldReader.h"

namespace tf {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
// A framed point never comes nearer the camera than this (the lens's near plane is closer still).
constexpr float kFramingNear = 0.5f;

// A range of one unknown, narrowed by constraints of the form c * x <= e.
struct Range {
    float lo = -kInf;
    float hi = kInf;
    void AtMost(float c, float e) {
        if (c > 1e-6f) hi = std::min(hi, e / c);
        else if (c < -1e-6f) lo = std::max(lo, e / c);
        else if (e < 0) lo = kInf;  // 0 <= e fails whatever x is
    }
    bool Empty() const { return lo > hi; }
    float Clamp(float x) const { return std::clamp(x, lo, hi); }
};

// The framing of one box for one follow position, in the shot's own axes. The camera may back
// away along its line of sight (k), slide sideways (a, along its right axis) and slide along
// the ground (b, along its forward axis laid flat); every corner must stay inside the lens's
// bounds less the margins: |x| <= xr * depth and yb * depth <= y <= yt * depth.
struct Framing {
    Vector3 corners[8];  // right, up, forward of each corner, seen from the unframed camera
    float gy = 0;        // a slide of b along the ground lowers every point by b * gy
    float gz = 0;        // ... and brings it b * gz nearer
    float xr = 0, yt = 0, yb = 0;

    // Where the camera may slide along the ground when it stands k back. Each of the three
    // bounds has the same factor for every corner, so only the corner with the least room can
    // decide it: dividing by one factor keeps the order of what it divides, so the tightest
    // corner's quotient is the bound the eight quotients would give, for a search that asks
    // this some forty times a frame with one division per bound instead of eight.
    Range GroundRange(float k) const {
        float top = kInf, bottom = kInf, ahead = kInf;  // each bound's least room over the corners
        float nearest = kInf, farthest = -kInf;  // the side bounds, at b = 0
        for (const Vector3& q : corners) {
            const float depth = q.z + k;
            top = std::min(top, yt * depth - q.y);
            bottom = std::min(bottom, q.y - yb * depth);
            ahead = std::min(ahead, depth - kFramingNear);
            nearest = std::min(nearest, q.x + xr * depth);
            farthest = std::max(farthest, q.x - xr * depth);
        }
        Range b;
        b.AtMost(yt * gz - gy, top);
        b.AtMost(gy - yb * gz, bottom);
        b.AtMost(gz, ahead);
        // The sideways room shrinks as the camera slides forward, by 2 * xr * gz per unit, the
        // same for every corner; it must not run out.
        b.AtMost(2 * xr * gz, nearest - farthest);
        return b;
    }
    Range SideRange(float k, float b) const {
        Range a;
        for (const Vector3& q : corners) {
            const float depth = q.z + k - b * gz;
            a.lo = std::max(a.lo, q.x - xr * depth);
            a.hi = std::min(a.hi, q.x + xr * depth);
        }
        return a;
    }
    // The least distance to back away by for the box to fit; negative when nothing makes it fit.
    float LeastBackOff() const {
        if (!GroundRange(0).Empty()) return 0;
        float hi = 1;
        while (GroundRange(hi).Empty()) {
            hi *= 2;
            if (hi > 1e6f) return -1;
        }
        float lo = 0;
        for (int i = 0; i < 32; ++i) {
            const float mid = 0.5f * (lo + hi);
            // The ends are neighbouring floats: every further halving lands on one of them and
            // leaves both as they are, so the search has its answer.
            if (mid == lo || mid == hi) break;
            (GroundRange(mid).Empty() ? lo : hi) = mid;
        }
        return hi;  // the side that fits
    }
};

}  // namespace

void VirtualCamera::Reflect(FieldReader& f) {
    f.Field("follow", follow);
    f.Field("lookAt", lookAt);
    f.Field("fieldOfView", fieldOfView);
    f.Field("followOffset", followOffset);
    f.Field("lookAtOffset", lookAtOffset);
    f.Field("followDamping", followDamping);
    f.Field("lookDamping", lookDamping);
    f.Field("frameMarginSide", frameMarginSide);
    f.Field("frameMarginTop", frameMarginTop);
    f.Field("frameMarginBottom", frameMarginBottom);
}

void VirtualCamera::FrameBox(const Bounds& box) {
    framedBox = box;
    framing = box.min.x <= box.max.x && box.min.y <= box.max.y && box.min.z <= box.max.z;
}

void VirtualCamera::StopFraming() { framing = false; }

Quaternion VirtualCamera::ShotRotation() const {
    const Vector3 along = lookAtOffset - followOffset;
    if (SqrLength(along) < 1e-8f) return GetTransform().GetRotation();
    return LookRotation(along);
}

Vector3 VirtualCamera::ShotPosition(const Vector3& followPosition, float aspect) const {
    if (!framing || !(aspect > 0)) return followPosition + followOffset;
    ShotInputs inputs;
    inputs.unframed = followPosition + followOffset;
    inputs.aspect = aspect;
    inputs.fieldOfView = fieldOfView;
    inputs.followOffset = followOffset;
    inputs.lookAtOffset = lookAtOffset;
    inputs.marginSide = frameMarginSide;
    inputs.marginTop = frameMarginTop;
    inputs.marginBottom = frameMarginBottom;
    inputs.boxMin = framedBox.min;
    inputs.boxMax = framedBox.max;
    if (SqrLength(lookAtOffset - followOffset) < 1e-8f) inputs.heldRotation = GetTransform().GetRotation();
    if (hasLastShot && inputs == lastShot) return lastShotPosition;
    lastShotPosition = FramedShot(inputs.unframed, aspect);
    lastShot = inputs;
    hasLastShot = true;
    return lastShotPosition;
}

Vector3 VirtualCamera::FramedShot(const Vector3& unframed, float aspect) const {
    const Quaternion rotation = ShotRotation();
    const Vector3 right = RightOf(rotation), up = UpOf(rotation), forward = ForwardOf(rotation);
    Vector3 ground = glm::cross(right, Vectors::Up);
    if (SqrLength(ground) < 1e-8f) return unframed;  // a rolled-over shot has no ground to slide on
    ground = glm::normalize(ground);

    Framing problem;
    problem.gy = glm::dot(ground, up);
    problem.gz = glm::dot(ground, forward);
    const float tanY = std::tan(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)) * 0.5f);
    const float side = std::clamp(frameMarginSide, 0.0f, 0.45f);
    const float top = std::clamp(frameMarginTop, 0.0f, 0.45f);
    const float bottom = std::clamp(frameMarginBottom, 0.0f, 0.45f);
    problem.xr = (1 - 2 * side) * tanY * aspect;
    problem.yt = (1 - 2 * top) * tanY;
    problem.yb = -(1 - 2 * bottom) * tanY;
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner((i & 1) ? framedBox.max.x : framedBox.min.x, (i & 2) ? framedBox.max.y : framedBox.min.y,
                             (i & 4) ? framedBox.max.z : framedBox.min.z);
        const Vector3 d = corner - unframed;
        problem.corners[i] = {glm::dot(d, right), glm::dot(d, up), glm::dot(d, forward)};
    }
    const float k = problem.LeastBackOff();
    if (k < 0) return unframed;
    // Track the target as closely as the box allows: no slide where there is room for it.
    const float b = problem.GroundRange(k).Clamp(0);
    const Range sideways = problem.SideRange(k, b);
    const float a = sideways.Empty() ? 0.5f * (sideways.lo + sideways.hi) : sideways.Clamp(0);
    return unframed - forward * k + right * a + ground * b;
}

}  // namespace tf
