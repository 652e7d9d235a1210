// Decides where the computer runners go for each task kind and starts and stops them as a group.
// One knob, a percentage chance, makes a runner head for a right tile rather than a wrong one.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/random/Random.h"
#include "platform/scene/Component.h"

namespace tf {

class Enemy;
class Platform;

class EnemyAI : public Component {
public:
    std::vector<Ref<Enemy>> enemies;
    int32_t minPathPoints = 3;
    int32_t maxPathPoints = 6;
    int32_t correctPlatformPercentChance = 50;
    Random random = Random::FromClock();

    // True from a colour level's set-up until its tiles are dealt, when the final-tile wait begins.
    bool finalTileChoiceWaitsForDeal = false;

    const char* TypeName() const override { return "EnemyAI"; }
    void Reflect(FieldReader& f) override;
    void LateUpdate() override;

    void EnemyAIInit();
    Vector3 GetNewTargetPoint(Enemy* enemy);
    Vector3 GetTargetPointMath(Enemy* enemy);
    Vector3 GetTargetPointImage(Enemy* enemy);
    void EnemiesMotionState(bool state);
    void StopAllEnemies(Enemy* exceptEnemy);
    void CheckEnemiesForPlatformMaterial();
    // Two seconds after the tiles are dealt, each runner's last path point becomes its final tile.
    void GetCorrectPlatform();

private:
    // One draw: a right pick when it does not exceed the chance.
    bool RightPick();

    // Room kept between picks for the floor's tiles and the final tiles taken.
    std::vector<Platform*> tilesScratch;
    std::vector<bool> takenScratch;
};

}  // namespace tf
