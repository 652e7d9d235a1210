// Small fixtures for the floor, tile and colour tests: one set of assets for the whole program
// (materials, a tile template, a highlight effect), a level controller that stays out of the way,
// and helpers that build a level copy from a few authored fields.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "arena/FloorGenerator.h"
#include "arena/Platform.h"
#include "arena/PlatformColorChanger.h"
#include "core/GameConfig.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Scheduler.h"

namespace tf::arena_test {

using nlohmann::json;

// A level controller whose own level start and touch gate do nothing, so a test sees only what
// the floor and the task components do; result checks still reach it as the real controller.
class QuietLevelManager : public LevelManager {
public:
    void Start() override {}
    void Update() override {}
};

// One asset set for the whole test program: the configuration asset is looked up once per asset
// set, so a fresh set per test could hand back a stale configuration.
struct Kit {
    Assets assets;
    GameConfig* config = nullptr;
    Material* grey = nullptr;
    Material* red = nullptr;
    Material* blue = nullptr;
    Material* green = nullptr;
    Sprite* picture = nullptr;
    const Template* tile = nullptr;
    const Template* bareTile = nullptr;

    Kit() {
        RegisterGameComponents();
        ComponentRegistry::Global().Register<QuietLevelManager>("QuietLevelManager");
        auto c = std::make_unique<GameConfig>();
        config = c.get();
        assets.AddConfig(std::move(c));
        grey = assets.AddMaterial("Grey", Color(0.5f, 0.5f, 0.5f));
        red = assets.AddMaterial("Red", Color(1, 0, 0));
        blue = assets.AddMaterial("Blue", Color(0, 0, 1));
        green = assets.AddMaterial("Green", Color(0, 1, 0));
        picture = assets.AddSprite("Apple", 64, 64);
        assets.AddSprite("Target", 64, 64);
        bareTile = assets.AddTemplate("BareTile", json::parse(R"({
            "name": "Tile", "tag": "Platform",
            "components": [
                {"type": "BoxCollider", "size": [1, 0.2, 1]},
                {"type": "MeshRenderer", "material": "Grey"},
                {"type": "Platform", "meshRenderer": "@"}
            ]})"));
        tile = assets.AddTemplate("Tile", json::parse(R"({
            "name": "Tile", "tag": "Platform",
            "components": [
                {"type": "BoxCollider", "size": [1, 0.2, 1]},
                {"type": "MeshRenderer", "material": "Grey", "size": [1, 0.2, 1]},
                {"type": "Platform", "meshRenderer": "@", "letter": "@Label", "imageTask": "@Picture",
                 "positionForCoin": "@CoinPoint"}
            ],
            "children": [
                {"name": "Centre"},
                {"name": "Label", "components": [{"type": "Text"}]},
                {"name": "Picture", "active": false, "components": [{"type": "Image"}]},
                {"name": "CoinPoint", "position": [0, 0.5, 0.25]}
            ]})"));
        assets.AddTemplate("Highlight", json::parse(R"({
            "name": "Highlight", "active": false,
            "components": [{"type": "ParticleSystem"}],
            "children": [{"name": "Glow"}, {"name": "Sparks", "components": [{"type": "ParticleSystem"}]}]})"));
        assets.AddTemplate("Splash", json::parse(R"({"name": "Splash", "components": [{"type": "ParticleSystem"}]})"));
        assets.AddTemplate("Effects", json::parse(R"({
            "name": "Effects",
            "components": [{"type": "VFXManager", "highlightEffect": "Highlight", "splashEffect": "Splash",
                            "containerCapacity": 8}]})"));
    }
};

inline Kit& Shared() {
    static Kit kit;
    return kit;
}

// Per test: the shared assets with default settings, a fresh scene, and a log capture.
class ArenaTest : public ::testing::Test {
protected:
    ArenaTest() : kit(Shared()) {
        kit.config->GameSettings = GameSettings{};
        Log::AddSink(capture);
    }
    ~ArenaTest() override {
        scene.reset();
        Log::RemoveSink(capture);
        RandomSeeds::ClearFixedSeed();
    }

    // A level copy built from `components` (each a JSON object with its "type"), as the level
    // sequence creates one.
    GameObject* MakeLevel(const json& components, const std::string& name = "Level") {
        const Template* t = kit.assets.AddTemplate(name, json{{"name", name}, {"components", components}});
        return Instantiate(*scene, *t);
    }

    // The usual floor for the task tests: one row of `columns` tiles, one unit apart.
    static json Floor(int columns, const char* tile = "Tile") {
        return json{{"type", "FloorGenerator"},
                    {"PlatformPrefab", tile},
                    {"Dimensions", {columns, 1}},
                    {"Offset", {1, 1}}};
    }
    static json Definition(LvlType type, const char* aim = "Red") {
        json d{{"type", "LevelPrefab"}, {"lvlType", static_cast<int>(type)}, {"taskSprite", "Target"}};
        if (aim) d["aimMaterial"] = aim;
        if (type == LvlType::WordTask) d["aimWord"] = "CAT";
        if (type == LvlType::PlayerColorTask) {
            d["playerMaterial"] = "Green";
            d["playerTrail"] = "BareTile";
        }
        return d;
    }
    static json Controller() { return json{{"type", "QuietLevelManager"}}; }

    static std::vector<Platform*> Tiles(GameObject* level) {
        std::vector<Platform*> out;
        for (const auto& ref : level->GetComponent<LevelPrefab>()->platformsInf) out.push_back(ref.Get());
        return out;
    }

    void Frames(int count, float dt = 1 / 60.f) {
        for (int i = 0; i < count; ++i) scene->Frame(dt);
    }
    size_t PendingSteps() { return scene->Delays().PendingCount(); }

    Kit& kit;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
};

}  // namespace tf::arena_test
