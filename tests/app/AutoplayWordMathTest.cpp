// The bot plays the word and sum levels of the shipped content: played to win it spells the word
// itself (or stands on the answer when the countdown ends) and the level ends in a win; played to
// lose it does neither and the level is lost. Surviving on a computer runner's last tile, or on a
// tile that happened to stay, does not count as spelling or as finding the answer.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "arena/Platform.h"
#include "arena/PlatformLetterCounter.h"
#include "characters/PlayerControl.h"
#include "core/LevelPrefab.h"
#include "core/Timer.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"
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

// What the first level of a bot's run came to, seen from inside the game.
struct FirstLevel {
    bool started = false;
    bool won = false;
    bool lost = false;
    LvlType kind = LvlType::ColorTask;
    // Word: the player's own counter reached the last letter and sent the runner to its tile.
    bool playerSpelt = false;
    // Sum: when the countdown stopped, the tile under the runner showed the answer.
    bool countdownEnded = false;
    bool onAnswerAtTheEnd = false;
};

class AutoplayWordMathTest : public ::testing::TestWithParam<std::tuple<const char*, bool>> {
protected:
    void SetUp() override { Log::AddSink(capture); }
    void TearDown() override {
        Log::RemoveSink(capture);
        RandomSeeds::ClearFixedSeed();  // set by the run's --seed
    }

    // Plays the stored level `index` with the bot until the level is decided (at most 40 s).
    FirstLevel Play(int index, bool win) {
        {
            auto store = KeyValueStore::Open(dir.Path() / "data", nullptr);
            EXPECT_TRUE(store);
            if (!store) return {};
            store->SetInt("HighScoreLevelIndex", index);
            store->SetInt("GameConfigVariant", 0);  // the authored level order, which the index is read from
        }
        Options o;
        o.headless = true;
        o.seed = 1;
        o.dataDir = (dir.Path() / "data").string();
        o.autoplay = win ? "win" : "lose";
        std::string error;
        EXPECT_EQ(game.Init(o, error), kExitOk) << error;
        Scene& scene = game.GetScene();

        FirstLevel seen;
        LevelPrefab* first = nullptr;
        // The numbers leave the tiles as the countdown ends, so the tile is read each frame before.
        bool onAnswer = false;
        for (int frame = 0; frame < 2400; ++frame) {
            Timer* timer = scene.FindObjectOfType<Timer>();
            const bool counting = timer && timer->isTimerActive;
            if (PlayerControl* player = scene.FindObjectOfType<PlayerControl>(); counting && player && first) {
                const Platform* under = player->IdentifyPlatform();
                onAnswer = under && under->CompareTextContent(first->correctMathAnswer);
            }
            game.Frame(1 / 60.f);
            LevelPrefab* level = scene.FindObjectOfType<LevelPrefab>();
            if (!first) first = level;
            if (!level || level != first) break;  // only the first level counts
            seen.started = true;
            seen.kind = level->lvlType;
            PlayerControl* player = scene.FindObjectOfType<PlayerControl>();
            if (!player) continue;
            if (player->isPlayerProceedToFinalPlatform) {
                const PlatformLetterCounter* counter = scene.FindObjectOfType<PlatformLetterCounter>();
                seen.playerSpelt = counter && !counter->wordsLetters.empty() &&
                                   static_cast<size_t>(counter->letterIndex) + 1 == counter->wordsLetters.size();
            }
            timer = scene.FindObjectOfType<Timer>();
            if (counting && timer && !timer->isTimerActive && !seen.countdownEnded) {
                seen.countdownEnded = true;
                seen.onAnswerAtTheEnd = onAnswer;
            }
            seen.won = capture->Count("Finish") > 0;
            seen.lost = capture->Count("GameManager - GameOver") > 0;
            if (seen.won || seen.lost) break;
        }
        return seen;
    }

    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    testing::TempDir dir;
    Game game;
};

TEST_P(AutoplayWordMathTest, BotReachesTheOutcomeItPlaysForByTheTask) {
    auto [name, win] = GetParam();
    const int index = LevelIndex(name);
    ASSERT_GE(index, 0) << name << " is not in the level sequence";
    const FirstLevel seen = Play(index, win);
    ASSERT_TRUE(seen.started);
    ASSERT_TRUE(seen.won || seen.lost) << name << ": the level was not decided";
    EXPECT_EQ(seen.won, win);
    EXPECT_EQ(seen.lost, !win);
    if (seen.kind == LvlType::WordTask) {
        EXPECT_EQ(seen.playerSpelt, win) << (win ? "won without spelling the word" : "spelt the word");
    } else {
        ASSERT_EQ(seen.kind, LvlType::MathematicalTask) << name;
        ASSERT_TRUE(seen.countdownEnded) << name << ": the countdown never ran out";
        EXPECT_EQ(seen.onAnswerAtTheEnd, win) << (win ? "not on the answer when the time ran out"
                                                      : "stood on the answer");
    }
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
