// Choosing and replacing the level copy: the counter's entry, random picks after the last
// authored level, restarts, bookkeeping of wins and the order of the level log lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "arena/PlayerStore.h"
#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/GameManagerBase.h"
#include "core/LevelPrefab.h"
#include "core/LevelPrefabManager.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/storage/Prefs.h"
#include "services/AnalyticsManager.h"

namespace tf {
namespace {

// Runs the game manager together with its storage, level and analytics services on ten bare level
// templates, and checks which level copy ends up in the scene and what is stored, logged and
// reported on the way. StartGame already starts the first level, so a test has to set the stored
// counter, and any seed meant for that first pick, before calling it. After that the tests drive
// the manager through wins, losses and restarts and read the outcome from the shared services, the
// configuration and Prefs.
class LevelSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Log::AddSink(capture);
        Prefs::Attach(nullptr);
        // With no counter stored, a test that sets none begins at level 0.
        Prefs::DeleteAll();
        config = new GameConfig();
        // Assets owns the configuration, and config stays usable for as long as the fixture's
        // assets live.
        assets.AddConfig(std::unique_ptr<GameConfig>(config));
        for (int i = 0; i < 10; ++i) {
            std::string name = "level-" + std::to_string(i);
            // The templates differ only in their name, so the name of the created object tells
            // which definition was chosen.
            const Template* t = assets.AddTemplate(
                name, {{"name", name}, {"components", nlohmann::json::array({{{"type", "LevelPrefab"}}})}});
            config->Levels.LevelPrefabs.push_back(t);
        }
        // Set here so that the coins expected after a win do not depend on the default.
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
        // Added last, when the services it works with already exist. A service that is looked up
        // while absent would be created on a holder object of its own.
        return scene.CreateGameObject("Game")->AddComponent<GameManager>();
    }
    std::string CurrentLevelName() {
        LevelPrefabManager* lpm = Singleton<LevelPrefabManager>::Instance();
        // With no level the answer is empty, so a comparison with a level name fails instead of
        // reading through a null reference.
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
    // The ten entries are numbered 0 to 9, so a counter of 12 names none of them and a pick has to
    // be made.
    Prefs::SetInt("HighScoreLevelIndex", 12);
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        RandomSeeds::SetFixedSeed(seed);
        // Each seed gets its own scene and services. The counter in Prefs stays at 12 throughout,
        // because no level is won here.
        Scene scene;
        StartGame(scene);
        int index = config->Levels.CurrentLevelPrefabIndex;
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 10);
        EXPECT_EQ(CurrentLevelName(), "level-" + std::to_string(index));
        seen.insert(index);
    }
    // Twenty even picks out of ten would show about nine different levels on average, so more than
    // three leaves a wide margin.
    EXPECT_GT(seen.size(), 3u);  // not stuck on one entry
}

TEST_F(LevelSequenceTest, RestartReplaysTheDrawnDefinitionWithOneCopy) {
    // The first counter value past the end, since the last authored entry is 9.
    Prefs::SetInt("HighScoreLevelIndex", 10);
    RandomSeeds::SetFixedSeed(7);
    Scene scene;
    GameManager* gm = StartGame(scene);
    std::string drawn = CurrentLevelName();
    LevelPrefab* before = Singleton<LevelPrefab>::Instance();
    // Repeated because a single match could be luck: a restart that drew again would hit the same
    // one of ten levels five times in a row about once in 100,000.
    for (int i = 0; i < 5; ++i) {
        gm->ResetLevel();
        EXPECT_EQ(CurrentLevelName(), drawn);
    }
    EXPECT_EQ(LevelCopies(scene), 1);
    // One copy in total and a different address together mean that the level was built anew and
    // the old copy removed. The old pointer is only compared, never followed.
    EXPECT_NE(Singleton<LevelPrefab>::Instance(), before);
    // The lookup by type and the manager's own reference have to agree, or callers would work on
    // different levels.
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
    // Keeps only the lines that begin with the manager's prefix, so messages of other services
    // cannot disturb the order. The first LevelStarted in the list comes from StartGame.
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
        // The counter is still 0 here while the reports say 1: they number the levels from one. A
        // loss and a restart leave that number as it is.
        EXPECT_EQ(e.currentLevelIndex, 1);
    }
    // One list for all three services, so the order between them is checked too. A restart sends a
    // single report of its own and then the three start reports again.
    EXPECT_EQ(names, (std::vector<std::string>{
                         "GameAnalytics:progression Start", "Facebook:LevelStart", "AppMetrica:level_start",
                         "GameAnalytics:progression Fail", "Facebook:LevelFailed", "AppMetrica:level_finish lose",
                         "Facebook:LevelRestart", "GameAnalytics:progression Start", "Facebook:LevelStart",
                         "AppMetrica:level_start"}));
}

