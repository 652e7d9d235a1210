/*
 * Runs the level sequence around the base class: Awake settles the variant and stored progress and
 * then starts the first level. LevelStarted lets the base choose a definition, has the level copy
 * created and reports the start. The level counter in StorageManager links the methods:
 * LevelCompleted raises it, and the next LevelStarted(false) reads it.
 */
#include "core/GameManager.h"

#include "arena/PlayerStore.h"
#include "core/ABManager.h"
#include "core/GameConfig.h"
#include "core/LevelPrefabManager.h"
#include "core/StorageManager.h"
#include "economy/PiggyBank.h"
#include "services/AnalyticsManager.h"

namespace tf {

namespace {
struct LevelReport {
    int32_t level, money, variant;
};
// Reports count levels from 1, so index 0 is sent as level 1. A missing service yields level 1,
// money 0 or variant 0.
LevelReport CurrentReport() {
    StorageManager* s = StorageManager::Instance();
    ABManager* ab = Singleton<ABManager>::Instance();
    return {s ? s->CurrentLevelIndex() + 1 : 1, s ? s->CurrentMoneyIndex() : 0, ab ? ab->gameConfigVarIndex : 0};
}
}  // namespace

void GameManager::Awake() {
    // Variant first, so the level list and settings the first level reads are the variant's.
    if (ABManager* ab = Singleton<ABManager>::Instance(); ab && ab->isItEnabled) {
        if (ab->NeedToOverwrite()) {
            ab->FillVariantPool();
            ab->DrawVariant();
        } else {
            // No draw on this path: the player keeps the variant assigned earlier.
            ab->ApplyStoredVariant();
        }
    }
    if (StorageManager* s = StorageManager::Instance()) {
        // Progress has to be restored before LevelStarted, which picks the level from this
        // counter.
        s->CurrentLevelIndex(s->HighScoreLevelIndex());
        s->CurrentMoneyIndex(s->SavedScoreMoneyIndex());
        s->PiggyBankIndex(s->SavedScorePiggyBankIndex());
    }
    LevelStarted(false);
}

void GameManager::LevelStarted(bool isRestart) {
    GameManagerBase::LevelStarted(isRestart);
    // Comes after the base call, which has just set the index of the level to play.
    if (LevelPrefabManager* lpm = Singleton<LevelPrefabManager>::Instance()) lpm->CreateLevel(isRestart);
    LevelReport r = CurrentReport();
    if (AnalyticsManager* a = Singleton<AnalyticsManager>::Instance()) {
        a->LevelStartGA(r.level, r.money, r.variant);
        a->LevelStartFB(r.level, r.money, r.variant);
        a->LevelStartAppmetrica(r.level, r.money, r.variant);
    }
}

void GameManager::LevelCompleted() {
    WriteLogs("LevelCompleted");
    GameConfig* config = GameConfig::Instance();
    if (PlayerStore* store = Singleton<PlayerStore>::Instance(); store && config)
        store->AddCoins(config->Other.DefaultCoinsPerLevel);
    // Only the counter moves here; starting the next level is left to a later call.
    if (StorageManager* s = StorageManager::Instance()) s->CurrentLevelIndex(s->CurrentLevelIndex() + 1);
    // Every won level feeds the piggy bank.
    if (PiggyBank* piggy = PiggyBank::Instance()) piggy->PiggyBankAddReward();
}

void GameManager::ResetLevel() {
    WriteLogs("LevelResetted");
    LevelReport r = CurrentReport();
    if (AnalyticsManager* a = Singleton<AnalyticsManager>::Instance()) {
        a->LevelRestartFB(r.level, r.money, r.variant);
        a->LevelRestartedAppmetrica(r.level, r.money, r.variant);
    }
    // A restart sends both restart and start events; passing true keeps the same level.
    LevelStarted(true);
}

void GameManager::GameOver() {
    LevelReport r = CurrentReport();
    if (AnalyticsManager* a = Singleton<AnalyticsManager>::Instance()) {
        a->LevelFailedGA(r.level, r.money, r.variant);
        a->LevelFailedFB(r.level, r.money, r.variant);
        a->LevelFailedAppmetrica(r.level, r.money, r.variant);
    }
    WriteLogs("GameOver");
}

}  // namespace tf
