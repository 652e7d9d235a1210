// The on-screen joystick: a ring that appears where the finger goes down and a knob inside it that
// follows the finger, held within `maxLengthFromCenter` pixels of the ring's centre, so the player
// sees which way the runner is being steered.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Image;

class FingerDirection : public Component {
public:
    Ref<Image> internalCircle;  // the knob, a child of the ring
    Ref<Image> externalCircle;  // the ring
    float maxLengthFromCenter = 0;  // screen pixels
    bool useFingerDirection = true;

    const char* TypeName() const override { return "FingerDirection"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;

    // Turns the joystick on or off; switched off it is hidden at once, even under a held finger.
    void SetUse(bool use);
    // Where the ring's centre is, in screen pixels (valid while it is shown).
    Vector2 RingScreenPosition() const { return ringPosition; }
    bool IsShown() const;
    // The knob's offset from the ring's centre, in screen pixels.
    Vector2 KnobOffset() const { return knobOffset; }

private:
    void Show(const Vector2& at);
    void Hide();
    void PlaceKnob(const Vector2& offset);
    Vector2 ringPosition{0, 0};
    Vector2 knobOffset{0, 0};
};

}  // namespace tf
