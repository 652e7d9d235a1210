// Item drops: the ticket pool of the percentage table, independent draws, the grant, report and
// log line of a chest drop, the fixed order and its mirrored configuration index, and a table
// that does not cover 100 tickets being refused where it is authored.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "economy/InventoryKit.h"
#include "economy/RailsDrop.h"
#include "economy/RandomItem.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"

namespace tf::economy_test {
namespace {

using DropsTest = EconomyTest;

// Sets up drop components on an object named "Chest" in a started game and checks what they hand
// out, record and report. The random drop takes its items and percentages first and then counts
// its tickets through ItemsQuantityInit, so both lists must be filled before that call. The
// fixed-order drop reads its list and starting index from the shared configuration in
// RailsDropInit and writes the index back after each grant. For that reason its fixture saves and
// restores those settings around every test.
RandomItem* Table(GameStart& run, std::vector<const Template*> items, std::vector<int32_t> percents) {
    RandomItem* drop = run.scene.CreateGameObject("Chest")->AddComponent<RandomItem>();
    drop->items = std::move(items);
    drop->eachItemProcentDrop = std::move(percents);
    drop->ItemsQuantityInit();
    return drop;
}

TEST_F(DropsTest, APoolHoldsEveryItemAsOftenAsItsPercentageAtEveryDraw) {
    GameStart run(Items({0, 1, 2}));
    RandomItem* drop = Table(run, Items({0, 1, 2}), {50, 0, 50});
    for (int draw = 0; draw < 20; ++draw) {
        const int32_t r = drop->RandomDrop();
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 100);
        // The pool holds item indices, one per ticket: 50 zeros and 50 twos make the full 100. An
        // item at 0 percent has no ticket, so it can never be drawn.
        const auto& pool = drop->allRandomItemsKeeper;
        EXPECT_EQ(std::count(pool.begin(), pool.end(), 0), 50);
        EXPECT_EQ(std::count(pool.begin(), pool.end(), 1), 0);
        EXPECT_EQ(std::count(pool.begin(), pool.end(), 2), 50);
        // The next draw starts from full tickets again.
        EXPECT_EQ(drop->itemsLeftQuantity, (std::vector<int32_t>{50, 0, 50}));
    }
}

TEST_F(DropsTest, AChestDropGrantsReportsAndLogsTheOnlyItemAtAHundred) {
    LogCapture capture;
    GameStart run(Items({0, 1, 2}));
    RandomItem* drop = Table(run, Items({0, 1, 2}), {0, 100, 0});
    // Item 1 holds all 100 tickets, so the result is certain without fixing a seed. The second
    // call shows that an item already owned is still logged and reported: two events per drop,
    // four in total.
    drop->GetItemChest();
    drop->GetItemChest();
    EXPECT_TRUE(run.inventory->CheckAccessItemInf(12));
    EXPECT_FALSE(run.inventory->CheckAccessItemInf(11));
    EXPECT_EQ(Prefs::GetInt("Slot 1"), 1);
    EXPECT_EQ(capture.Count("RandomItem - Chest, Item: ItemB"), 2);
    ASSERT_EQ(run.analytics->sentEvents.size(), 4u);
    EXPECT_EQ(run.analytics->sentEvents[0].event, "resource Source");
    EXPECT_EQ(run.analytics->sentEvents[0].params, (std::vector<std::string>{"Item", "1", "Chest", "12"}));
    EXPECT_EQ(run.analytics->sentEvents[1].event, "AddItem");
    EXPECT_EQ(run.analytics->sentEvents[1].params, (std::vector<std::string>{"Item", "1", "Chest", "12"}));
}

TEST_F(DropsTest, ATableThatDoesNotMakeAHundredIsRefusedWhereItIsAuthored) {
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {
        {R"({"items": ["ItemA", "ItemB"], "eachItemProcentDrop": [50, 40]})", "must sum to exactly 100"},
        {R"({"items": ["ItemA", "ItemB"], "eachItemProcentDrop": [60, 50]})", "must sum to exactly 100"},
        {R"({"items": ["ItemA", "ItemB"], "eachItemProcentDrop": [100]})", "one percentage per entry"},
    };
    // The first two tables add up to 90 and 110. The third adds up to 100 but gives one percentage
    // for two items, so the sum alone would let it pass and the lengths have to be compared too.
    for (const Case& c : cases) {
        LoadErrors errors;
        // Needs no scene object, because only the reading of the authored fields is exercised.
        RandomItem drop;
        const nlohmann::json authored = nlohmann::json::parse(c.json);
        FieldReader reader(authored, "chest.json", "", errors, &TheItemKit().assets);
        drop.Reflect(reader);
        ASSERT_FALSE(errors.Empty()) << c.json;
        EXPECT_NE(errors.Joined().find(c.field), std::string::npos) << errors.Joined();
    }
}

TEST_F(DropsTest, AShortTableThatSlipsThroughStillEndsItsDraw) {
    GameStart run(Items({0, 1}));
    // Filled in directly, which bypasses the check made when fields are read. There are 10 + 20 =
    // 30 tickets for a pool of 100, and the draw still has to end with a result from 0 to 99.
    RandomItem* drop = Table(run, Items({0, 1}), {10, 20});
    const int32_t r = drop->RandomDrop();
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 100);
}

