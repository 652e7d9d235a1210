// Shared fixtures of the HUD and effects tests: one asset set for the whole program (effect
// templates, a tile, the configuration asset) and a level controller that stays out of the way.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>

#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "core/LevelManager.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"

namespace tf::presentation_test {

// A level controller whose own level start and touch gate do nothing, so that a test sees only
// what the HUD asks of it.
class QuietLevelManager : public LevelManager {
public:
    void Start() override {}
    void Update() override {}
};

// The configuration asset is looked up once per asset set, so the whole program shares one.
struct Kit {
    Assets assets;
    const Template* vfxService = nullptr;
    const Template* tile = nullptr;
    Sprite* picture = nullptr;

    // Each pool holds this many effects.
    static constexpr int kCapacity = 3;
    // Authored scale of the highlight, which the pool must give back on every reset.
    static constexpr float kHighlightScale = 2;

    Kit() {
        using nlohmann::json;
        RegisterGameComponents();
        assets.AddConfig(std::make_unique<GameConfig>());
        picture = assets.AddSprite("Apple", 8, 8);
        assets.AddTemplate("Highlight", json::parse(R"({
            "name": "Highlight", "active": false, "scale": [2, 2, 2],
            "components": [{"type": "ParticleSystem", "looping": true, "playOnAwake": true}],
            "children": [
                {"name": "Ring"},
                {"name": "Sparks", "components": [{"type": "ParticleSystem", "looping": true, "playOnAwake": true}]}
            ]})"));
        assets.AddTemplate("Splash", json::parse(R"({
            "name": "Splash",
            "components": [{"type": "ParticleSystem", "duration": 1}],
            "children": [{"name": "Drops", "components": [{"type": "ParticleSystem", "duration": 1}]}]})"));
        assets.AddTemplate("Sparkle", json::parse(R"({
            "name": "Sparkle",
            "components": [{"type": "ParticleSystem", "duration": 0.5}]})"));
        vfxService = assets.AddTemplate("VFX", json::parse(R"({
            "name": "VFX", "position": [5, 1, 5],
            "components": [{"type": "VFXManager", "highlightEffect": "Highlight", "splashEffect": "Splash",
                            "coinCollectedEffect": "Sparkle", "containerCapacity": 3, "confetti": "@Confetti"}],
            "children": [{"name": "Confetti", "components": [{"type": "ParticleSystem", "duration": 3}]}]})"));
        // A tile lying like the floor's prisms: its local Z (the axis tiles grow along) points up.
        // Its centre point is off the tile's origin so that a highlight shows which one it follows.
        tile = assets.AddTemplate("Tile", json::parse(R"({
            "name": "Tile", "tag": "Platform", "rotation": [270, 0, 0],
            "components": [
                {"type": "MeshRenderer", "size": [1, 1, 0.2]},
                {"type": "Platform", "meshRenderer": "@"}
            ],
            "children": [{"name": "Centre", "position": [0.25, 0.5, 0]}, {"name": "CoinPoint"}]})"));
    }
};

inline Kit& TheKit() {
    static Kit kit;
    return kit;
}

}  // namespace tf::presentation_test
