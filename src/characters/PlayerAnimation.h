// The player's animation driver: run and stand from the finger, a fall, the victory dance, and
// the state machine wound back at every level after the first.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class Animator;

class PlayerAnimation : public Component {
public:
    Ref<Animator> playerAnimator;
    bool isItFirstStart = true;
    bool isPlayerAnimationEnabled = true;

    const char* TypeName() const override { return "PlayerAnimation"; }
    void Reflect(FieldReader& f) override;
    // While on, the runner's body is posed from its animation state.
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void PlayerMotionState(bool state);
    void Fall();
    void Dance();
    void ResetAnimator();
};

}  // namespace tf
