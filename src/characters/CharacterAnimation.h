// Thin drivers from game events to the runners' animation parameters "Run/Stay", "Fall", "Dance".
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
    void Update() override;
    void PlayerMotionState(bool state);
    void Fall();
    void Dance();
    void ResetAnimator();
};

class EnemyAnimation : public Component {
public:
    Ref<Animator> enemyAnimator;

    const char* TypeName() const override { return "EnemyAnimation"; }
    void Reflect(FieldReader& f) override;
    void EnemyMotionState(bool state);
    void Fall();
    void Dance();
};

}  // namespace tf
