// Creates the level's computer runners from one template: a colour and matching trail each, a
// random name on the tag, a starting tile of its own and, in player-colour levels, the tile colour
// it seeks. Hands them to the enemy AI and lists the survivors for the end-of-level dance.
#pragma once

#include <vector>

#include "platform/random/Random.h"
#include "platform/scene/Component.h"

namespace tf {

class Enemy;
class Material;
class Template;

class EnemyGenerator : public Component {
public:
    const Template* enemyPrefab = nullptr;
    std::vector<Material*> enemyMaterials;
    std::vector<Material*> platformMaterialsOnLvl;
    int32_t enemyQuantity = 0;
    std::vector<const Template*> trays;
    std::vector<Ref<GameObject>> enemiesGO;
    std::vector<Ref<Enemy>> enemies;
    Random random = Random::FromClock();

    const char* TypeName() const override { return "EnemyGenerator"; }
    void Reflect(FieldReader& f) override;

    void EnemyGeneration();
    void TransferEnemyInf();
    std::vector<Enemy*> GetAlivedEnemies() const;
    // The same into a list the caller keeps (cleared first), so a level's end allocates nothing.
    void GetAlivedEnemies(std::vector<Enemy*>& alive) const;
};

}  // namespace tf
