#include "core/ABManager.h"
#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "arena/PlayerStore.h"
#include "economy/PiggyBank.h"
#include "platform/random/Random.h"
#include "services/AnalyticsManager.h"

namespace tf {

namespace {
struct LevelReport {
    int32_t level, money, variant;
};
LevelReport CurrentReport() {
    StorageManager* s = StorageManager::Instance();
    ABManager* ab = Singleton<ABManager>::Instance();
    return {s ? s->CurrentLevelIndex() + 1 : 1, s ? s->CurrentMoneyIndex() : 0, ab ? ab->gameConfigVarIndex : 0};
}
}  // namespace

void GameManagerBase::WriteLogs(const std::string& text) { Log::Info("GameManager - " + text); }

void GameManagerBase::LevelStarted(bool isRestart) {
    GameConfig* config = GameConfig::Instance();
    if (config && !isRestart) {
        LevelSystem& levels = config->Levels;
        int32_t count = static_cast<int32_t>(levels.LevelPrefabs.size());
        int32_t current = StorageManager::Instance() ? StorageManager::Instance()->CurrentLevelIndex() : 0;
        if (current < count)
            levels.CurrentLevelPrefabIndex = current;
        else if (count > 0)
            levels.CurrentLevelPrefabIndex = Random::Global().Range(0, count);
    }
    WriteLogs("LevelStarted");
}

void GameManagerBase::SortGameConfigLevelList() {
    GameConfig* config = GameConfig::Instance();
    if (!config) return;
    auto& list = config->Levels.LevelPrefabs;
    size_t half = list.size() / 2;
    std::vector<const Template*> first(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(half));
    std::vector<const Template*> second(list.begin() + static_cast<std::ptrdiff_t>(half), list.end());
    Random rng = Random::FromClock();
    Shuffle(first, rng);
    Shuffle(second, rng);
    list = first;
    list.insert(list.end(), second.begin(), second.end());
}

void GameManager::Awake() {
    // Variant first, so the level list and settings the first level reads are the variant's.
    if (ABManager* ab = Singleton<ABManager>::Instance(); ab && ab->isItEnabled) {
        if (ab->NeedToOverwrite()) {
            ab->FillVariantPool();
            ab->DrawVariant();
        } else {
            ab->ApplyStoredVariant();
        }
    }
    if (StorageManager* s = StorageManager::Instance()) {
        s->CurrentLevelIndex(s->HighScoreLevelIndex());
        s->CurrentMoneyIndex(s->SavedScoreMoneyIndex());
        s->PiggyBankIndex(s->SavedScorePiggyBankIndex());
    }
    LevelStarted(false);
}

void GameManager::LevelStarted(bool isRestart) {
    GameManagerBase::LevelStarted(isRestart);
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

void LevelPrefabManagerBase::CreateLevel(bool isRestart) {
    // The old copy goes first and at once, so the scene never holds two levels and every lookup
    // by type finds the new level's components.
    if (LevelPrefab* old = CurrentLevelPrefab.Get()) GetScene().DestroyImmediate(old->GetGameObject());
    CurrentLevelPrefab = nullptr;
    GameConfig* config = GameConfig::Instance();
    const Template* tpl = config ? config->Levels.GetCurrentLevelPrefab() : nullptr;
    if (!tpl) {
        Log::Error("GameManager - no level definition at index " +
                   std::to_string(config ? config->Levels.CurrentLevelPrefabIndex : -1));
        return;
    }
    GameObject* root = Instantiate(GetScene(), *tpl);
    LevelPrefab* level = root ? root->GetComponent<LevelPrefab>() : nullptr;
    if (!level) {
        Log::Error("GameManager - the level template \"" + tpl->name + "\" has no LevelPrefab on its root");
        return;
    }
    CurrentLevelPrefab = Ref<LevelPrefab>(level);
}

void LevelPrefabManager::CreateLevel(bool isRestart) { LevelPrefabManagerBase::CreateLevel(isRestart); }

}  // namespace tf
