/*
 * Compares the letters the player steps on with the level's word, one index at a time, and closes
 * the task when the word is complete or is given up. Init loads the word and must come first,
 * because an empty word makes the letter check return at once. A match remembers its tile; the
 * last one stops the race and sends the player to that tile. ResultOfProgress then clears the
 * floor, sparing the remembered tile on success, and schedules the level's result check.
 */
#include "arena/PlatformLetterCounter.h"

#include <cctype>

#include "arena/Platform.h"
#include "arena/PlatformLetterChanger.h"
#include "characters/CharacterAnimation.h"
#include "characters/EnemyAI.h"
#include "characters/PlayerControl.h"
#include "core/GameConfig.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "presentation/LvlUI.h"
#include "presentation/SoundManager.h"
#include "presentation/VFXManager.h"

namespace tf {

namespace {

// Points into the live configuration, not at a copy; null when there is none, which callers must
// check before use.
const GameSettings* Settings() {
    GameConfig* config = GameConfig::Instance();
    return config ? &config->GameSettings : nullptr;
}

// Every computer runner stops, none excepted.
void StopAllRunners(GameObject* own) {
    if (EnemyAI* ai = FindOnOwnLevel<EnemyAI>(own)) ai->StopAllEnemies(nullptr);
}

}  // namespace

// The word is stored in upper case and CheckLetterPlatform compares exactly, so letters passed to
// it must be upper case too.
void PlatformLetterCounter::Init() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (!level) return;
    wordsLetters.clear();
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold.
    for (char c : level->aimWord) wordsLetters.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
}

// Handles one letter touched by the player: a mismatch leaves the progress alone, a match advances
// it, and the match on the final letter starts the ending.
void PlatformLetterCounter::CheckLetterPlatform(char letter, Platform* currentPlatform) {
    if (!currentPlatform || letterIndex < 0 || static_cast<size_t>(letterIndex) >= wordsLetters.size()) return;
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    GameObject* levelObject = level ? level->GetGameObject() : nullptr;
    // Wrong letters, and letters already counted, cost nothing but a buzz; the tile of the letter
    // just counted, still under the runner's feet, is not a wrong one.
    if (letter != wordsLetters[letterIndex]) {
        if (currentPlatform != lastPlatform.Get())
            if (SoundManager* sounds = SoundManager::Get()) sounds->PlayTileTouched(false, levelObject);
        return;
    }
    // Stored before the test for the last letter, so that on completion ResultOfProgress knows
    // which tile to keep.
    lastPlatform = Ref<Platform>(currentPlatform);
    if (LvlUI* ui = Singleton<LvlUI>::Instance()) ui->RenewWordProgress(letter);
    if (SoundManager* sounds = SoundManager::Get()) sounds->PlayTileTouched(true, levelObject);

    // For CAT, indexes 0 and 1 pass this test and move on; at index 2, 2 + 1 is not below 3 and
    // the ending below runs.
    if (static_cast<size_t>(letterIndex) + 1 < wordsLetters.size()) {
        if (LvlUI* ui = Singleton<LvlUI>::Instance()) ui->CorrectLetterEffect();
        if (VFXManager* vfx = Singleton<VFXManager>::Instance())
            vfx->SetHighlightTemporaryEffect(currentPlatform->GetTransform().GetPosition());
        ++letterIndex;
        return;
    }

    // The word is spelt: the race is over; the runner walks onto the tile and the ending follows
    // on arrival.
    if (Timer* timer = FindOnOwnLevel<Timer>(GetGameObject())) timer->isTimerActive = false;
    if (PlatformLetterChanger* letters = FindOnOwnLevel<PlatformLetterChanger>(GetGameObject()))
        letters->RemoveAllLetters();
    StopAllRunners(GetGameObject());
    if (PlayerAnimation* animation = Singleton<PlayerAnimation>::Instance()) {
        animation->isPlayerAnimationEnabled = false;
        animation->PlayerMotionState(true);
    }
    if (PlayerControl* player = Singleton<PlayerControl>::Instance()) {
        player->isPlayerControlActive = false;
        player->currentAim = currentPlatform->GetTransform().GetPosition();
        player->isPlayerProceedToFinalPlatform = true;
    }
}

// Labels and computer runners are dealt with whatever the outcome. On success the last matched
// tile grows and is spared; otherwise the exception stays null and the whole floor is removed.
void PlatformLetterCounter::ResultOfProgress(bool isWordCompared) {
    if (PlatformLetterChanger* letters = FindOnOwnLevel<PlatformLetterChanger>(GetGameObject()))
        letters->RemoveAllLetters();
    StopAllRunners(GetGameObject());

    Platform* exception = nullptr;
    if (isWordCompared) {
        if (Timer* timer = FindOnOwnLevel<Timer>(GetGameObject())) timer->isTimerActive = false;
        const GameSettings* s = Settings();
        if (Platform* kept = lastPlatform.Get(); kept && s) {
            if (VFXManager* vfx = Singleton<VFXManager>::Instance()) vfx->SetHighlightEffect(kept->GetTransform());
            kept->ScaleCurrentPlatform(s->timeForScaling, s->targetScale);
            // The result check is scheduled from here only when a tile was kept.
            DelayForPlatformScaling();
            exception = kept;
        }
    }
    RemoveAllPlatforms(exception);
}

// Passing null spares no tile. Without a level or settings nothing is removed.
void PlatformLetterCounter::RemoveAllPlatforms(Platform* exceptThisPlatform) {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    const GameSettings* s = Settings();
    if (!level || !s) return;
    // A copy, so that nothing a removal does to the level's own list can upset this loop.
    const std::vector<Ref<Platform>> tiles = level->platformsInf;
    for (const auto& ref : tiles) {
        Platform* tile = ref.Get();
        if (tile && tile != exceptThisPlatform) tile->RemoveCurrentPlatform(s->delayPlatformDis);
    }
}

// Waits as long as the kept tile is given to scale, so the result is checked once that time has
// passed. The level manager is looked up when the delay ends, not when it starts.
void PlatformLetterCounter::DelayForPlatformScaling() {
    const GameSettings* s = Settings();
    if (!s) return;
    GameObject* own = GetGameObject();
    StartDelayed(s->timeForScaling, [own] {
        if (LevelManager* controller = FindOnOwnLevel<LevelManager>(own)) controller->CheckForResult();
    });
}

}  // namespace tf
