// The whole game's sounds, headless: a level lost into the water is heard as the countdown's ticks,
// the tiles dissolving, a splash and the loss sting over the level music; with effects switched off
// in the store the same run plays no effect at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameRun.h"
#include "ScenarioGame.h"
#include "platform/audio/AudioService.h"
#include "presentation/SoundManager.h"

namespace tf::testing {
namespace {

constexpr int64_t kNow = 1798761600;  // 2027-01-01 00:00:00 UTC

std::vector<std::string> Effects() {
    std::vector<std::string> out;
    for (const auto& p : AudioService::Current()->Played())
        if (!p.music) out.push_back(p.name);
    return out;
}

bool Heard(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Plays the first level with the bot steering to a wrong tile until the loss screen's sting;
// returns the frame it was asked for.
long LoseFirstLevel(GameRun& run) {
    for (int second = 0; second < 60; ++second) {
        for (const auto& p : AudioService::Current()->Played())
            if (p.name == "lose") return p.frame;
        run.Frames(60);
    }
    return -1;
}

TEST(SoundScenario, ALostLevelSoundsItsCountdownItsSplashAndItsSting) {
    TempDir dir;
    GameRun run(dir.Str(), kNow, "lose");
    ASSERT_GT(LoseFirstLevel(run), 0) << "the loss sting never played";
    std::vector<std::string> heard = Effects();
    for (const char* name : {"tick", "dissolve", "splash", "lose", "step"}) EXPECT_TRUE(Heard(heard, name)) << name;
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "tick"), 3);
    EXPECT_FALSE(Heard(heard, "win"));
    // The splash comes before the sting, and the dissolving before the splash.
    auto at = [&](const char* name) { return std::find(heard.begin(), heard.end(), name) - heard.begin(); };
    EXPECT_LT(at("dissolve"), at("splash"));
    EXPECT_LT(at("splash"), at("lose"));
    // The game opened on the menu's music, and the level was played to its own.
    std::vector<std::string> music;
    for (const auto& p : AudioService::Current()->Played())
        if (p.music) music.push_back(p.name);
    ASSERT_FALSE(music.empty());
    EXPECT_EQ(music.front(), "music-menu");
    EXPECT_EQ(music.back(), "music-play");
}

TEST(SoundScenario, WithEffectsSwitchedOffTheSameRunPlaysNoEffect) {
    long lostAt = -1;
    {
        TempDir dir;
        GameRun heard(dir.Str(), kNow, "lose");
        lostAt = LoseFirstLevel(heard);
    }
    ASSERT_GT(lostAt, 0);
    TempDir dir;
    KeyValueStore::Open(dir.Path(), nullptr)->SetInt(SoundManager::SOUND_EFFECTS_KEY, 0);
    GameRun muted(dir.Str(), kNow, "lose");
    // The same seed and bot: the level is lost at the same frame, this time in silence.
    muted.Frames(static_cast<int>(lostAt) + 120);
    EXPECT_EQ(Effects(), std::vector<std::string>{});
    EXPECT_EQ(AudioService::Current()->MusicName(), "music-play");  // music is its own setting
}

TEST(SoundScenario, TheWheelTicksAsItTurnsAndRingsWhereItStopsAndAChestCreaksOpen) {
    TempDir dir;
    GameRun run(dir.Str(), kNow);
    run.Click("FortuneButton");
    EXPECT_EQ(Effects(), std::vector<std::string>{"button"}) << "every button press clicks";
    run.Frames(120);
    AudioService::Current()->ClearPlayed();
    run.Click("WheelSpin");
    for (int i = 0; i < 20 && !run.Offered("WheelClose"); ++i) run.Frames(60);
    std::vector<std::string> heard = Effects();
    const auto ticks = std::count(heard.begin(), heard.end(), "wheel-tick");
    EXPECT_GE(ticks, 8) << "four turns and more pass many pegs";
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "wheel-stop"), 1);
    EXPECT_EQ(heard.back(), "wheel-stop");
    run.Click("WheelClose");

    run.Click("ChestButton");
    AudioService::Current()->ClearPlayed();

    run.Click("Chest1");
    EXPECT_TRUE(Heard(Effects(), "chest-open"));
}

// A whole sum level: the runner put on a wrong answer, another wrong one, the answer, then a wrong
// one again is heard as one buzz, a chime and one buzz; landing at the start, before the
// countdown runs, is silent.
TEST(SoundScenario, AnswerTilesChimeAndBuzzOnlyOnceARunOfWrongOnes) {
    ScenarioGame g;
    nlohmann::json level = ColourLevel(3, 3, {"Blue"}, {9}, "Blue", 30, 3);
    level["components"][0]["mathTaskDescription"] = "2 + 3";
    level["components"][0]["correctMathAnswer"] = 5;
    level["components"].push_back({{"type", "PlatformLetterChanger"},
                                   {"currentLvlLetters", {"5", "4", "15"}},
                                   {"platformQuantity", {2, 3, 4}}});
    g.Play(level);
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    auto tileSounds = [] {
        std::vector<std::string> out;
        for (const std::string& name : Effects())
            if (name == "right" || name == "wrong") out.push_back(name);
        return out;
    };
    EXPECT_TRUE(tileSounds().empty()) << "nothing is heard before the countdown runs";
    auto reading = [&](const std::string& text) {
        for (auto& ref : g.Level().platformsInf)
            if (ref && ref->letter && ref->letter->text == text) return ref.Get();
        return static_cast<Platform*>(nullptr);
    };
    for (const char* label : {"4", "15", "5", "4"}) {
        Platform* tile = reading(label);
        ASSERT_NE(tile, nullptr) << label;
        g.StandOn(*tile);
        g.Frames(30);
    }
    EXPECT_EQ(tileSounds(), (std::vector<std::string>{"wrong", "right", "wrong"}));
}

}  // namespace
}  // namespace tf::testing
