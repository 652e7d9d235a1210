// The variant service: the weighted draw, the number kept in the store across restarts, the stored
// variant applied again at every start, and what the level sequence then plays.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "arena/PlayerStore.h"
#include "app/GameComponents.h"
#include "core/ABManager.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/GameManagerBase.h"
#include "core/LevelPrefab.h"
#include "core/LevelPrefabManager.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "services/AnalyticsManager.h"
#include "support/TempDir.h"

namespace tf {
namespace {

// Runs the variant service against a configuration of four bare levels and checks which variant it
// picks, what number it stores and which values it copies into the configuration. Most tests go
// through Start, which puts the configuration back to its authored values, builds a service in a
// scene of its own and runs its start-up step, so that the number in Prefs is what links one start
// to the next. The weights are often 0 and 100, which forces the draw and lets a test name the
// exact result. Prefs, the log sinks and the fixed seed are global, so SetUp and TearDown have to
// put them back around each test.
class ABManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Log::AddSink(capture);
        Prefs::Attach(nullptr);
        // A variant number left by an earlier test would suppress the draw, so the keys go before
        // anything is started.
        Prefs::DeleteAll();
        ResetConfig();
        for (int i = 0; i < 4; ++i) {
            std::string name = "level-" + std::to_string(i);
            levels.push_back(assets.AddTemplate(
                name, {{"name", name}, {"components", nlohmann::json::array({{{"type", "LevelPrefab"}}})}}));
        }
        // ResetConfig ran above while levels was still empty, so the list has to be given again
        // now. Later calls copy the four templates by themselves.
        config->Levels.LevelPrefabs = levels;
    }
    void TearDown() override {
        Log::RemoveSink(capture);
        // A fixed seed outlives the test that set it and would make the draws of later tests
        // depend on the running order.
        RandomSeeds::ClearFixedSeed();
        Prefs::Attach(nullptr);
    }

    // The configuration as authored, as every start of the game finds it.
    void ResetConfig() {
        // The configuration is created once and from then on reset in place. Assets owns it and
        // config only borrows it; adding a new one at each reset would leave several assets of the
        // same type, of which the lookup uses the first.
        if (!config) {
            config = new GameConfig();
            assets.AddConfig(std::unique_ptr<GameConfig>(config));
        }
        config->Levels = LevelSystem();
        config->Levels.LevelPrefabs = levels;
        config->RailsDropSettings = RailsDropSettings();
        config->Other = Other();
        // No variant in these tests has a size of 500, so reading it back shows that nothing was
        // applied. The reward of 10 would not show it, because a variant of size 100 also gets 10.
        config->PiggyBankSettings = {500, 10};
    }
    // A variant that changes every field the service copies, recognisable by its piggy-bank size.
    GameConfigVar* AddVariant(int32_t piggySize) {
        auto v = std::make_unique<GameConfigVar>();
        v->name = "piggy-" + std::to_string(piggySize);
        // The authored list backwards: with four levels every place holds a different level than
        // before, so a list that was not copied cannot pass for one that was.
        v->LevelsVarient.LevelPrefabs = {levels[3], levels[2], levels[1], levels[0]};
        v->LevelsVarient.CurrentLevelPrefabIndex = 1;
        v->RailsDropSettingsVarient.railsDropObjects = {levels[0], levels[1]};
        v->RailsDropSettingsVarient.railsDropIndex = 1;
        // The reward is a tenth of the size in whole numbers, so size 700 gives 70.
        v->PiggyBankSettingsVarient = {piggySize, piggySize / 10};
        v->OtherVarient.enableTheCursor = true;
        v->OtherVarient.cursorAnimCoef = 2.5f;
        // Taken before the move, which empties v. Assets owns the variant from then on, and the
        // pointer serves as its identity in the tests.
        GameConfigVar* raw = v.get();
        assets.AddConfig(std::move(v));
        return raw;
    }
    // The service of one start of the game, with variants on and these weights.
    ABManager* Service(Scene& scene, std::vector<GameConfigVar*> vars, std::vector<int32_t> weights) {
        // The component reads an authored variant list, if there is one, while it is being added.
        // The fields are therefore set afterwards, so that the arguments win. The start-up step is
        // left to the caller.
        ABManager* ab = scene.CreateGameObject("AB")->AddComponent<ABManager>();
        ab->isItEnabled = true;
        ab->gameConfigVars = std::move(vars);
        ab->dropChance = std::move(weights);
        return ab;
    }
    // One start of the game: the configuration as authored, the service's start-up step.
    int32_t Start(std::vector<GameConfigVar*> vars, std::vector<int32_t> weights) {
        ResetConfig();
        // The scene and its service end with this call, so a later start cannot find the number in
        // a surviving service and has to get it from Prefs or from a draw.
        Scene scene;
        ABManager* ab = Service(scene, std::move(vars), std::move(weights));
        ab->ApplyVariantAtStart();
        return ab->gameConfigVarIndex;
    }

    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    Assets assets;
    GameConfig* config = nullptr;
    std::vector<const Template*> levels;
};

