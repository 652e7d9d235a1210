/*
 * Passes a runner's motion state and its one-shot cues to the animator by parameter name, and
 * keeps that animator registered with the scene's CharacterAnimation while the component is
 * enabled.
 */
#include "characters/EnemyAnimation.h"

#include "characters/CharacterAnimation.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldReader.h"

namespace tf {

namespace {
constexpr const char* kRunStay = "Run/Stay";
constexpr const char* kFall = "Fall";
constexpr const char* kDance = "Dance";
}  // namespace

void EnemyAnimation::Reflect(FieldReader& f) { f.Field("enemyAnimator", enemyAnimator); }

void EnemyAnimation::OnEnable() { GetScene().System<CharacterAnimation>().Add(&enemyAnimator); }

void EnemyAnimation::OnDisable() {
    // The system is looked up here and may be absent, in which case there is no registration to
    // undo.
    if (CharacterAnimation* poses = GetScene().FindSystem<CharacterAnimation>()) poses->Remove(&enemyAnimator);
}

void EnemyAnimation::EnemyMotionState(bool state) {
    if (Animator* a = enemyAnimator.Get()) a->SetBool(kRunStay, state);
}

void EnemyAnimation::Fall() {
    if (Animator* a = enemyAnimator.Get()) a->SetTrigger(kFall);
}

void EnemyAnimation::Dance() {
    if (Animator* a = enemyAnimator.Get()) a->SetTrigger(kDance);
}

}  // namespace tf