TEST_F(LevelSequenceTest, MissingTemplateLeavesNoLevelAndSaysWhy) {
    Scene scene;
    GameManager* gm = StartGame(scene);
    // Done after StartGame, which has already built level 0, so a copy exists when the failing
    // start begins.
    config->Levels.LevelPrefabs[4] = nullptr;
    StorageManager::Instance()->CurrentLevelIndex(4);
    gm->LevelStarted(false);
    // Zero and not one: the copy of level 0 is gone as well, so the failed start does not leave
    // the previous level in play.
    EXPECT_EQ(LevelCopies(scene), 0);
    EXPECT_TRUE(capture->Contains("no level definition at index 4"));
}

// Sorted many times over from the same list, each half keeps its own entries, every entry of a half
// lands on every place of that half about equally often (as a fair shuffle does, and as neither a
// sort that leaves the list alone nor one that never leaves an entry in place can), and the two
// halves are not moved alike. An odd count puts the extra entry in the second half.
TEST_F(LevelSequenceTest, SortingShufflesEachHalfOnItsOwn) {
    Scene scene;
    GameManager* gm = StartGame(scene);
    // Set after the game has started, so the sorts draw from the same sequence whatever the start
    // consumed.
    RandomSeeds::SetFixedSeed(11);
    const std::vector<const Template*> all = config->Levels.LevelPrefabs;
    for (size_t count : {size_t{10}, size_t{9}}) {
        SCOPED_TRACE(::testing::Message() << count << " levels");
        const std::vector<const Template*> original(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
        // Rounded down: ten levels give 5 and 5, nine give 4 and 5.
        const size_t half = count / 2;
        constexpr int kSorts = 2000;
        // landed[i][p]: how often the entry first at i was found at p.
        std::vector<std::vector<int>> landed(count, std::vector<int>(count, 0));
        int halvesMovedAlike = 0;
        for (int run = 0; run < kSorts; ++run) {
            // Put back before each sort, so that every run is measured from the same order and not
            // from the result of the run before.
            config->Levels.LevelPrefabs = original;
            gm->SortGameConfigLevelList();
            const auto& after = config->Levels.LevelPrefabs;
            ASSERT_EQ(after.size(), count);
            std::vector<size_t> from(count);
            for (size_t p = 0; p < count; ++p) {
                // The templates are distinct objects, so the pointer alone gives the entry's first
                // position.
                auto it = std::find(original.begin(), original.end(), after[p]);
                ASSERT_NE(it, original.end());
                from[p] = static_cast<size_t>(it - original.begin());
                // An entry and its place have to lie on the same side of half. It also guarantees
                // that the subtraction below, done on unsigned numbers, cannot wrap.
                ASSERT_EQ(from[p] < half, p < half) << "entry " << from[p] << " crossed into the other half at " << p;
                ++landed[from[p]][p];
            }
            bool alike = true;
            // Compares the moves relative to each half. With ten levels, entry 2 at place 0 and
            // entry 7 at place 5 count as alike, because 7 - 5 is 2.
            for (size_t p = 0; p < half; ++p) alike = alike && from[half + p] - half == from[p];
            halvesMovedAlike += alike;
        }
        for (size_t i = 0; i < count; ++i) {
            const size_t size = i < half ? half : count - half;
            // A half of five expects 2000 / 5 = 400 landings on each place, give or take 80; a
            // half of four expects 500, give or take 100.
            const double expected = static_cast<double>(kSorts) / static_cast<double>(size);
            const size_t begin = i < half ? 0 : half;
            for (size_t p = begin; p < begin + size; ++p)
                EXPECT_NEAR(landed[i][p], expected, 0.2 * expected) << "entry " << i << " at place " << p;
        }
        // Two independent shuffles of five match about once in 120 sorts.
        if (count == 10) {
            // Independent halves give about 17 matches in 2000 sorts and the limit is 100, while
            // one shuffle used for both halves would give 2000.
            EXPECT_LT(halvesMovedAlike, kSorts / 20);
        }
    }
}

}  // namespace
}  // namespace tf
