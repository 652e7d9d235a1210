// The level sequence: chooses each level definition (the counter's entry, or a random one after
// the last), replaces the live level copy and keeps the bookkeeping of won and lost levels.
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

class GameManager : public GameManagerBase {
public:
    const char* TypeName() const override { return "GameManager"; }
    void Awake() override;
    void LevelCompleted() override;
    void LevelStarted(bool isRestart) override;
    void ResetLevel() override;
    void GameOver() override;
};

class LevelPrefab;

class LevelPrefabManagerBase : public Component {
public:
    Ref<LevelPrefab> CurrentLevelPrefab;
    virtual void CreateLevel(bool isRestart);
};

class LevelPrefabManager : public LevelPrefabManagerBase {
public:
    const char* TypeName() const override { return "LevelPrefabManager"; }
    void CreateLevel(bool isRestart) override;
};

}  // namespace tf
