// Computer runners and their decisions arrive with the enemy work. The level controller already
// calls these services at their places in the level's order; until then a level has no
// computer runners and the calls do nothing.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Enemy : public Component {
public:
    bool isAlive = true;
    const char* TypeName() const override { return "Enemy"; }
};

class EnemyGenerator : public Component {
public:
    const char* TypeName() const override { return "EnemyGenerator"; }
    void EnemyGeneration() {}
    void TransferEnemyInf() {}
    std::vector<Enemy*> GetAlivedEnemies() const { return {}; }
};

class SettingsAI : public Component {
public:
    const char* TypeName() const override { return "SettingsAI"; }
    void TransferAISettingsInf() {}
};

class EnemyAI : public Component {
public:
    const char* TypeName() const override { return "EnemyAI"; }
    void EnemyAIInit() {}
    void EnemiesMotionState(bool state) {}
    void CheckEnemiesForPlatformMaterial() {}
};

}  // namespace tf
