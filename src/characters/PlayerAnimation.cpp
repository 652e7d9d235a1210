/*
 * Turns pointer input and the player's running state into animator parameters, and keeps the
 * running sound in step with them. Update handles ordinary play, while Fall, Dance and
 * ResetAnimator are called from outside it. The animator is registered with the scene's
 * CharacterAnimation for as long as the component is enabled.
 */
#include "characters/PlayerAnimation.h"

#include "characters/CharacterAnimation.h"
#include "characters/PlayerControl.h"
#include "core/FirstStartManager.h"
#include "core/Singleton.h"
#include "platform/animation/Animator.h"
#include "platform/assets/FieldReader.h"
#include "platform/input/Input.h"
#include "presentation/SoundManager.h"

namespace tf {

namespace {
constexpr const char* kRunStay = "Run/Stay";
constexpr const char* kFall = "Fall";
constexpr const char* kDance = "Dance";
}  // namespace

void PlayerAnimation::Reflect(FieldReader& f) {
    f.Field("playerAnimator", playerAnimator);
    f.Field("isItFirstStart", isItFirstStart);
    f.Field("isPlayerAnimationEnabled", isPlayerAnimationEnabled);
}

void PlayerAnimation::OnEnable() { GetScene().System<CharacterAnimation>().Add(&playerAnimator); }

void PlayerAnimation::OnDisable() {
    if (CharacterAnimation* poses = GetScene().FindSystem<CharacterAnimation>()) poses->Remove(&playerAnimator);
}

void PlayerAnimation::Update() {
    // Before the first touch starts play, and during the automatic walk, the finger drives nothing.
    FirstStartManager* first = Singleton<FirstStartManager>::Instance();
    if ((first && first->isItFirstStart) || !isPlayerAnimationEnabled) return;
    PlayerControl* player = Singleton<PlayerControl>::Instance();
    // A held finger is not enough: isPlayerRun must be set too, and PlayerControl sets it once
    // steering really moves the runner.
    if (Input::GetPointer() && player && player->isPlayerRun) PlayerMotionState(true);
    if (Input::GetPointerUp()) PlayerMotionState(false);
}

void PlayerAnimation::PlayerMotionState(bool state) {
    if (Animator* a = playerAnimator.Get()) a->SetBool(kRunStay, state);
    if (SoundManager* sounds = SoundManager::Get()) sounds->SetRunning(state);
}

void PlayerAnimation::Fall() {
    if (Animator* a = playerAnimator.Get()) a->SetTrigger(kFall);
    // A fall does not go through PlayerMotionState, so the running sound has to be stopped here as
    // well.
    if (SoundManager* sounds = SoundManager::Get()) sounds->SetRunning(false);
}

void PlayerAnimation::Dance() {
    if (Animator* a = playerAnimator.Get()) a->SetTrigger(kDance);
}

void PlayerAnimation::ResetAnimator() {
    isPlayerAnimationEnabled = true;
    // The state machine is fresh when the game starts; only later levels need it wound back.
    if (isItFirstStart) {
        // The first call only uses up the flag; from the second call on, the animator is rebound.
        isItFirstStart = false;
        return;
    }
    if (Animator* a = playerAnimator.Get()) {
        a->Rebind();
        // Evaluating zero seconds after the rebind advances no animation time.
        a->Evaluate(0);
    }
}

}  // namespace tf
