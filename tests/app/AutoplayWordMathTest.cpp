// The bot plays the word and sum levels through the game binary: played to win it spells the
// word (or stands on the answer) and the level logs "Finish"; played to lose it never does.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/storage/KeyValueStore.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// The level's position in the authored sequence, which is what the stored level counter holds.
int LevelIndex(const std::string& name) {
    std::ifstream in(fs::path(testing::ContentDir()) / "config" / "GameConfig.json");
    nlohmann::json config = nlohmann::json::parse(in);
    const auto& levels = config["Levels"]["LevelPrefabs"];
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == name) return static_cast<int>(i);
    return -1;
}

class AutoplayWordMathTest : public ::testing::TestWithParam<std::tuple<const char*, bool>> {};

TEST_P(AutoplayWordMathTest, BotReachesTheOutcomeItPlaysFor) {
    auto [name, win] = GetParam();
    const int index = LevelIndex(name);
    ASSERT_GE(index, 0) << name << " is not in the level sequence";
    testing::TempDir dir;
    fs::path data = dir.Path() / "data", log = dir.Path() / "game.log";
    {
        auto store = KeyValueStore::Open(data, nullptr);
        ASSERT_TRUE(store);
        store->SetInt("HighScoreLevelIndex", index);
        store->SetInt("GameConfigVariant", 0);  // the authored level order, which the index is read from
    }
    // The longest level runs 25 s; the frames cover it, the ending and the result check.
    testing::RunResult r = testing::RunGameBinary({"--headless", "--seed", "1", "--autoplay", win ? "win" : "lose",
                                                   "--frames", "2400", "--data-dir", data.string(), "--log",
                                                   log.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    std::string text = testing::FirstLevelLog(testing::ReadFile(log));
    EXPECT_EQ(text.find("Finish") != std::string::npos, win) << text;
    EXPECT_EQ(text.find("GameManager - GameOver") != std::string::npos, !win) << text;
}

INSTANTIATE_TEST_SUITE_P(WordAndSumLevels, AutoplayWordMathTest,
                         ::testing::Combine(::testing::Values("08-word-cat", "09-sum-squares", "11-word-sun-hexagons",
                                                              "12-sum-hexagons", "13-word-dog-triangles",
                                                              "14-sum-triangles", "15-word-fish-squares",
                                                              "16-sum-big-squares"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             std::string n = std::get<0>(info.param);
                             for (char& c : n)
                                 if (c == '-') c = '_';
                             return n + (std::get<1>(info.param) ? "_win" : "_lose");
                         });

}  // namespace
}  // namespace tf
