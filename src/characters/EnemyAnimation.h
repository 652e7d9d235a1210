// A computer runner's animation driver: run and stand, a fall, the dance at a level's end.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class Animator;

class EnemyAnimation : public Component {
public:
    Ref<Animator> enemyAnimator;

    const char* TypeName() const override { return "EnemyAnimation"; }
    void Reflect(FieldReader& f) override;
    // While on, the runner's body is posed from its animation state.
    void OnEnable() override;
    void OnDisable() override;
    void EnemyMotionState(bool state);
    void Fall();
    void Dance();
};

}  // namespace tf
