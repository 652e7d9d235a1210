// A hand drawn under the player's finger, for recordings of play: it follows the pointer and dips
// with a growing ring on every press. The configuration switches it on; players never see it.
#pragma once

#include <memory>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Sequence;

class Cursor : public Component {
public:
    Ref<GameObject> cursor;  // the hand, a rectangle on a screen-sized canvas
    Ref<GameObject> click;   // the press ring
    // Canvas units from the finger to the hand's pivot.
    Vector3 fixPosOnFinger{0, 0, 0};
    std::shared_ptr<Sequence> sequence;
    bool cursorInUse = false;
    float animSpeed = 1;

    const char* TypeName() const override { return "Cursor"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;

private:
    void Animate(float ringScale, float ringTime, const Vector3& handDegrees, float handTime);
};

}  // namespace tf
