// Runs one level from its start to its result: sets every service up in a fixed order, waits for
// the first touch after a start of the game, starts the task when the task panel has arrived,
// ends it when the countdown runs out and turns the outcome into a win or a loss.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Enemy;
class Platform;

class LevelManager : public Component {
public:
    bool isItFinish = false;

    const char* TypeName() const override { return "LevelManager"; }
    void Start() override;
    void Update() override;

    void CurrentLevelInit();
    void EnemyInit();
    void RenewTaskInf();
    std::vector<Ref<GameObject>> GetFloorGeneratorInf(const std::vector<Ref<GameObject>>& generatedPlatforms);
    std::vector<Ref<Platform>> GetCurrentPlatformInf(const std::vector<Ref<GameObject>>& platformsMain);
    void StartLvl();
    void TimeIsOut();
    void FinishMathLevel(Platform* platform);
    void FinishImageLevel();
    void DelayForPlatformScaling();
    void CheckForResult();
    void LevelComplete(bool isItWin);

private:
    // The survivors who dance at the end, in room made when the runners are created.
    std::vector<Enemy*> dancers;
};

}  // namespace tf
