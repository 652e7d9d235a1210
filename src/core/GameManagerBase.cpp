/*
 * Picks which level definition comes next and logs the sequence's events. The choice is stored as
 * CurrentLevelPrefabIndex in the shared GameConfig, where level creation can find it.
 */
#include "core/GameManagerBase.h"

#include <vector>

#include "core/GameConfig.h"
#include "core/StorageManager.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace tf {

void GameManagerBase::WriteLogs(const std::string& text) {
    // One kept line with room for every report: results are logged in play frames.
    static std::string line = [] {
        std::string room;
        room.reserve(64);
        return room;
    }();
    // Assigning reuses the reserved room: "GameManager - LevelCompleted" takes 28 of 64
    // characters.
    line.assign("GameManager - ").append(text);
    Log::Info(line);
}

void GameManagerBase::LevelStarted(bool isRestart) {
    GameConfig* config = GameConfig::Instance();
    // A restart skips the choice, so even a randomly drawn level is replayed. With 10 levels,
    // counter 9 takes the last entry and counter 10 leads to a draw; an empty list leaves the
    // index alone.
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
    // Five levels split into 2 and 3; no level changes halves.
    size_t half = list.size() / 2;
    std::vector<const Template*> first(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(half));
    std::vector<const Template*> second(list.begin() + static_cast<std::ptrdiff_t>(half), list.end());
    Random rng = Random::FromClock();
    Shuffle(first, rng);
    Shuffle(second, rng);
    list = first;
    list.insert(list.end(), second.begin(), second.end());
}

}  // namespace tf