TEST_F(ABManagerTest, ThePoolGivesEachVariantAsManySlotsAsItsWeight) {
    GameConfigVar* a = AddVariant(100);
    GameConfigVar* b = AddVariant(200);
    GameConfigVar* c = AddVariant(300);
    // Has to come before the pool is built, so that the shuffle is the same in every run.
    RandomSeeds::SetFixedSeed(5);
    Scene scene;
    ABManager* ab = Service(scene, {a, b, c}, {20, 30, 50});
    ab->InitGameConfigVar();
    std::map<GameConfigVar*, int> owned;
    for (GameConfigVar* slot : ab->allRandomVars) owned[slot]++;
    EXPECT_EQ(owned[a], 20);
    EXPECT_EQ(owned[b], 30);
    EXPECT_EQ(owned[c], 50);
    // The weights add up to 100 and leave no slot unfilled. count is used because indexing the map
    // would insert the missing key.
    EXPECT_EQ(owned.count(nullptr), 0u);
    // Shuffled: the first 20 slots are not all the first variant's.
    int firstInPlace = 0;
    // Each match adds 1. An unshuffled pool would give 20, while a shuffled one gives about 4,
    // since 20 of the 100 slots belong to this variant.
    for (int i = 0; i < 20; ++i) firstInPlace += ab->allRandomVars[i] == a;
    EXPECT_LT(firstInPlace, 20);
}

TEST_F(ABManagerTest, FreshInstallationsSplitByTheWeights) {
    GameConfigVar* a = AddVariant(100);
    GameConfigVar* b = AddVariant(200);
    GameConfigVar* c = AddVariant(300);
    struct Case {
        std::vector<int32_t> weights;
    };
    for (const Case& k : {Case{{100, 0, 0}}, Case{{0, 0, 100}}, Case{{50, 50, 0}}, Case{{20, 30, 50}}}) {
        std::map<int32_t, int> got;
        const int installs = 2000;
        for (int seed = 1; seed <= installs; ++seed) {
            RandomSeeds::SetFixedSeed(static_cast<uint64_t>(seed));
            // Makes each pass a new installation. Without it the second pass would find the number
            // stored by the first, and all 2000 would report the same variant.
            Prefs::DeleteAll();
            got[Start({a, b, c}, k.weights)]++;
        }
        for (int v = 0; v < 3; ++v) {
            double share = 100.0 * got[v] / installs;
            // A weight of 0 or 100 leaves nothing to chance and is compared exactly. For the
            // others 4 points are allowed: at a weight of 50 and 2000 draws the standard deviation
            // is about 1.1 points, so the margin is more than three times that.
            if (k.weights[v] == 0 || k.weights[v] == 100)
                EXPECT_EQ(share, k.weights[v]) << "variant " << v << " of weights " << k.weights[0] << "/"
                                               << k.weights[1] << "/" << k.weights[2];
            else
                EXPECT_NEAR(share, k.weights[v], 4.0) << "variant " << v << " of weights " << k.weights[0] << "/"
                                                      << k.weights[1] << "/" << k.weights[2];
        }
    }
}

TEST_F(ABManagerTest, AFixedSeedDrawsTheSameVariant) {
    std::vector<GameConfigVar*> vars = {AddVariant(100), AddVariant(200), AddVariant(300), AddVariant(400)};
    std::vector<int32_t> weights = {25, 25, 25, 25};
    std::map<int32_t, int> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        RandomSeeds::SetFixedSeed(seed);
        Prefs::DeleteAll();
        int32_t first = Start(vars, weights);
        // Both the seed and the stored number have to be reset. With the number still there the
        // second start would only read it back, and the equality would say nothing about the draw.
        RandomSeeds::SetFixedSeed(seed);
        Prefs::DeleteAll();
        EXPECT_EQ(Start(vars, weights), first) << "seed " << seed;
        seen[first]++;
    }
    // Guards against a draw that ignores the seed, which would pass every comparison above.
    EXPECT_GT(seen.size(), 1u) << "different seeds should not all draw one variant";
}

