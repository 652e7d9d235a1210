// Choosing and replacing the level copy: the counter's entry, random picks after the last
// authored level, restarts, bookkeeping of wins and the order of the level log lines.
#include <gtest/gtest.h>

#include <set>

#include "arena/PlayerStore.h"
#include "core/GameComponents.h"
#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/storage/Prefs.h"
#include "services/AnalyticsManager.h"

namespace tf {
namespace {

class LevelSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Log::AddSink(capture);
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        config = new GameConfig();
        assets.AddConfig(std::unique_ptr<GameConfig>(config));
        for (int i = 0; i < 10; ++i) {
            std::string name = "level-" + std::to_string(i);
            const Template* t = assets.AddTemplate(
                name, {{"name", name}, {"components", nlohmann::json::array({{{"type", "LevelPrefab"}}})}});
            config->Levels.LevelPrefabs.push_back(t);
        }
        config->Other.DefaultCoinsPerLevel = 50;
    }
    void TearDown() override {
        Log::RemoveSink(capture);
        RandomSeeds::ClearFixedSeed();
    }

    // Builds the long-lived services; the manager's creation step starts the first level.
    GameManager* StartGame(Scene& scene) {
        GameObject* services = scene.CreateGameObject("Services");
        services->AddComponent<StorageManager>();
        services->AddComponent<LevelPrefabManager>();
        services->AddComponent<AnalyticsManager>();
        scene.CreateGameObject("Player")->AddComponent<PlayerStore>();
        return scene.CreateGameObject("Game")->AddComponent<GameManager>();
    }
    std::string CurrentLevelName() {
        LevelPrefabManager* lpm = Singleton<LevelPrefabManager>::Instance();
        return lpm->CurrentLevelPrefab ? lpm->CurrentLevelPrefab->GetGameObject()->name : "";
    }
    int LevelCopies(Scene& scene) { return static_cast<int>(scene.FindObjectsOfType<LevelPrefab>().size()); }

    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    Assets assets;
    GameConfig* config = nullptr;
};

TEST_F(LevelSequenceTest, StoredCounterPicksItsDefinition) {
    Prefs::SetInt("HighScoreLevelIndex", 3);
    Scene scene;
    StartGame(scene);
    EXPECT_EQ(config->Levels.CurrentLevelPrefabIndex, 3);
    EXPECT_EQ(CurrentLevelName(), "level-3");
    EXPECT_EQ(StorageManager::Instance()->CurrentLevelIndex(), 3);
    EXPECT_EQ(LevelCopies(scene), 1);
}

TEST_F(LevelSequenceTest, AfterTheLastAuthoredLevelEachLevelIsARandomDefinition) {
    Prefs::SetInt("HighScoreLevelIndex", 12);
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        RandomSeeds::SetFixedSeed(seed);
        Scene scene;
        StartGame(scene);
        int index = config->Levels.CurrentLevelPrefabIndex;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 10);
        EXPECT_EQ(CurrentLevelName(), "level-" + std::to_string(index));
        seen.insert(index);
    }
    EXPECT_GT(seen.size(), 3u);  // not stuck on one entry
}

TEST_F(LevelSequenceTest, RestartReplaysTheDrawnDefinitionWithOneCopy) {
    Prefs::SetInt("HighScoreLevelIndex", 10);
    RandomSeeds::SetFixedSeed(7);
    Scene scene;
    GameManager* gm = StartGame(scene);
    std::string drawn = CurrentLevelName();
    LevelPrefab* before = Singleton<LevelPrefab>::Instance();
    for (int i = 0; i < 5; ++i) {
        gm->ResetLevel();
        EXPECT_EQ(CurrentLevelName(), drawn);
    }
    EXPECT_EQ(LevelCopies(scene), 1);
    EXPECT_NE(Singleton<LevelPrefab>::Instance(), before);
    EXPECT_EQ(Singleton<LevelPrefab>::Instance(), Singleton<LevelPrefabManager>::Instance()->CurrentLevelPrefab.Get());
    EXPECT_EQ(capture->Count("GameManager - LevelResetted"), 5);
}

