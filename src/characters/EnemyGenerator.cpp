/*
 * Rebuilds a level's set of computer runners from a template and keeps references to them.
 * EnemyGeneration destroys the previous set, then creates each runner, dresses it and stands it on
 * a free tile. TransferEnemyInf assigns the finished list to the level's EnemyAI, so it has to run
 * after generation. GetAlivedEnemies filters the same list by isAlive.
 */
#include "characters/EnemyGenerator.h"

#include "arena/Platform.h"
#include "characters/Enemy.h"
#include "characters/EnemyAI.h"
#include "characters/EnemyIndicatorsManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/assets/Template.h"
#include "platform/log/Log.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"

namespace tf {

void EnemyGenerator::Reflect(FieldReader& f) {
    f.Field("enemyPrefab", enemyPrefab);
    f.Field("enemyMaterials", enemyMaterials);
    f.Field("platformMaterialsOnLvl", platformMaterialsOnLvl);
    f.Field("enemyQuantity", enemyQuantity);
    f.Field("trays", trays);
}

void EnemyGenerator::EnemyGeneration() {
    // A replayed level must not keep the last run's runners.
    for (const Ref<GameObject>& old : enemiesGO)
        if (GameObject* o = old.Get()) GetScene().DestroyImmediate(o);
    enemiesGO.clear();
    enemies.clear();
    if (!enemyPrefab || enemyQuantity <= 0) return;

    const LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    std::vector<Platform*> tiles;
    if (level)
        for (const Ref<Platform>& p : level->platformsInf)
            if (Platform* tile = p.Get()) tiles.push_back(tile);
    // One tile takes one runner, so 5 runners on 3 tiles become 3, and a missing level, having no
    // tiles, gives 0. The cap also guarantees that the search for a free tile further down comes
    // to an end.
    int quantity = enemyQuantity;
    if (quantity > static_cast<int>(tiles.size())) {
        Log::Warning("EnemyGenerator - " + std::to_string(enemyQuantity) + " runners for " + std::to_string(tiles.size()) +
                     " tiles, only one runner per tile is made");
        quantity = static_cast<int>(tiles.size());
    }
    std::vector<bool> taken(tiles.size(), false);
    EnemyIndicatorsManager* names = Singleton<EnemyIndicatorsManager>::Instance();

    for (int i = 0; i < quantity; ++i) {
        SpawnOptions options;
        options.parent = GetGameObject();
        options.worldPose = true;
        options.position = Vectors::Zero;
        options.rotation = IdentityRotation();
        GameObject* copy = Instantiate(GetScene(), *enemyPrefab, options);
        if (!copy) return;
        Enemy* enemy = copy->GetComponent<Enemy>();
        if (!enemy) {
            Log::Error("EnemyGenerator - the runner template '" + copy->name + "' has no Enemy");
            GetScene().DestroyImmediate(copy);
            return;
        }
        enemiesGO.emplace_back(copy);
        enemies.emplace_back(enemy);

        const int colours = static_cast<int>(enemyMaterials.size());
        // The same k indexes enemyMaterials, trays and platformMaterialsOnLvl, so the three lists
        // must keep one order. With no colours k is -1, and material, trail and target colour are
        // all skipped.
        const int k = colours > 0 ? random.Range(0, colours) : -1;
        if (k >= 0) {
            enemy->SetNewMaterial(enemyMaterials[static_cast<size_t>(k)]);
            if (static_cast<size_t>(k) < trays.size() && trays[static_cast<size_t>(k)]) {
                SpawnOptions trailOptions;
                trailOptions.parent = copy;
                if (GameObject* trail = Instantiate(GetScene(), *trays[static_cast<size_t>(k)], trailOptions))
                    enemy->SetTrail(trail->GetComponentInChildren<ParticleSystem>(true));
            }
        }
        if (names) enemy->SetIndicator(names->GetRandomIndicator());

        int g = 0;
        // Draws again until a free tile comes up. This ends because quantity never exceeds the
        // number of tiles, so at least one is still free here.
        do g = random.Range(0, static_cast<int>(tiles.size()));
        while (taken[static_cast<size_t>(g)]);
        taken[static_cast<size_t>(g)] = true;
        const Transform& tile = tiles[static_cast<size_t>(g)]->GetTransform();
        // Raises the runner by half the tile's vertical scale: a tile at height 1 with a y scale
        // of 0.4 puts it at 1.2.
        copy->transform.SetPosition(tile.GetPosition() + Vector3(0, tile.GetLocalScale().y * 0.5f, 0));

        if (level && level->lvlType == LvlType::PlayerColorTask && k >= 0 &&
            static_cast<size_t>(k) < platformMaterialsOnLvl.size())
            enemy->targetPlatformMaterial = platformMaterialsOnLvl[static_cast<size_t>(k)];
    }
}

void EnemyGenerator::TransferEnemyInf() {
    if (EnemyAI* ai = FindOnOwnLevel<EnemyAI>(GetGameObject())) ai->enemies = enemies;
}

std::vector<Enemy*> EnemyGenerator::GetAlivedEnemies() const {
    std::vector<Enemy*> alive;
    GetAlivedEnemies(alive);
    return alive;
}

void EnemyGenerator::GetAlivedEnemies(std::vector<Enemy*>& alive) const {
    alive.clear();
    // References that no longer resolve are passed over, so a destroyed runner cannot appear among
    // the living.
    for (const Ref<Enemy>& ref : enemies)
        if (Enemy* enemy = ref.Get(); enemy && enemy->isAlive) alive.push_back(enemy);
}

}  // namespace tf
