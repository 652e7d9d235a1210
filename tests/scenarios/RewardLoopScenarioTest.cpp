// The reward loop of a new player, in the whole game with the shipped content, driven by "click
// NAME" with the wall clock fixed, and read back from the store: win levels, buy in the shop, spin
// the wheel, open chests, take the daily reward, fill the piggy bank; then, after restarts, every
// coin, item and date is as it was, and the next day's reward is there the next day.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GameConfig.h"
#include "core/FirstStartManager.h"
#include "economy/ItemStorage.h"
#include "economy/Item.h"
#include "platform/log/Log.h"
#include "platform/storage/Prefs.h"
#include "platform/assets/Template.h"
#include "scenarios/GameRun.h"

namespace tf::testing {
namespace {

// 2026-12-24T10:00:00 UTC.
constexpr int64_t kFirstDay = 1798106400;
constexpr int64_t kNextDay = kFirstDay + 26 * 3600;

// The catalogue's items the store marks as owned, by name.
std::set<std::string> Owned() {
    std::set<std::string> out;
    const ItemStorage* storage = Singleton<ItemStorage>::Instance();
    for (size_t i = 0; storage && i < storage->allItems.size(); ++i)
        if (Prefs::GetInt("Slot " + std::to_string(i)) == 1) out.insert(storage->allItems[i]->name);
    return out;
}

TEST(RewardLoopScenarioTest, ANewPlayersRewardsAreAllKeptAcrossRestarts) {
    TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    auto capture = std::make_shared<CaptureSink>();
    Log::AddSink(capture);

    // Day one: the bot wins levels, and the piggy bank fills and pays on the way. Fifty wins fill
    // it from empty; the store starts it two wins short of full instead.
    {
        auto store = KeyValueStore::Open(dir.Path() / "data", nullptr);
        ASSERT_TRUE(store);
        store->SetInt("PiggyBankKey", 480);
    }
    int32_t money = 0;
    {
        GameRun run(data, kFirstDay, "win");
        // A purse is banked when the win screen is left, so five wins leave four banked at least.
        for (int i = 0; i < 300 && StorageManager::Instance()->CurrentLevelIndex() < 5; ++i) run.Frames(60);
        ASSERT_GE(StorageManager::Instance()->CurrentLevelIndex(), 5) << "the bot wins five levels";
        money = run.Money();
        EXPECT_GE(money, 4 * GameConfig::Instance()->Other.DefaultCoinsPerLevel + 500)
            << "four purses and the piggy bank's payout";
        EXPECT_TRUE(capture->Contains("PiggyBank - Content_Before: 490, Reward: 10, Content_Now: 0"))
            << "the second win fills the piggy bank, which pays and starts again";
    }
    EXPECT_EQ(Stored(dir, "ScoreMoneyKey"), money);
    EXPECT_LT(Stored(dir, "PiggyBankKey"), 490);

    // Still day one, a new start: shop, wheel, chests, daily.
    std::set<std::string> owned;
    {
        GameRun run(data, kFirstDay + 3600);
        EXPECT_EQ(run.Money(), money);
        EXPECT_EQ(run.TextOf("CanvasMenu/Money/MoneyCount"), std::to_string(money));
        EXPECT_TRUE(Owned().empty());

        run.Click("ShopButton");
        run.Click("ShopBuy1");  // the second product, 150 coins
        EXPECT_EQ(run.Money(), money - 150);
        ASSERT_EQ(Owned().size(), 1u);
        run.Click("ShopClose");
        money = run.Money();

        run.Click("FortuneButton");
        run.Frames(120);
        run.Click("WheelSpin");
        EXPECT_FALSE(run.Offered("WheelClose")) << "no way out while the wheel turns";
        for (int i = 0; i < 20 && !run.Offered("WheelClose"); ++i) run.Frames(60);
        ASSERT_TRUE(run.Offered("WheelClose"));
        EXPECT_TRUE(capture->Contains("RandomItem - FortuneWheel, Item: "));
        EXPECT_GE(Owned().size(), 1u);
        run.Click("WheelClose");

        run.Click("ChestButton");
        for (const char* chest : {"Chest1", "Chest2", "Chest3"}) {
            run.Click(chest);
            run.Frames(120);
        }
        run.Click("ChestClose");
        EXPECT_GE(run.Money(), money) << "chests pay coins or items, never take any";

        run.Click("DailyButton");
        ASSERT_TRUE(run.Offered("DailyCoins1"));
        const int32_t before = run.Money();
        run.Click("DailyCoins1");
        EXPECT_EQ(run.Money(), before + 50);
        run.Frames(60);
        run.Click("DailyClose");
        EXPECT_TRUE(run.Shown("CanvasMenu"));
        EXPECT_TRUE(Singleton<FirstStartManager>::Instance()->isItFirstStart)
            << "nothing on the menu's screens started the level";
        money = run.Money();
        owned = Owned();
    }
    EXPECT_EQ(Stored(dir, "ScoreMoneyKey"), money);
    EXPECT_EQ(Stored(dir, "DaySYS"), 24);

    // The next day: everything as it was, and the second day's reward is offered.
    {
        GameRun run(data, kNextDay);
        EXPECT_EQ(run.Money(), money);
        EXPECT_EQ(Owned(), owned);
        run.Click("DailyButton");
        EXPECT_FALSE(run.Offered("DailyCoins1"));
        ASSERT_TRUE(run.Offered("DailyCoinChest2"));
        run.Click("DailyCoinChest2");
        EXPECT_EQ(run.Money(), money + 75);
        money = run.Money();
    }
    EXPECT_EQ(Stored(dir, "ScoreMoneyKey"), money);
    EXPECT_EQ(Stored(dir, "DaySYS"), 25);
    Log::RemoveSink(capture);
}

}  // namespace
}  // namespace tf::testing