TEST_F(ABManagerTest, TheFirstStartDrawsAppliesAndStoresTheVariant) {
    GameConfigVar* a = AddVariant(100);
    GameConfigVar* b = AddVariant(700);
    EXPECT_EQ(Start({a, b}, {0, 100}), 1);
    EXPECT_EQ(Prefs::GetInt("GameConfigVariant"), 1);
    EXPECT_EQ(config->PiggyBankSettings.piggyBankSize, 700);
    EXPECT_EQ(config->PiggyBankSettings.coinReward, 70);
    EXPECT_EQ(config->Levels.LevelPrefabs, b->LevelsVarient.LevelPrefabs);
    EXPECT_EQ(config->Levels.CurrentLevelPrefabIndex, 1);
    EXPECT_EQ(config->RailsDropSettings.railsDropObjects, b->RailsDropSettingsVarient.railsDropObjects);
    EXPECT_EQ(config->RailsDropSettings.railsDropIndex, 1);
    EXPECT_TRUE(config->Other.enableTheCursor);
    EXPECT_FLOAT_EQ(config->Other.cursorAnimCoef, 2.5f);
    // Nothing the variant does not carry is touched.
    EXPECT_EQ(config->Other.DefaultCoinsPerLevel, Other().DefaultCoinsPerLevel);
    EXPECT_TRUE(capture->Contains("ABManager - variant 1 (piggy-700) applied"));
}

// Each player is drawn once: whatever the weights say later, a stored variant (0 included) stays.
TEST_F(ABManagerTest, TheStoredVariantSurvivesRestartsOfTheStore) {
    testing::TempDir dir;
    GameConfigVar* a = AddVariant(100);
    GameConfigVar* b = AddVariant(200);
    struct Case {
        std::vector<int32_t> firstWeights, laterWeights;
        int32_t kept;
    };
    // The later weights would force the opposite variant, so a second draw shows at once. The
    // second case keeps 0, which must count as a stored choice and not as an absent one.
    for (const Case& k : {Case{{0, 100}, {100, 0}, 1}, Case{{100, 0}, {0, 100}, 0}}) {
        std::error_code ec;
        // Both cases share one directory. Without this the second case would start with the 1
        // stored by the first.
        std::filesystem::remove_all(dir.Path() / "data", ec);
        for (int start = 0; start < 3; ++start) {
            std::string error;
            // Opened anew in each pass, so the number has to come back from the directory and not
            // from memory.
            auto store = KeyValueStore::Open(dir.Path() / "data", &error);
            ASSERT_TRUE(store) << error;
            Prefs::Attach(store.get());
            int32_t got = Start({a, b}, start == 0 ? k.firstWeights : k.laterWeights);
            EXPECT_EQ(got, k.kept) << "start " << start;
            EXPECT_EQ(config->PiggyBankSettings.piggyBankSize, k.kept == 0 ? 100 : 200) << "start " << start;
            // Prefs was given a bare pointer, and the store is destroyed at the end of this pass,
            // so it is detached first.
            Prefs::Attach(nullptr);
        }
        std::string error;
        auto store = KeyValueStore::Open(dir.Path() / "data", &error);
        ASSERT_TRUE(store) << error;
        // Read from the store itself, without Prefs in between, which shows under which key the
        // number was saved.
        EXPECT_EQ(store->GetInt("GameConfigVariant"), k.kept);
    }
}

TEST_F(ABManagerTest, AStoredVariantIsAppliedAgainWithoutADraw) {
    std::vector<GameConfigVar*> vars = {AddVariant(100), AddVariant(200), AddVariant(300)};
    Prefs::SetInt("GameConfigVariant", 2);
    ResetConfig();
    Scene scene;
    // Weights that could never give variant 2: only the store can.
    ABManager* ab = Service(scene, vars, {50, 50, 0});
    EXPECT_FALSE(ab->NeedToOverwrite());
    ab->ApplyVariantAtStart();
    EXPECT_EQ(ab->gameConfigVarIndex, 2);
    EXPECT_EQ(ab->GameConfigIndex(), 2);
    EXPECT_EQ(config->PiggyBankSettings.piggyBankSize, 300);
    EXPECT_EQ(Prefs::GetInt("GameConfigVariant"), 2);
    // Holds for an empty pool as well as for one with empty slots; a slot filled by a draw would
    // fail it.
    for (GameConfigVar* slot : ab->allRandomVars) EXPECT_EQ(slot, nullptr) << "no pool is dealt without a draw";
}

TEST_F(ABManagerTest, AStoredNumberThatNamesNoVariantIsDrawnAgain) {
    std::vector<GameConfigVar*> vars = {AddVariant(100), AddVariant(200)};
    // The valid numbers are 0 and 1, so 2 is the first one past the end, 17 lies far beyond and -1
    // lies below. The log is not cleared between passes, but each message carries its own stored
    // number.
    for (int32_t stored : {2, 17, -1}) {
        Prefs::SetInt("GameConfigVariant", stored);
        EXPECT_EQ(Start(vars, {0, 100}), 1) << "stored " << stored;
        EXPECT_EQ(Prefs::GetInt("GameConfigVariant"), 1);
        EXPECT_TRUE(capture->Contains(LogLevel::Warning, "ABManager - the stored variant " + std::to_string(stored) +
                                                             " is not one of the 2 variants; drawing again"));
    }
}

