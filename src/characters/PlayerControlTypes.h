// A library of one-finger motion schemes for moving something over the floor plane: three swipe
// schemes fed by the pointer's movement this frame, two one-axis drags and a two-axis joystick fed
// by the pointer's distance from its press point. Each comes as a body variant that writes a rigid
// body's velocity (call it once per physics step) and as a transform variant that moves an object
// directly (call it once per frame). Screen right maps to world +x, screen up to world +z.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Rigidbody;

class PlayerControlTypes : public Component {
public:
    enum class ForceApplyType {
        PermanentLength = 0,  // only the drag's direction counts: the speed is the same at any distance
        DependsOnSwipe = 1,   // the farther the finger from its press point, the faster
    };
    enum class MotionType {
        Infinitely = 0,            // the press point stays: the object keeps going while the finger is held away
        DependsOnFingerMotion = 1, // the press point follows the finger: the object moves only while it moves
    };

    const char* TypeName() const override { return "PlayerControlTypes"; }

    // Body variants: the new velocity of `objectRb`. The vertical velocity is the body's own,
    // multiplied by `gravityForceCoef` (1 keeps it, 0 cancels it), then limited.
    void SwipeVertical(Rigidbody* objectRb, float motionForce, float velocityLimitY, float velocityLimitZ,
                       float gravityForceCoef, float sensetiveInput);
    void SwipeHorizontal(Rigidbody* objectRb, float motionForce, float velocityLimitX, float velocityLimitY,
                         float gravityForceCoef, float sensetiveInput);
    void SwipeFree(Rigidbody* objectRb, float motionForce, float velocityLimitX, float velocityLimitY,
                   float velocityLimitZ, float gravityForceCoef, float sensetiveInput);
    void MoveHorizontal(Rigidbody* objectRb, float motionForce, Vector2& pressPos, ForceApplyType forceApplyType,
                        MotionType motionType, float velocityLimitX, float velocityLimitY, float gravityForceCoef,
                        float sensetiveInput);
    void MoveVertical(Rigidbody* objectRb, float motionForce, Vector2& pressPos, ForceApplyType forceApplyType,
                      MotionType motionType, float velocityLimitY, float velocityLimitZ, float gravityForceCoef,
                      float sensetiveInput);
    // The body variant pushes along the body's own facing, as the game's steering does; where it
    // faces is the caller's business, so the displacement and the limits are not used here.
    void Joystick(Rigidbody* objectRb, float motionForceVertical, float motionForceHorizontal, Vector2& pressPos,
                  ForceApplyType forceApplyType, MotionType motionType, float velocityLimitX, float velocityLimitY,
                  float velocityLimitZ, float gravityForceCoef, float sensetiveInput);

    // Transform variants: a step added to the object's world position. The vertical step is a
    // steady drift of `gravityForce` per second (negative sinks), limited like the others.
    void SwipeVertical(GameObject* objectToMove, float motionForce, float velocityLimitY, float velocityLimitZ,
                       float gravityForce, float sensetiveInput);
    void SwipeHorizontal(GameObject* objectToMove, float motionForce, float velocityLimitX, float velocityLimitY,
                         float gravityForce, float sensetiveInput);
    void SwipeFree(GameObject* objectToMove, float motionForce, float velocityLimitX, float velocityLimitY,
                   float velocityLimitZ, float gravityForce, float sensetiveInput);
    void MoveHorizontal(GameObject* objectToMove, float motionForce, Vector2& pressPos, ForceApplyType forceApplyType,
                        MotionType motionType, float velocityLimitX, float velocityLimitY, float gravityForce,
                        float sensetiveInput);
    // Its drag term is scaled by the physics step length and its drift by the frame time.
    void MoveVertical(GameObject* objectToMove, float motionForce, Vector2& pressPos, ForceApplyType forceApplyType,
                      MotionType motionType, float velocityLimitY, float velocityLimitZ, float gravityForce,
                      float sensetiveInput);
    void Joystick(GameObject* objectToMove, float motionForceVertical, float motionForceHorizontal,
                  Vector2& pressPos, ForceApplyType forceApplyType, MotionType motionType, float velocityLimitX,
                  float velocityLimitY, float velocityLimitZ, float gravityForce, float sensetiveInput);

    // The shared terms, public so that a component can show what a scheme would do.
    static float Clamp(float v, float limit);
    // The pointer's movement this frame, scaled to 1000 units per screen side and by `sensetiveInput`.
    static Vector2 SwipeInput(float sensetiveInput);
    // The pointer's distance from `pressPos` on the same scale, unshaped.
    static Vector2 DragInput(const Vector2& pressPos, float sensetiveInput);
    // One axis of a drag shaped by `forceApplyType`: ±1 (or 0 when it is too short) for a
    // permanent length, unchanged when it depends on the swipe, 0 for any other value.
    static float ShapeAxis(float d, ForceApplyType forceApplyType);
    // Both axes shaped together: a permanent length normalises the pair.
    static Vector2 ShapePair(const Vector2& d, ForceApplyType forceApplyType);
    // Under `DependsOnFingerMotion` the press point follows the finger after each application.
    static void PressPointRule(Vector2& pressPos, MotionType motionType);
};

}  // namespace tf
