// The level sequence as the other components reach it (`Singleton<GameManagerBase>`): chooses each
// level definition, the counter's entry or a random one after the last; the game's `GameManager`
// replaces the live level copy and keeps the bookkeeping of won and lost levels.
#pragma once

#include <string>

#include "core/Singleton.h"

namespace tf {

class GameManagerBase : public Singleton<GameManagerBase> {
public:
    virtual void LevelCompleted() {}
    virtual void LevelStarted(bool isRestart);
    virtual void ResetLevel() {}
    virtual void GameOver() {}
    void WriteLogs(const std::string& text);
    // Authoring helper: shuffles each half of the level list on its own.
    void SortGameConfigLevelList();
};

}  // namespace tf