// Keeps a copy of the fixed-order settings, since the tests replace the list and each grant moves
// the index in the one shared configuration.
class RailsDropTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        config = GameConfig::Instance();
        saved = config->RailsDropSettings;
    }
    void TearDown() override {
        // Put back before the base class tears down, the reverse of the order in SetUp.
        config->RailsDropSettings = saved;
        EconomyTest::TearDown();
    }
    GameConfig* config = nullptr;
    RailsDropSettings saved;
};

TEST_F(RailsDropTest, TheFixedOrderWrapsAroundAndTheConfigurationFollows) {
    LogCapture capture;
    config->RailsDropSettings.railsDropObjects = Items({0, 1, 2});
    config->RailsDropSettings.railsDropIndex = 0;
    GameStart run(Items({0, 1, 2}));
    RailsDrop* drop = run.scene.CreateGameObject("Chest")->AddComponent<RailsDrop>();
    drop->RailsDropInit();
    std::vector<std::string> handed;
    std::vector<int32_t> configIndex;
    // Five grants over three items pass the end once. The index noted after a grant is the next
    // one to hand out, so it reads 1, 2, then 0 at the wrap.
    for (int i = 0; i < 5; ++i) {
        drop->GetItemRailChest();
        handed.push_back(drop->lastDroppedItem->name);
        configIndex.push_back(config->RailsDropSettings.railsDropIndex);
    }
    EXPECT_EQ(handed, (std::vector<std::string>{"ItemA", "ItemB", "ItemC", "ItemA", "ItemB"}));
    EXPECT_EQ(configIndex, (std::vector<int32_t>{1, 2, 0, 1, 2}));
    for (int32_t id : {11, 12, 13}) EXPECT_TRUE(run.inventory->CheckAccessItemInf(id));
    EXPECT_EQ(capture.Count("RailsDrop - Chest, Item: ItemA"), 2);
    ASSERT_FALSE(run.analytics->sentEvents.empty());
    // The reported source is "RailsDrop", while the log line names the object, "Chest"; the random
    // drop uses the object's name for both.
    EXPECT_EQ(run.analytics->sentEvents[0].params, (std::vector<std::string>{"Item", "1", "RailsDrop", "11"}));
}

TEST_F(RailsDropTest, TheOrderStartsAtTheConfiguredIndex) {
    config->RailsDropSettings.railsDropObjects = Items({0, 1, 2});
    // Starts on the last item, so a single grant shows both that the configured start is used and
    // that the component's index and the configuration's wrap to 0 together.
    config->RailsDropSettings.railsDropIndex = 2;
    GameStart run(Items({0, 1, 2}));
    RailsDrop* drop = run.scene.CreateGameObject("Chest")->AddComponent<RailsDrop>();
    drop->RailsDropInit();
    drop->GetItemRailChest();
    EXPECT_EQ(drop->lastDroppedItem, Item(2));
    EXPECT_EQ(drop->allRailsDropIndex, 0);
    EXPECT_EQ(config->RailsDropSettings.railsDropIndex, 0);
}

}  // namespace
}  // namespace tf::economy_test
