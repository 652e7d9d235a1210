/*
 * Turns the pointer's movement, or its distance from a press point, into a rigid body's velocity
 * or a step of an object's position. Apart from the body joystick, which pushes along the body's
 * facing, a scheme reads its pointer term in thousandths of the screen, shapes it if it is a drag,
 * scales it by force and time, limits it and writes the result. No state is kept between calls:
 * the caller owns the press point, and drag schemes update it last, after the drag has been
 * measured from it.
 */
#include "characters/PlayerControlTypes.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/time/Time.h"

namespace tf {

namespace {

// Pointer movements are measured in thousandths of the screen side, so a scheme feels the same on
// any screen's pixel count.
constexpr float kScreenUnits = 1000.0f;
// A drag this short or shorter has no direction.
constexpr float kNoDirection = 1e-5f;

// A screen size of zero or less becomes 1, so the divisions in SwipeInput and DragInput stay
// finite.
float Width() { return Input::ScreenWidth() > 0 ? Input::ScreenWidth() : 1.0f; }
float Height() { return Input::ScreenHeight() > 0 ? Input::ScreenHeight() : 1.0f; }

Vector2 Pointer() {
    const Vector3 p = Input::PointerPosition();
    return {p.x, p.y};
}

// Replaces all three components, so a scheme that leaves an axis alone has to read its current
// velocity and pass it back.
void SetBodyVelocity(Rigidbody& rb, float x, float y, float z) { rb.SetVelocity(Vector3(x, y, z)); }

// The step is along the world axes, whatever way the object is turned.
void MoveBy(GameObject& object, const Vector3& step) {
    Transform& t = object.transform;
    t.SetPosition(t.GetPosition() + step);
}

}  // namespace

float PlayerControlTypes::Clamp(float v, float limit) {
    // A negative limit is taken by its size: the range is symmetric either way.
    const float l = std::fabs(limit);
    // std::clamp needs its lower bound not to exceed its upper one, which the size of the limit
    // guarantees: v = 7 with limit = -5 gives 5. A limit of 0 holds the value at 0; it does not
    // mean unlimited.
    return std::clamp(v, -l, l);
}

// Each axis is divided by its own screen side. On a 1080 by 1920 screen, 54 pixels across and 96
// pixels up both give 50, or 2.5 at a sensitivity of 0.05.
Vector2 PlayerControlTypes::SwipeInput(float sensetiveInput) {
    const Vector2 delta = Input::PointerDelta();
    return {delta.x * kScreenUnits / Width() * sensetiveInput, delta.y * kScreenUnits / Height() * sensetiveInput};
}

// `pressPos` must be in the pointer's own pixel coordinates. Pressed at x = 300 and now at 408 on
// a screen 1080 wide, the drag is 100 before sensitivity.
Vector2 PlayerControlTypes::DragInput(const Vector2& pressPos, float sensetiveInput) {
    const Vector2 p = Pointer();
    return {(p.x - pressPos.x) * kScreenUnits / Width() * sensetiveInput,
            (p.y - pressPos.y) * kScreenUnits / Height() * sensetiveInput};
}

float PlayerControlTypes::ShapeAxis(float d, ForceApplyType forceApplyType) {
    switch (forceApplyType) {
        case ForceApplyType::DependsOnSwipe: return d;
        case ForceApplyType::PermanentLength:
            // Written as a negated comparison so that a drag that is not a number also gives 0; a
            // plain "too short" test would let it through and return -1. The threshold applies
            // after sensitivity, so a lower sensitivity needs a longer drag.
            if (!(std::fabs(d) > kNoDirection)) return 0;
            return d > 0 ? 1.0f : -1.0f;
    }
    return 0;
}

// A drag of (3, 4) becomes (0.6, 0.8). Shaping the axes separately would give (1, 1), making
// diagonals about 1.41 times as fast as straight runs.
Vector2 PlayerControlTypes::ShapePair(const Vector2& d, ForceApplyType forceApplyType) {
    switch (forceApplyType) {
        case ForceApplyType::DependsOnSwipe: return d;
        case ForceApplyType::PermanentLength: {
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            // Also keeps the division below away from a zero length.
            if (!(length > kNoDirection)) return {0, 0};
            return d / length;
        }
    }
    return {0, 0};
}

// Call it only after the drag has been read: moving the press point first would make every drag
// measure zero.
void PlayerControlTypes::PressPointRule(Vector2& pressPos, MotionType motionType) {
    if (motionType == MotionType::DependsOnFingerMotion) pressPos = Pointer();
}

// ---- body variants -------------------------------------------------------------------------

void PlayerControlTypes::SwipeVertical(Rigidbody* objectRb, float motionForce, float velocityLimitY,
                                       float velocityLimitZ, float gravityForceCoef, float sensetiveInput) {
    if (!objectRb) return;
    const float t = Time::FixedDeltaTime();
    const Vector2 s = SwipeInput(sensetiveInput);
    const Vector3 v = objectRb->GetVelocity();
    // The swipe term is the velocity itself, not an addition, so a resting finger stops z at once.
    // A swipe of 2.5 with force 100 and a 0.02 s step gives 5. The vertical factor applies again
    // on each call, so 0.5 keeps halving whatever vertical speed is left.
    SetBodyVelocity(*objectRb, v.x, Clamp(v.y * gravityForceCoef, velocityLimitY),
                    Clamp(s.y * motionForce * t, velocityLimitZ));
}

void PlayerControlTypes::SwipeHorizontal(Rigidbody* objectRb, float motionForce, float velocityLimitX,
                                         float velocityLimitY, float gravityForceCoef, float sensetiveInput) {
    if (!objectRb) return;
    const float t = Time::FixedDeltaTime();
    const Vector2 s = SwipeInput(sensetiveInput);
    const Vector3 v = objectRb->GetVelocity();
    // z is passed back unchanged, so forward motion set elsewhere survives the sideways swipe.
    SetBodyVelocity(*objectRb, Clamp(s.x * motionForce * t, velocityLimitX),
                    Clamp(v.y * gravityForceCoef, velocityLimitY), v.z);
}

void PlayerControlTypes::SwipeFree(Rigidbody* objectRb, float motionForce, float velocityLimitX, float velocityLimitY,
                                   float velocityLimitZ, float gravityForceCoef, float sensetiveInput) {
    if (!objectRb) return;
    const float t = Time::FixedDeltaTime();
    const Vector2 s = SwipeInput(sensetiveInput);
    const Vector3 v = objectRb->GetVelocity();
    // x and z are limited separately, so with both limits at 5 a diagonal can still reach about
    // 7.07.
    SetBodyVelocity(*objectRb, Clamp(s.x * motionForce * t, velocityLimitX),
                    Clamp(v.y * gravityForceCoef, velocityLimitY), Clamp(s.y * motionForce * t, velocityLimitZ));
}

void PlayerControlTypes::MoveHorizontal(Rigidbody* objectRb, float motionForce, Vector2& pressPos,
                                        ForceApplyType forceApplyType, MotionType motionType, float velocityLimitX,
                                        float velocityLimitY, float gravityForceCoef, float sensetiveInput) {
    // Without a body the press point is left where it was too.
    if (!objectRb) return;
    const float t = Time::FixedDeltaTime();
    // With a permanent length this is 1, -1 or 0, so force and step length alone set the speed:
    // force 300 at 0.02 s gives 6, which a limit of 5 cuts to 5.
    const float dx = ShapeAxis(DragInput(pressPos, sensetiveInput).x, forceApplyType);
    const Vector3 v = objectRb->GetVelocity();
    SetBodyVelocity(*objectRb, Clamp(dx * motionForce * t, velocityLimitX),
                    Clamp(v.y * gravityForceCoef, velocityLimitY), v.z);
    PressPointRule(pressPos, motionType);
}

void PlayerControlTypes::MoveVertical(Rigidbody* objectRb, float motionForce, Vector2& pressPos,
                                      ForceApplyType forceApplyType, MotionType motionType, float velocityLimitY,
                                      float velocityLimitZ, float gravityForceCoef, float sensetiveInput) {
    if (!objectRb) return;
    const float t = Time::FixedDeltaTime();
    // Only the vertical part of the drag counts; sideways finger movement changes nothing, and the
    // body keeps its own x velocity.
    const float dy = ShapeAxis(DragInput(pressPos, sensetiveInput).y, forceApplyType);
    const Vector3 v = objectRb->GetVelocity();
    SetBodyVelocity(*objectRb, v.x, Clamp(v.y * gravityForceCoef, velocityLimitY),
                    Clamp(dy * motionForce * t, velocityLimitZ));
    PressPointRule(pressPos, motionType);
}

void PlayerControlTypes::Joystick(Rigidbody* objectRb, float /*motionForceVertical*/, float motionForceHorizontal,
                                  Vector2& pressPos, ForceApplyType /*forceApplyType*/, MotionType motionType,
                                  float /*velocityLimitX*/, float /*velocityLimitY*/, float /*velocityLimitZ*/,
                                  float /*gravityForceCoef*/, float /*sensetiveInput*/) {
    if (!objectRb) return;
    // This adds to the velocity instead of replacing it, so speed builds up over the steps and
    // motion gained under an earlier facing remains after a turn. The pointer plays no part in the
    // push: the caller decides when to call it and turns the body beforehand.
    objectRb->AddVelocityChange(objectRb->GetTransform().Forward() * motionForceHorizontal * Time::FixedDeltaTime());
    PressPointRule(pressPos, motionType);
}

// ---- transform variants --------------------------------------------------------------------

void PlayerControlTypes::SwipeVertical(GameObject* objectToMove, float motionForce, float velocityLimitY,
                                       float velocityLimitZ, float gravityForce, float sensetiveInput) {
    if (!objectToMove) return;
    const float t = Time::DeltaTime();
    const Vector2 s = SwipeInput(sensetiveInput);
    // In the transform variants the limits are distances per call, not speeds: a limit of 0.1 at
    // 60 calls a second allows at most 6 units a second. The drift does not accelerate, as no
    // velocity is carried over from the previous call.
    MoveBy(*objectToMove, Vector3(0, Clamp(t * gravityForce, velocityLimitY), Clamp(s.y * motionForce * t, velocityLimitZ)));
}

void PlayerControlTypes::SwipeHorizontal(GameObject* objectToMove, float motionForce, float velocityLimitX,
                                         float velocityLimitY, float gravityForce, float sensetiveInput) {
    if (!objectToMove) return;
    const float t = Time::DeltaTime();
    const Vector2 s = SwipeInput(sensetiveInput);
    MoveBy(*objectToMove, Vector3(Clamp(s.x * motionForce * t, velocityLimitX), Clamp(t * gravityForce, velocityLimitY), 0));
}

void PlayerControlTypes::SwipeFree(GameObject* objectToMove, float motionForce, float velocityLimitX,
                                   float velocityLimitY, float velocityLimitZ, float gravityForce,
                                   float sensetiveInput) {
    if (!objectToMove) return;
    const float t = Time::DeltaTime();
    const Vector2 s = SwipeInput(sensetiveInput);
    MoveBy(*objectToMove, Vector3(Clamp(s.x * motionForce * t, velocityLimitX), Clamp(t * gravityForce, velocityLimitY),
                                  Clamp(s.y * motionForce * t, velocityLimitZ)));
}

void PlayerControlTypes::MoveHorizontal(GameObject* objectToMove, float motionForce, Vector2& pressPos,
                                        ForceApplyType forceApplyType, MotionType motionType, float velocityLimitX,
                                        float velocityLimitY, float gravityForce, float sensetiveInput) {
    if (!objectToMove) return;
    const float t = Time::DeltaTime();
    const float dx = ShapeAxis(DragInput(pressPos, sensetiveInput).x, forceApplyType);
    // World z gets no step, so only x and height change.
    MoveBy(*objectToMove, Vector3(Clamp(dx * motionForce * t, velocityLimitX), Clamp(t * gravityForce, velocityLimitY), 0));
    PressPointRule(pressPos, motionType);
}

void PlayerControlTypes::MoveVertical(GameObject* objectToMove, float motionForce, Vector2& pressPos,
                                      ForceApplyType forceApplyType, MotionType motionType, float velocityLimitY,
                                      float velocityLimitZ, float gravityForce, float sensetiveInput) {
    if (!objectToMove) return;
    // Screen-vertical drag drives world z, while height changes only by the drift.
    const float dy = ShapeAxis(DragInput(pressPos, sensetiveInput).y, forceApplyType);
    MoveBy(*objectToMove, Vector3(0, Clamp(Time::DeltaTime() * gravityForce, velocityLimitY),
                                  Clamp(dy * motionForce * Time::FixedDeltaTime(), velocityLimitZ)));
    PressPointRule(pressPos, motionType);
}

void PlayerControlTypes::Joystick(GameObject* objectToMove, float motionForceVertical, float motionForceHorizontal,
                                  Vector2& pressPos, ForceApplyType forceApplyType, MotionType motionType,
                                  float velocityLimitX, float velocityLimitY, float velocityLimitZ, float gravityForce,
                                  float sensetiveInput) {
    if (!objectToMove) return;
    const float t = Time::DeltaTime();
    // Shaped as a pair, so with a permanent length and equal forces the step is equally long in
    // every direction until a limit cuts it: a drag of (30, 40) with both forces 5 and a 0.02 s
    // frame moves (0.06, 0.08), 0.1 in all. A limit reached on one axis alone also bends the
    // direction.
    const Vector2 d = ShapePair(DragInput(pressPos, sensetiveInput), forceApplyType);
    MoveBy(*objectToMove, Vector3(Clamp(d.x * motionForceHorizontal * t, velocityLimitX),
                                  Clamp(t * gravityForce, velocityLimitY),
                                  Clamp(d.y * motionForceVertical * t, velocityLimitZ)));
    PressPointRule(pressPos, motionType);
}

}  // namespace tf
