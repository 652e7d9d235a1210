/*
 * Picks a weighted configuration variant for the player and copies its values over GameConfig. At
 * start the authored list is taken first, then either the pool is filled and drawn from, or the
 * stored number is applied again. Both ways go through GameConfigOverwrite and then write the
 * number to Prefs. The pool must be filled before DrawVariant, since it starts out with null in
 * every slot.
 */
#include "core/ABManager.h"

#include <string>

#include "core/GameConfig.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/storage/Prefs.h"

namespace tf {

void ABManager::Awake() { TakeAuthoredList(); }

void ABManager::TakeAuthoredList() {
    if (authoredTaken) return;
    // Set before the lookup, so a call that finds no list also counts as the one attempt, and
    // later calls cannot overwrite fields changed since.
    authoredTaken = true;
    Assets* assets = Assets::Current();
    std::vector<GameConfigVarList*> lists = assets ? assets->ConfigsOfType<GameConfigVarList>() : std::vector<GameConfigVarList*>{};
    if (lists.empty()) return;
    // Only the first list found is used.
    const GameConfigVarList& list = *lists.front();
    isItEnabled = list.isItEnabled;
    gameConfigVarIndex = list.gameConfigVarIndex;
    gameConfigVars = list.variants;
    dropChance = list.dropChance;
}

Random& ABManager::Rng() {
    // The draw takes its seed without moving the sequence the rest of the game draws from, so a
    // fixed seed plays the same run with variants on or off, but for the variant's own values.
    if (!random) {
        const RandomSeeds::Hold keepSequence;
        random.emplace(Random::FromClock());
    }
    return *random;
}

void ABManager::GameConfigIndex(int32_t value) {
    gameConfigVarIndex = value;
    GameConfigOverwrite();
    GameConfigfSavedIndex(value);
}

int32_t ABManager::GameConfigfSavedIndex() const { return Prefs::GetInt(GAME_CONFIG_VARIANT); }

void ABManager::GameConfigfSavedIndex(int32_t value) { Prefs::SetInt(GAME_CONFIG_VARIANT, value); }

bool ABManager::NeedToOverwrite() const {
    // Variant 0 is a variant like any other: a player drawn into it stays in it, or the share of
    // variant 0 would shrink at every start and the comparison would mean nothing.
    if (!Prefs::HasKey(GAME_CONFIG_VARIANT)) return true;
    int32_t stored = GameConfigfSavedIndex();
    // With three variants, a stored 0, 1 or 2 is kept, while -1 or 3 leads to a new draw.
    if (stored >= 0 && stored < static_cast<int32_t>(gameConfigVars.size())) return false;
    Log::Warning("ABManager - the stored variant " + std::to_string(stored) + " is not one of the " +
                 std::to_string(gameConfigVars.size()) + " variants; drawing again");
    return true;
}

void ABManager::InitGameConfigVar() {
    allRandomVars.fill(nullptr);
    int slot = 0;
    // Weights 50, 30 and 20 fill slots 0-49, 50-79 and 80-99. Filling stops at 100 slots, so
    // weights 70 and 50 get 70 and 30. A variant with no matching weight, or a weight of zero or
    // less, gets none.
    for (size_t v = 0; v < gameConfigVars.size() && v < dropChance.size(); ++v)
        for (int32_t k = 0; k < dropChance[v] && slot < kPoolSize; ++k) allRandomVars[slot++] = gameConfigVars[v];
    Random& rng = Rng();
    // Swapping only moves entries about, so each variant keeps its number of slots and its odds in
    // the later draw.
    for (int i = 0; i < kPoolSize; ++i) std::swap(allRandomVars[i], allRandomVars[rng.Range(0, kPoolSize)]);
}

void ABManager::DefineGameConfigVar() {
    GameConfigVar* drawn = allRandomVars[Rng().Range(0, kPoolSize)];
    if (!drawn) {
        // Only weights short of 100 leave slots empty, and the content check refuses those.
        Log::Warning("ABManager - the draw met a slot of no variant; keeping variant " +
                     std::to_string(gameConfigVarIndex));
        return;
    }
    // The pool holds pointers, so the number is found by searching the list; for a variant listed
    // twice the later index wins.
    for (size_t i = 0; i < gameConfigVars.size(); ++i)
        if (gameConfigVars[i] == drawn) gameConfigVarIndex = static_cast<int32_t>(i);
}

void ABManager::GameConfigOverwrite() {
    GameConfig* config = GameConfig::Instance();
    if (!config) return;
    if (gameConfigVarIndex < 0 || gameConfigVarIndex >= static_cast<int32_t>(gameConfigVars.size()) ||
        !gameConfigVars[gameConfigVarIndex]) {
        Log::Warning("ABManager - there is no variant " + std::to_string(gameConfigVarIndex) + " to apply");
        return;
    }
    const GameConfigVar& v = *gameConfigVars[gameConfigVarIndex];
    // Only the fields named here are replaced; everything else in GameConfig keeps its value. The
    // lists are replaced whole, so no entries of a previously applied variant remain.
    config->Levels.CurrentLevelPrefabIndex = v.LevelsVarient.CurrentLevelPrefabIndex;
    config->Levels.LevelPrefabs = v.LevelsVarient.LevelPrefabs;
    config->RailsDropSettings.railsDropIndex = v.RailsDropSettingsVarient.railsDropIndex;
    config->RailsDropSettings.railsDropObjects.assign(v.RailsDropSettingsVarient.railsDropObjects.begin(),
                                                      v.RailsDropSettingsVarient.railsDropObjects.end());
    config->PiggyBankSettings.coinReward = v.PiggyBankSettingsVarient.coinReward;
    config->PiggyBankSettings.piggyBankSize = v.PiggyBankSettingsVarient.piggyBankSize;
    config->Other.cursorAnimCoef = v.OtherVarient.cursorAnimCoef;
    config->Other.enableTheCursor = v.OtherVarient.enableTheCursor;
    Log::Info("ABManager - variant " + std::to_string(gameConfigVarIndex) + " (" + v.name + ") applied");
}

void ABManager::ClearGameConfigSavedIndex() {
    Prefs::DeleteKey(GAME_CONFIG_VARIANT);
    // Values already copied into GameConfig stay there; only the number is reset.
    gameConfigVarIndex = 0;
}

void ABManager::DrawVariant() {
    // The draw comes first because the next two steps read the index it sets; after an empty slot
    // they apply and store the index already held.
    DefineGameConfigVar();
    GameConfigOverwrite();
    GameConfigfSavedIndex(gameConfigVarIndex);
}

void ABManager::ApplyVariantAtStart() {
    // Needed before the switch is read, as isItEnabled comes from the authored list and Awake may
    // not have run yet.
    TakeAuthoredList();
    // Leaving here does not touch the stored number, so a player returns to the same variant if
    // variants are switched on again.
    if (!isItEnabled) return;
    if (NeedToOverwrite()) {
        FillVariantPool();
        DrawVariant();
    } else {
        ApplyStoredVariant();
    }
}

}  // namespace tf
