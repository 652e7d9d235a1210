// The whole game built from the repository's content, headless with a fixed seed, with its level
// list replaced by one level made for the scenario.
#pragma once

#include <gtest/gtest.h>

#include <functional>

#include "app/Game.h"
#include "arena/Platform.h"
#include "characters/PlayerControl.h"
#include "core/FirstStartManager.h"
#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "core/Timer.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "support/TempDir.h"

namespace tf::testing {

class ScenarioGame {
public:
    explicit ScenarioGame(uint64_t seed = 1) {
        Log::AddSink(capture);
        Options o;
        o.headless = true;
        o.seed = seed;
        o.dataDir = (dir.Path() / "data").string();
        std::string error;
        int code = game.Init(o, error);
        EXPECT_EQ(code, kExitOk) << error;
    }
    ~ScenarioGame() { Log::RemoveSink(capture); }

    // Plays `level` (a level template) as the next level, without the first-start touch gate.
    void Play(const nlohmann::json& level) {
        const Template* t = game.GetAssets().AddTemplate(level.value("name", std::string("scenario")), level);
        GameConfig::Instance()->Levels.LevelPrefabs = {t};
        Singleton<FirstStartManager>::Instance()->isItFirstStart = false;
        StorageManager::Instance()->CurrentLevelIndex(0);
        Singleton<GameManagerBase>::Instance()->LevelStarted(false);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) game.Frame(1 / 60.f);
    }
    // Runs frames until `done` holds or `maxSeconds` of game time pass; returns whether it held.
    bool RunUntil(const std::function<bool()>& done, float maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds * 60); ++i) {
            if (done()) return true;
            game.Frame(1 / 60.f);
        }
        return done();
    }
    bool TaskRunning() { return Singleton<Timer>::Instance()->isTimerActive; }
    LevelPrefab& Level() { return *Singleton<LevelPrefab>::Instance(); }
    LevelManager& Controller() { return *Singleton<LevelManager>::Instance(); }
    PlayerControl& Player() { return *Singleton<PlayerControl>::Instance(); }
    Scene& GetScene() { return game.GetScene(); }

    // Puts the runner (root and body) over a tile, as if it had run there.
    void StandOn(Platform& tile) {
        Vector3 p = tile.GetTransform().GetPosition();
        PlayerControl& player = Player();
        player.GetTransform().SetPosition({p.x, p.y + 0.12f, p.z});
        if (player.playerRb) player.playerRb->SetVelocity({0, 0, 0});
    }
    std::vector<Platform*> TilesOf(const std::string& material) {
        std::vector<Platform*> out;
        Material* m = game.GetAssets().FindMaterial(material);
        for (auto& ref : Level().platformsInf)
            if (ref && ref->platformMaterial == m) out.push_back(ref.Get());
        return out;
    }
    int LogCount(const std::string& exact) { return capture->Count(exact); }
    bool LogHas(const std::string& part) { return capture->Contains(part); }

    TempDir dir;
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    Game game;
};

// A small colour level on a square grid around the runner's start.
inline nlohmann::json ColourLevel(int columns, int rows, std::vector<std::string> materials, std::vector<int> counts,
                                  const std::string& aim, float seconds = 2, int lvlType = 0) {
    nlohmann::json prefab = {{"type", "LevelPrefab"},      {"lvlType", lvlType},     {"secondsForTask", seconds},
                             {"minutesForTask", 0},        {"aimMaterial", aim},     {"taskSprite", "tile-square"},
                             {"taskDescription", "test"}};
    if (lvlType == 2) {
        prefab["playerMaterial"] = aim;
        prefab["playerTrail"] = "TrailGreen";
    }
    return {{"name", "scenario"},
            {"components",
             {prefab,
              {{"type", "LevelManager"}},
              {{"type", "Timer"}},
              {{"type", "PlatformColorChanger"}, {"lvlMaterials", materials}, {"platformQuantity", counts}}}},
            {"children",
             {{{"name", "Floor"},
               {"components",
                {{{"type", "FloorGenerator"},
                  {"Type", 0},
                  {"PlatformPrefab", "TileSquare"},
                  {"StartPosition", {-(columns - 1) * 1.05f / 2, 0, -(rows - 1) * 1.05f / 2}},
                  {"Dimensions", {columns, rows}},
                  {"Offset", {1.05f, 1.05f}}}}}}}}};
}

// Adds `runners` computer runners to a level made by ColourLevel: their AI (path lengths, the chance
// in percent of choosing a right tile), names, colours and trails.
inline void AddRunners(nlohmann::json& level, int runners, int chance, int minPathPoints, int maxPathPoints) {
    level["components"].push_back({{"type", "SettingsAI"},
                                   {"minPathPoints", minPathPoints},
                                   {"maxPathPoints", maxPathPoints},
                                   {"levelTypeAI", 0},
                                   {"correctPlatformPercentChance", chance}});
    level["components"].push_back({{"type", "EnemyAI"}});
    level["components"].push_back({{"type", "RandomNameAndCountryPicker"}, {"countries", {"flag-france", "flag-japan"}}});
    level["components"].push_back({{"type", "EnemyGenerator"},
                                   {"enemyPrefab", "EnemyRunner"},
                                   {"enemyMaterials", {"EnemyRed", "EnemyBlue"}},
                                   {"platformMaterialsOnLvl", nlohmann::json::array()},
                                   {"enemyQuantity", runners},
                                   {"trays", {"TrailEnemyRed", "TrailEnemyBlue"}}});
}

}  // namespace tf::testing
