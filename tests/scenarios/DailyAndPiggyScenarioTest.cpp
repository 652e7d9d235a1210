// The daily rewards and the piggy bank in the whole game with the shipped content, driven by
// "click NAME" as a scripted run drives it and with the wall clock fixed: the first day taken from a
// fresh store, the next one a day later, the piggy bank fed by won levels, and everything still in
// the store after a restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Game.h"
#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/StorageManager.h"
#include "economy/DailyRewardsManager.h"
#include "economy/PiggyBank.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Widgets.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"
#include "scenarios/GameRun.h"

namespace tf::testing {
namespace {

// 2026-12-24T10:00:00 UTC, and the next day an hour later.
constexpr int64_t kFirstDay = 1798106400;
constexpr int64_t kNextDay = kFirstDay + 25 * 3600;


TEST(DailyAndPiggyScenarioTest, DailyRewardsFromAFreshStoreThenTheNextDay) {
    TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    {
        GameRun run(data, kFirstDay);
        run.Click("DailyButton");
        EXPECT_TRUE(run.Shown("CanvasDaily"));
        EXPECT_FALSE(run.Shown("CanvasMenu"));
        ASSERT_TRUE(run.Offered("DailyCoins1")) << "the first day is there from the first visit";
        EXPECT_FALSE(run.Offered("DailyCoinChest2"));
        run.Click("DailyCoins1");
        EXPECT_EQ(run.Money(), 50);
        EXPECT_FALSE(run.Offered("DailyCoins1"));
        run.Frames(90);
        EXPECT_EQ(run.TextOf("CanvasDaily/CoinBar/Count"), "50");
        EXPECT_EQ(run.TextOf("CanvasDaily/TimerPanel/Time").substr(0, 3), "23:");
        run.Click("DailyClose");
        EXPECT_FALSE(run.Shown("CanvasDaily"));
        EXPECT_TRUE(run.Shown("CanvasMenu")) << "closing the screen goes back to the menu";
        EXPECT_EQ(run.TextOf("CanvasMenu/Money/MoneyCount"), "50");
    }
    EXPECT_EQ(Stored(dir, "ScoreMoneyKey"), 50);
    EXPECT_EQ(Stored(dir, "DaySYS"), 24);
    EXPECT_EQ(Stored(dir, "HourSYS"), 10);
    {
        // Later the same day, after a restart: nothing to take.
        GameRun run(data, kFirstDay + 3600);
        run.Click("DailyButton");
        EXPECT_FALSE(run.Offered("DailyCoins1"));
        EXPECT_EQ(run.TextOf("CanvasDaily/TimerPanel/Time").substr(0, 3), "22:");
    }
    {
        // Five seconds short of a day: the wait runs out while the screen is open.
        GameRun run(data, kFirstDay + 24 * 3600 - 5);
        run.Click("DailyButton");
        EXPECT_FALSE(run.Offered("DailyCoins1"));
        run.Frames(6 * 60);
        // The cycle goes on at its second day, a coin chest of 75, across the restarts.
        EXPECT_FALSE(run.Offered("DailyCoins1"));
        ASSERT_TRUE(run.Offered("DailyCoinChest2")) << "the place in the cycle survives a restart";
        run.Click("DailyCoinChest2");
        EXPECT_EQ(run.Money(), 125);
    }
    EXPECT_EQ(Stored(dir, "ScoreMoneyKey"), 125);
    EXPECT_EQ(Stored(dir, "DailyDayIndex"), 2);
    EXPECT_EQ(Stored(dir, "DaySYS"), 25);
    EXPECT_EQ(Stored(dir, "HourSYS"), 10);
    EXPECT_EQ(Stored(dir, "MinuteSYS"), 0);
}

// A clock set back after the reward was taken pays nothing early and shows at most a day.
TEST(DailyAndPiggyScenarioTest, AClockSetBackNeverPaysEarly) {
    TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    {
        GameRun run(data, kNextDay);
        run.Click("DailyButton");
        run.Click("DailyCoins1");
    }
    GameRun run(data, kFirstDay);
    run.Click("DailyButton");
    EXPECT_FALSE(run.Offered("DailyCoins1"));
    const float left = run.Find("CanvasDaily")->GetComponent<DailyRewardsManager>()->SecondsLeft();
    EXPECT_LE(left, 24 * 3600);
    EXPECT_GT(left, 24 * 3600 - 5) << "the wait starts again from now";
    EXPECT_EQ(run.Money(), 50);
}

TEST(DailyAndPiggyScenarioTest, WonLevelsFillThePiggyBankAndItPaysWhenFull) {
    TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    auto log = std::make_shared<CaptureSink>();
    Log::AddSink(log);
    {
        GameRun run(data, kFirstDay);
        PiggyBank* bank = PiggyBank::Instance();
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->bankSize, 500);
        EXPECT_EQ(bank->rewardSize, 10);
        EXPECT_EQ(run.TextOf("PiggyBankElement/Content"), "0 / 500");
        for (int i = 0; i < 3; ++i) Singleton<GameManagerBase>::Instance()->LevelCompleted();
        EXPECT_EQ(bank->bankContent, 30);
        EXPECT_TRUE(log->Contains("PiggyBank - Content_Before: 20, Reward: 10, Content_Now: 30, Player Money: 0"));
    }
    EXPECT_EQ(Stored(dir, "PiggyBankKey"), 30);
    {
        GameRun run(data, kFirstDay);
        EXPECT_EQ(run.TextOf("PiggyBankElement/Content"), "30 / 500");
        PiggyBank* bank = PiggyBank::Instance();
        // Bring it to the edge, then the next win pays exactly its size.
        bank->bankContent = 490;
        Singleton<GameManagerBase>::Instance()->LevelCompleted();
        EXPECT_EQ(run.Money(), 500);
        EXPECT_EQ(bank->bankContent, 0);
        EXPECT_TRUE(run.Shown("PiggyPayout"));
        EXPECT_EQ(run.TextOf("PiggyPayout/Amount"), "+500");
    }
    EXPECT_EQ(Stored(dir, "PiggyBankKey"), 0);
    EXPECT_EQ(Stored(dir, "ScoreMoneyKey"), 500);
    Log::RemoveSink(log);
}

// A level won by the bot through the finger's input path drops its coins into the bank.
TEST(DailyAndPiggyScenarioTest, AWonLevelDropsCoinsIntoThePiggyBank) {
    TempDir dir;
    const auto data = dir.Path() / "data", log = dir.Path() / "game.log";
    PinAuthoredVariant(data);
    RunResult r = RunGameBinary({"--headless", "--seed", "1", "--autoplay", "win", "--frames", "1500", "--data-dir",
                                 data.string(), "--log", log.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string text = ReadFile(log);
    const auto won = text.find("GameManager - LevelCompleted");
    ASSERT_NE(won, std::string::npos) << text;
    EXPECT_NE(text.find("PiggyBank - Content_Before: 0, Reward: 10, Content_Now: 10, Player Money: ", won),
              std::string::npos)
        << text;
    EXPECT_EQ(Stored(dir, "PiggyBankKey"), 10);
}

}  // namespace
}  // namespace tf::testing
