// Fixtures for the computer-runner tests: a level object carrying the level definition, the AI,
// its settings and the letter dealer, a row of tiles under it, and runners built from a template
// shaped like the game's (a root moved by code, a rigid-body child, a name tag and a trail point).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/Platform.h"
#include "arena/PlatformLetterChanger.h"
#include "characters/CharacterKit.h"
#include "characters/Enemy.h"
#include "characters/EnemyAI.h"
#include "characters/EnemyGenerator.h"
#include "characters/EnemyLetterCounter.h"
#include "characters/SettingsAI.h"
#include "platform/ui/Text.h"
#include "presentation/VFXManager.h"
#include "core/Singleton.h"

#include <map>
#include <set>
#include "core/LevelPrefab.h"
#include "platform/random/Random.h"

namespace tf::characters_test {

// The runner template and its trails, added once to the program's shared asset set.
struct EnemyAssets {
    const Template* runner = nullptr;
    const Template* trailA = nullptr;
    const Template* trailB = nullptr;
    Material* coatA = nullptr;
    Material* coatB = nullptr;
    Material* tileA = nullptr;
    Material* tileB = nullptr;
};

inline EnemyAssets& SharedEnemyAssets() {
    static EnemyAssets e = [] {
        Kit& kit = Shared();
        EnemyAssets a;
        a.coatA = kit.assets.AddMaterial("CoatA", Color(1, 0, 0));
        a.coatB = kit.assets.AddMaterial("CoatB", Color(0, 0, 1));
        a.tileA = kit.assets.AddMaterial("TileA", Color(1, 0.5f, 0.5f));
        a.tileB = kit.assets.AddMaterial("TileB", Color(0.5f, 0.5f, 1));
        a.trailA = kit.assets.AddTemplate("TrailA", json::parse(R"({"name": "TrailA",
            "components": [{"type": "ParticleSystem", "looping": true, "startColor": "#FF0000"}]})"));
        a.trailB = kit.assets.AddTemplate("TrailB", json::parse(R"({"name": "TrailB",
            "components": [{"type": "ParticleSystem", "looping": true, "startColor": "#0000FF"}]})"));
        a.runner = kit.assets.AddTemplate("TestEnemy", testing::WithRunnerMesh(json::parse(R"({
            "name": "Enemy", "tag": "Enemy",
            "components": [
                {"type": "Enemy", "meshRenderer": "@Body/Mesh", "enemyModel": "@Body/Mesh", "enemyRb": "@Body",
                 "trailParent": "@Body/TrailPoint", "enemyIndicator": "@NameTag", "enemyAnimation": "@",
                 "enemyLetterCounter": "@Body"},
                {"type": "EnemyAnimation", "enemyAnimator": "@Body/Mesh"}
            ],
            "children": [
                {"name": "Body", "tag": "Enemy", "components": [
                    {"type": "Rigidbody", "mass": 1, "freezeRotation": true},
                    {"type": "CapsuleCollider", "radius": 0.25, "height": 1.0, "center": [0, 0.45, 0]},
                    {"type": "EnemyLetterCounter", "currentEnemy": "@"}
                 ],
                 "children": [
                    {"name": "Mesh"},
                    {"name": "TrailPoint", "position": [0, 0.05, -0.25]}
                 ]},
                {"name": "NameTag", "position": [0, 1.05, 0], "components": [{"type": "Text", "text": ""}]}
            ]})")));
        return a;
    }();
    return e;
}

// A seed whose generator's first draw in [0, 101) is `value`: lets a test decide one pick.
inline uint64_t SeedWithFirstDraw(int value) {
    for (uint64_t seed = 1;; ++seed) {
        Random r(seed);
        if (r.Range(0, 101) == value) return seed;
    }
}

class EnemyTest : public CharacterTest {
protected:
    EnemyTest() : art(SharedEnemyAssets()) {}

    // The level object with its services; tiles and runners go under it.
    void MakeLevel(LvlType type) {
        level = scene->CreateGameObject("Level");
        prefab = level->AddComponent<LevelPrefab>();
        prefab->lvlType = type;
        settings = level->AddComponent<SettingsAI>();
        settings->levelTypeAI = static_cast<LevelTypeAI>(static_cast<int>(type));
        ai = level->AddComponent<EnemyAI>();
        changer = level->AddComponent<PlatformLetterChanger>();
    }

    // A tile at `at` (its top face 0.1 above), tagged and registered with the level in order.
    Platform* AddTile(const Vector3& at, Material* material = nullptr) {
        GameObject* o = scene->CreateGameObject("Tile" + std::to_string(tiles.size()), level);
        o->tag = "Platform";
        o->transform.SetLocalPosition(at);
        o->SetActiveFlag(false);
        o->AddComponent<BoxCollider>()->size = {1, 0.2f, 1};
        Platform* tile = o->AddComponent<Platform>();
        GameObject* label = scene->CreateGameObject("Label", o);
        tile->letter = Ref<Text>(label->AddComponent<Text>());
        o->SetActive(true);
        tile->platformMaterial = material;
        tiles.push_back(tile);
        prefab->platformsInf.emplace_back(tile);
        changer->setLetterOrder.emplace_back();
        return tile;
    }
    // `count` tiles in a row along x, 2 apart.
    void AddRow(int count) {
        for (int i = 0; i < count; ++i) AddTile({2.0f * i, 0, 0});
    }
    void Label(size_t i, const std::string& text) {
        tiles[i]->letter->text = text;
        changer->setLetterOrder[i] = text;
    }

    // A runner created under the level at `at`, handed to the AI.
    Enemy* AddEnemy(const Vector3& at = {0, kStandHeight, 0}) {
        SpawnOptions options;
        options.parent = level;
        options.worldPose = true;
        options.position = at;
        GameObject* root = Instantiate(*scene, *art.runner, options);
        EXPECT_NE(root, nullptr);
        Enemy* enemy = root->GetComponent<Enemy>();
        enemies.push_back(enemy);
        ai->enemies.emplace_back(enemy);
        return enemy;
    }
    Animator* AnimatorOf(Enemy* e) { return e->GetGameObject()->FindChild("Body/Mesh")->GetComponent<Animator>(); }
    static Vector3 Flat(const Vector3& v) { return {v.x, 0, v.z}; }
    Vector3 TilePos(size_t i) const { return tiles[i]->GetTransform().GetPosition(); }

    EnemyAssets& art;
    GameObject* level = nullptr;
    LevelPrefab* prefab = nullptr;
    SettingsAI* settings = nullptr;
    EnemyAI* ai = nullptr;
    PlatformLetterChanger* changer = nullptr;
    std::vector<Platform*> tiles;
    std::vector<Enemy*> enemies;
};

}  // namespace tf::characters_test
