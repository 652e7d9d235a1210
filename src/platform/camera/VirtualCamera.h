// A virtual camera of the rig: follow and look-at targets and a lens field of view, which the
// camera brain applies to the real camera after all per-frame updates. Without a follow target the
// camera stays where it is; without a look-at target it keeps its rotation. A framed box (the
// floor of a level) is kept whole on screen whatever the follow target does.
#pragma once

#include "platform/math/Math.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Component.h"

namespace tf {

class VirtualCamera : public Component {
public:
    Ref<GameObject> follow;
    Ref<GameObject> lookAt;
    float fieldOfView = 60;          // vertical, degrees
    Vector3 followOffset{0, 8, -7};  // from the follow target, in world axes
    Vector3 lookAtOffset{0, 0, 0};   // aim this far from the look-at target, in world axes
    float followDamping = 4;         // 1/s; 0 snaps
    float lookDamping = 6;
    // Room kept between a framed box and the screen's edges, as fractions of the screen's width
    // (each side) and height (top, bottom); the top one leaves the task panel its strip.
    float frameMarginSide = 0.03f;
    float frameMarginTop = 0.2f;
    float frameMarginBottom = 0.04f;

    void Reflect(FieldReader& f) override;

    // While a box is framed the follow shot keeps the angle its offsets give and slides, rather
    // than turning, within the room the box leaves on screen; where the box does not fit at the
    // offsets' distance the camera backs away along its line of sight until it does. So the follow
    // target is tracked where it can be, and the box is never cut by the screen's edge.
    void FrameBox(const Bounds& box);
    void StopFraming();
    bool IsFraming() const { return framing; }
    const Bounds& FramedBox() const { return framedBox; }

    // The follow shot's rotation: looking from the follow offset towards the look-at offset.
    Quaternion ShotRotation() const;
    // Where the camera is placed for a follow target at `followPosition` on a screen of `aspect`
    // (width / height) with the current lens.
    Vector3 ShotPosition(const Vector3& followPosition, float aspect) const;

    // The next application puts the camera on its shot at once instead of easing there: a cut,
    // for a new level that must not open with the camera still gliding from the last one.
    void Cut() { cutPending = true; }
    bool CutPending() const { return cutPending; }

private:
    // Everything a framed shot depends on: the last one is given again while none of it changes
    // (a runner standing still), as working one out searches for the distance to back away by.
    // The target counts only as the unframed place it gives, the target plus the follow offset:
    // a body settling by a hair far below what that sum keeps changes nothing in the shot.
    struct ShotInputs {
        Vector3 unframed{0, 0, 0};
        float aspect = 0;
        float fieldOfView = 0;
        Vector3 followOffset{0, 0, 0}, lookAtOffset{0, 0, 0};
        float marginSide = 0, marginTop = 0, marginBottom = 0;
        Vector3 boxMin{0, 0, 0}, boxMax{0, 0, 0};
        Quaternion heldRotation{1, 0, 0, 0};  // read only when the offsets give no direction
        bool operator==(const ShotInputs&) const = default;
    };
    // The shot for the place the camera would take unframed.
    Vector3 FramedShot(const Vector3& unframed, float aspect) const;
    mutable bool hasLastShot = false;
    mutable ShotInputs lastShot;
    mutable Vector3 lastShotPosition{0, 0, 0};

    friend class CameraBrain;
    bool framing = false;
    Bounds framedBox;
    bool cutPending = false;
};

}  // namespace tf
