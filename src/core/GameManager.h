// The game's level sequence as the scene runs it: applies the configuration variant and loads the
// stored progress at start-up, has the level copy replaced at every level start, and sends the
// level's start, completion, restart and failure events.
#pragma once

#include "core/GameManagerBase.h"

namespace tf {

class GameManager : public GameManagerBase {
public:
    const char* TypeName() const override { return "GameManager"; }
    void Awake() override;
    void LevelCompleted() override;
    void LevelStarted(bool isRestart) override;
    void ResetLevel() override;
    void GameOver() override;
};

}  // namespace tf