TEST_F(ABManagerTest, VariantsOffApplyNothingAndKeepTheAuthoredNumber) {
    GameConfigVar* a = AddVariant(100);
    Prefs::SetInt("GameConfigVariant", 0);
    ResetConfig();
    Scene scene;
    ABManager* ab = Service(scene, {a}, {100});
    ab->isItEnabled = false;
    // The list has a single variant, so 3 can come neither from a draw nor from the stored 0. It
    // stays only if the service leaves the field alone.
    ab->gameConfigVarIndex = 3;
    ab->ApplyVariantAtStart();
    EXPECT_EQ(ab->gameConfigVarIndex, 3);
    EXPECT_EQ(config->PiggyBankSettings.piggyBankSize, 500);
    EXPECT_EQ(config->Levels.LevelPrefabs, levels);
}

TEST_F(ABManagerTest, ClearingTheStoredNumberBringsANewDraw) {
    GameConfigVar* a = AddVariant(100);
    GameConfigVar* b = AddVariant(200);
    EXPECT_EQ(Start({a, b}, {0, 100}), 1);
    Scene scene;
    ABManager* ab = Service(scene, {a, b}, {100, 0});
    ab->ClearGameConfigSavedIndex();
    EXPECT_FALSE(Prefs::HasKey("GameConfigVariant"));
    EXPECT_EQ(ab->gameConfigVarIndex, 0);
    EXPECT_TRUE(ab->NeedToOverwrite());
    // The weights now force variant 0. Had the old number survived, this start would have answered
    // 1.
    EXPECT_EQ(Start({a, b}, {100, 0}), 0);
}

TEST_F(ABManagerTest, AVariantListedTwiceIsReportedAtItsLastPosition) {
    GameConfigVar* a = AddVariant(100);
    GameConfigVar* b = AddVariant(200);
    // All the weight is on position 0, yet the answer is 2. The pool holds variant pointers and
    // not positions, so both entries of the same variant look alike in it.
    EXPECT_EQ(Start({a, b, a}, {100, 0, 0}), 2);
}

TEST_F(ABManagerTest, TheServiceTakesTheAuthoredListWhenItWakes) {
    auto list = std::make_unique<GameConfigVarList>();
    list->isItEnabled = true;
    list->gameConfigVarIndex = 1;
    list->variants = {AddVariant(100), AddVariant(200)};
    list->gameConfigVars = {"a", "b"};
    list->dropChance = {30, 70};
    GameConfigVarList* raw = list.get();
    assets.AddConfig(std::move(list));
    Scene scene;
    // The list has to be in the assets before this line, because adding the component is what
    // reads it; no start-up step is called here.
    ABManager* ab = scene.CreateGameObject("AB")->AddComponent<ABManager>();
    EXPECT_TRUE(ab->isItEnabled);
    EXPECT_EQ(ab->gameConfigVarIndex, 1);
    // The service's list is filled from the variant pointers, not from the names that the asset
    // keeps in its own gameConfigVars.
    EXPECT_EQ(ab->gameConfigVars, raw->variants);
    EXPECT_EQ(ab->dropChance, raw->dropChance);
}

// The level sequence's start applies the variant before it chooses the first level.
TEST_F(ABManagerTest, TheFirstLevelComesFromTheVariantsList) {
    GameConfigVar* a = AddVariant(100);
    GameConfigVar* b = AddVariant(200);
    ResetConfig();
    Scene scene;
    GameObject* services = scene.CreateGameObject("Services");
    services->AddComponent<StorageManager>();
    services->AddComponent<LevelPrefabManager>();
    services->AddComponent<AnalyticsManager>();
    // Has to stand before the GameManager is added, since adding that one already starts the first
    // level and so needs the service with its variants and weights in place.
    Service(scene, {a, b}, {0, 100});
    scene.CreateGameObject("Player")->AddComponent<PlayerStore>();
    scene.CreateGameObject("Game")->AddComponent<GameManager>();
    EXPECT_EQ(config->Levels.LevelPrefabs, b->LevelsVarient.LevelPrefabs);
    LevelPrefabManager* lpm = Singleton<LevelPrefabManager>::Instance();
    ASSERT_TRUE(lpm->CurrentLevelPrefab);
    // The counter is 0 after the wipe, and entry 0 of the reversed list is level-3. The authored
    // list would have given level-0, and the variant's own index of 1 would have given level-2, so
    // the counter decides.
    EXPECT_EQ(lpm->CurrentLevelPrefab->GetGameObject()->name, "level-3");
    EXPECT_EQ(Singleton<ABManager>::Instance()->gameConfigVarIndex, 1);
}

}  // namespace
}  // namespace tf
