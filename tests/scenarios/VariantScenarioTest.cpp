// The shipped variants switched on, in the whole game: the first start draws a variant and keeps
// it, later starts play it again, and what the player sees is the variant's.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "app/Game.h"
#include "core/ABManager.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/LevelPrefabManager.h"
#include "core/Singleton.h"
#include "economy/PiggyBank.h"
#include "platform/storage/KeyValueStore.h"
#include "support/TempDir.h"

namespace tf::testing {
namespace {

namespace fs = std::filesystem;

// The repository's content with variants on, in a folder of its own.
fs::path ContentWithVariantsOn(const TempDir& dir) {
    fs::path content = dir.Path() / "content";
    fs::copy(TILEFALL_CONTENT_DIR, content, fs::copy_options::recursive);
    nlohmann::json list;
    std::ifstream(content / "config" / "variants.json") >> list;
    list["isItEnabled"] = true;
    std::ofstream(content / "config" / "variants.json") << list.dump(2);
    return content;
}

struct Start {
    int32_t variant;
    int32_t piggyBankSize;
    std::string firstLevel;
};

Start StartGame(const fs::path& content, const fs::path& data, uint64_t seed) {
    Options o;
    o.headless = true;
    o.seed = seed;
    o.contentDir = content.string();
    o.dataDir = data.string();
    Game game;
    std::string error;
    EXPECT_EQ(game.Init(o, error), kExitOk) << error;
    for (int i = 0; i < 3; ++i) game.Frame(1 / 60.f);
    LevelPrefabManager* lpm = Singleton<LevelPrefabManager>::Instance();
    return {Singleton<ABManager>::Instance()->gameConfigVarIndex, PiggyBank::Instance()->bankSize,
            lpm->CurrentLevelPrefab ? lpm->CurrentLevelPrefab->GetGameObject()->name : ""};
}

TEST(VariantScenarioTest, TheDrawnVariantIsKeptAndPlayedAtEveryStart) {
    TempDir dir;
    const fs::path content = ContentWithVariantsOn(dir);
    // The shipped variants as the game sees them: piggy-bank size and the second level's name.
    const std::map<int32_t, std::pair<int32_t, std::string>> shown = {
        {0, {500, "02-blue-hexagons"}}, {1, {300, "02-blue-hexagons"}}, {2, {500, "08-word-cat"}}};
    std::set<int32_t> drawn;
    for (uint64_t seed = 1; seed <= 8; ++seed) {
        const fs::path data = dir.Path() / ("data-" + std::to_string(seed));
        // A player past the first level, so the second entry of the variant's list is played.
        {
            auto store = KeyValueStore::Open(data, nullptr);
            ASSERT_TRUE(store);
            store->SetInt("HighScoreLevelIndex", 1);
        }
        Start first = StartGame(content, data, seed);
        drawn.insert(first.variant);
        ASSERT_TRUE(shown.count(first.variant)) << "seed " << seed;
        EXPECT_EQ(first.piggyBankSize, shown.at(first.variant).first) << "seed " << seed;
        EXPECT_EQ(first.firstLevel, shown.at(first.variant).second) << "seed " << seed;
        for (uint64_t later : {seed + 100, seed + 200}) {
            Start again = StartGame(content, data, later);
            EXPECT_EQ(again.variant, first.variant) << "seed " << seed << ", restarted with seed " << later;
            EXPECT_EQ(again.piggyBankSize, first.piggyBankSize);
            EXPECT_EQ(again.firstLevel, first.firstLevel);
        }
        auto store = KeyValueStore::Open(data, nullptr);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("GameConfigVariant"), first.variant);
    }
    EXPECT_GT(drawn.size(), 1u) << "eight players should not all share one variant";
}

}  // namespace
}  // namespace tf::testing
