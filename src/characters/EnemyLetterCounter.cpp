/*
 * Follows one runner's spelling of the level's word and ends the race when it is complete. Start
 * loads the word through Init, and collisions with labelled tiles lead to CheckLetterPlatform,
 * which advances letterIndex on the expected letter. The last letter stops the others through
 * StopSearching and sends this runner to the tile it touched. EnemyWin then scales that tile,
 * removes the rest and schedules the result check. lastPlatform joins the two phases, as it
 * decides which tile is kept.
 */
#include "characters/EnemyLetterCounter.h"

#include <cctype>

#include "arena/Platform.h"
#include "arena/PlatformLetterChanger.h"
#include "characters/CharacterAnimation.h"
#include "characters/Enemy.h"
#include "characters/EnemyAI.h"
#include "core/GameConfig.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "platform/assets/FieldReader.h"
#include "platform/ui/Widgets.h"
#include "presentation/VFXManager.h"

namespace tf {

namespace {

const GameSettings* Settings() {
    GameConfig* config = GameConfig::Instance();
    return config ? &config->GameSettings : nullptr;
}

}  // namespace

void EnemyLetterCounter::Reflect(FieldReader& f) { f.Field("currentEnemy", currentEnemy); }

void EnemyLetterCounter::Start() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (level && level->lvlType == LvlType::WordTask) Init();
}

LevelPrefab* EnemyLetterCounter::OwnLevel() {
    // Every step onto a tile asks: the level above the runner is kept once found there (it stays
    // the runner's for the runner's life); the scene's service, found where none is above, is not.
    if (LevelPrefab* level = ownLevel.Get()) return level;
    // The climb starts at the runner's own object, so the nearest level above wins.
    for (const GameObject* o = GetGameObject(); o; o = o->GetParent())
        if (LevelPrefab* level = o->GetComponent<LevelPrefab>()) {
            ownLevel = Ref<LevelPrefab>(level);
            return level;
        }
    return Singleton<LevelPrefab>::Instance();
}

void EnemyLetterCounter::OnCollisionEnter(const Collision& collision) {
    LevelPrefab* level = OwnLevel();
    if (!level || level->lvlType != LvlType::WordTask) return;
    char letter = 0;
    if (Platform* tile = LabelledTileTouched(collision.gameObject, letter)) CheckLetterPlatform(letter, tile);
}

void EnemyLetterCounter::Init() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (!level) return;
    wordsLetters.clear();
    // Letters are stored in upper case because the later comparison is exact. The cast to unsigned
    // char matters: toupper is undefined for negative char values.
    for (char c : level->aimWord) wordsLetters.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
}

void EnemyLetterCounter::CheckLetterPlatform(char letter, Platform* currentPlatform) {
    // An empty word, or an index outside it, ends here, which keeps the indexing below within
    // bounds.
    if (!currentPlatform || letterIndex < 0 || static_cast<size_t>(letterIndex) >= wordsLetters.size()) return;
    if (letter != wordsLetters[letterIndex]) return;
    lastPlatform = Ref<Platform>(currentPlatform);
    // For a three-letter word, indices 0 and 1 advance and return. At index 2 the test 3 < 3 fails
    // and the word is complete, so the index never runs past the last letter.
    if (static_cast<size_t>(letterIndex) + 1 < wordsLetters.size()) {
        ++letterIndex;
        return;
    }
    // The race is stopped before the final walk is set up, so the fields written below have the
    // last word over anything StopAllEnemies does to this runner.
    StopSearching();
    if (Enemy* enemy = currentEnemy.Get()) {
        enemy->motionEnable = false;
        enemy->currentAim = currentPlatform->GetTransform().GetPosition();
        enemy->runToLastPoint = true;
    }
}

void EnemyLetterCounter::StopSearching() {
    // Without labels nobody else can make progress; the player keeps steering all the same.
    if (PlatformLetterChanger* letters = FindOnOwnLevel<PlatformLetterChanger>(GetGameObject()))
        letters->RemoveAllLetters();
    if (EnemyAI* ai = FindOnOwnLevel<EnemyAI>(GetGameObject())) ai->StopAllEnemies(currentEnemy.Get());
    if (Timer* timer = FindOnOwnLevel<Timer>(GetGameObject())) timer->isTimerActive = false;
}

void EnemyLetterCounter::EnemyWin() {
    const GameSettings* s = Settings();
    if (!s) return;
    if (Platform* kept = lastPlatform.Get()) {
        EnemyGoToLastPlatform();
        kept->ScaleCurrentPlatform(s->timeForScaling, s->targetScale);
    }
    GameObject* own = GetGameObject();
    // The result is checked after the same timeForScaling that the kept tile is given to scale, so
    // the two run side by side.
    StartDelayed(s->timeForScaling, [own] {
        if (LevelManager* controller = FindOnOwnLevel<LevelManager>(own)) controller->CheckForResult();
    });
    RemoveAllPlatforms(lastPlatform.Get());
}

void EnemyLetterCounter::RemoveAllPlatforms(Platform* exceptThisPlatform) {
    // The runner's own last tile is the one that stays, whatever the caller names.
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    const GameSettings* s = Settings();
    if (!level || !s) return;
    Platform* kept = lastPlatform.Get();
    // The loop walks a copy of the list, so it stays valid even if removing a tile alters the
    // level's own list.
    const std::vector<Ref<Platform>> tiles = level->platformsInf;
    for (const auto& ref : tiles) {
        Platform* tile = ref.Get();
        if (tile && tile != kept) tile->RemoveCurrentPlatform(s->delayPlatformDis);
    }
}

void EnemyLetterCounter::EnemyGoToLastPlatform() {
    Platform* kept = lastPlatform.Get();
    if (!kept) return;
    if (VFXManager* vfx = Singleton<VFXManager>::Instance()) vfx->SetHighlightEffect(kept->GetTransform());
}

void EnemyLetterCounter::StayStill() {
    Enemy* enemy = currentEnemy.Get();
    if (!enemy) return;
    if (EnemyAnimation* animation = enemy->enemyAnimation.Get()) animation->EnemyMotionState(false);
}

}  // namespace tf