TEST_F(LevelSequenceTest, WinAdvancesTheCounterAndTheLogFollowsTheRoad) {
    Scene scene;
    GameManager* gm = StartGame(scene);
    gm->LevelCompleted();
    gm->LevelStarted(false);
    EXPECT_EQ(StorageManager::Instance()->CurrentLevelIndex(), 1);
    EXPECT_EQ(Prefs::GetInt("HighScoreLevelIndex"), 1);
    EXPECT_EQ(CurrentLevelName(), "level-1");
    EXPECT_EQ(Singleton<PlayerStore>::Instance()->collectedCoins, 50);
    std::vector<std::string> lines;
    for (const auto& e : capture->Entries())
        if (e.message.rfind("GameManager - ", 0) == 0) lines.push_back(e.message);
    EXPECT_EQ(lines, (std::vector<std::string>{"GameManager - LevelStarted", "GameManager - LevelCompleted",
                                               "GameManager - LevelStarted"}));
}

TEST_F(LevelSequenceTest, LossAndRestartLeaveTheCounter) {
    Prefs::SetInt("HighScoreLevelIndex", 2);
    Scene scene;
    GameManager* gm = StartGame(scene);
    gm->GameOver();
    gm->ResetLevel();
    EXPECT_EQ(StorageManager::Instance()->CurrentLevelIndex(), 2);
    EXPECT_EQ(Prefs::GetInt("HighScoreLevelIndex"), 2);
    EXPECT_EQ(CurrentLevelName(), "level-2");
}

TEST_F(LevelSequenceTest, LevelReportsGoOutInTheirOrderWithTheLevelNumber) {
    Scene scene;
    GameManager* gm = StartGame(scene);
    gm->GameOver();
    gm->ResetLevel();
    auto& sent = Singleton<AnalyticsManager>::Instance()->sentEvents;
    std::vector<std::string> names;
    for (const auto& e : sent) {
        names.push_back(e.service + ":" + e.event);
        EXPECT_EQ(e.currentLevelIndex, 1);
    }
    EXPECT_EQ(names, (std::vector<std::string>{
                         "GameAnalytics:progression Start", "Facebook:LevelStart", "AppMetrica:level_start",
                         "GameAnalytics:progression Fail", "Facebook:LevelFailed", "AppMetrica:level_finish lose",
                         "Facebook:LevelRestart", "GameAnalytics:progression Start", "Facebook:LevelStart",
                         "AppMetrica:level_start"}));
}

TEST_F(LevelSequenceTest, MissingTemplateLeavesNoLevelAndSaysWhy) {
    Scene scene;
    GameManager* gm = StartGame(scene);
    config->Levels.LevelPrefabs[4] = nullptr;
    StorageManager::Instance()->CurrentLevelIndex(4);
    gm->LevelStarted(false);
    EXPECT_EQ(LevelCopies(scene), 0);
    EXPECT_TRUE(capture->Contains("no level definition at index 4"));
}

TEST_F(LevelSequenceTest, SortingShufflesEachHalfOnItsOwn) {
    Scene scene;
    GameManager* gm = StartGame(scene);
    std::vector<const Template*> before = config->Levels.LevelPrefabs;
    gm->SortGameConfigLevelList();
    const auto& after = config->Levels.LevelPrefabs;
    std::set<const Template*> firstBefore(before.begin(), before.begin() + 5), firstAfter(after.begin(), after.begin() + 5);
    std::set<const Template*> secondBefore(before.begin() + 5, before.end()), secondAfter(after.begin() + 5, after.end());
    EXPECT_EQ(firstBefore, firstAfter);
    EXPECT_EQ(secondBefore, secondAfter);
}

}  // namespace
}  // namespace tf
