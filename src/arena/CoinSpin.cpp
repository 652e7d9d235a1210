/*
 * Start keeps the coin's local rest position and a starting phase; Update then sets rotation and
 * height afresh from these, so the bob never drifts.
 */
#include "arena/CoinSpin.h"

#include <cmath>

#include "platform/assets/FieldReader.h"
#include "platform/time/Time.h"

namespace tf {

void CoinSpin::Reflect(FieldReader& f) {
    f.Field("degreesPerSecond", degreesPerSecond);
    f.Field("bobHeight", bobHeight);
    f.Field("bobSpeed", bobSpeed);
}

void CoinSpin::Start() {
    restPosition = GetTransform().GetLocalPosition();
    // Coins side by side should not turn in step.
    phase = static_cast<float>(GetInstanceID() % 17) * 0.37f;
    // Remainder 5 gives phase 1.85 and angle 111 degrees; remainder 16 gives 355.2, still within
    // one turn.
    angle = phase * 60.0f;
}

void CoinSpin::Update() {
    const float dt = Time::DeltaTime();
    angle = std::fmod(angle + degreesPerSecond * dt, 360.0f);
    phase += bobSpeed * dt;
    Transform& t = GetTransform();
    t.SetLocalRotation(FromEuler(Vector3(0, angle, 0)));
    t.SetLocalPosition(restPosition + Vector3(0, bobHeight * std::sin(phase), 0));
}

}  // namespace tf
