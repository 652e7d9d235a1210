// The daily reward screen driven the way a player drives it, with the wall clock fixed: when a
// reward is due for every kind of gap since the last one (clock set back included), what each
// kind of day element pays, the coin flight into the total, the reset on hiding and the developer key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DevSwitch.h"
#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "core/StorageManager.h"
#include "economy/DailyRewardsManager.h"
#include "economy/Item.h"
#include "economy/PlayerInventory.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "platform/time/WallClock.h"
#include "platform/ui/Widgets.h"
#include "presentation/CanvasEffectManager.h"
#include "services/AnalyticsManager.h"

namespace tf {
namespace {

using nlohmann::json;

// Builds a four-day reward screen from JSON templates, opens it in a fresh scene and reads back
// texts, buttons, colours, stored preferences and analytics events. The fixture owns the assets
// and the scene; the tests steer them through the fixed clock, the stored open moment and the day
// index. Those inputs must be set before the screen is activated, because activation works out the
// wait and the current day. After that a test presses a day's button and runs frames, since lids,
// flying coins and the countdown advance with scene time.
constexpr float kFrame = 1.0f / 16;
constexpr int64_t kHour = 3600;
constexpr int64_t kDay = 24 * kHour;
// 2026-12-24T10:00:00 UTC
constexpr int64_t kNow = 1798106400;

// Hands each queued key to the scene once: Poll empties the queue, so a test that wants a second
// press has to fill `next` again.
class Keys : public InputSource {
public:
    std::vector<std::string> next;
    void Poll(long, std::vector<InputEvent>& out) override {
        for (auto& k : next) out.push_back({InputEvent::Key, {0, 0}, k});
        next.clear();
    }
};

json Rect(float x = 0, float y = 0, float w = 100, float h = 100) {
    return {{"type", "RectTransform"}, {"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}

// One day cell: the background, the amount, and one element of each family, of which only the
// one named by `kind` is shown.
json DayCell(int day, const std::string& kind) {
    // Builds one chest whose `Top`, `Unit` and `Reward` children match the paths listed in
    // Screen(). It is active only when its name equals the day's kind, and its button starts
    // locked, so an interactable button proves that the screen offered it.
    auto chest = [&](const std::string& name, bool picture) {
        json children = {{{"name", "Top"}, {"components", {Rect(0, 0)}}},
                         {{"name", "Unit"}, {"components", {Rect(), {{"type", "Image"}}}}},
                         {{"name", "Reward"}, {"components", {Rect(), {{"type", "Text"}}}}}};
        // Only the item chest shows what was won as a picture. No sprite is set here, so whatever
        // a test finds on it was put there by the screen.
        if (picture) children.push_back({{"name", "Picture"}, {"components", {Rect(), {{"type", "Image"}}}}});
        return json{{"name", name},
                    {"active", kind == name},
                    {"components", {Rect(10 * day, 5), {{"type", "Image"}}, {{"type", "Button"}, {"interactable", false}}}},
                    {"children", children}};
    };
    // Every cell carries all four element families, even though one is shown, because the
    // manager's lists have an entry per day for each family and every path must resolve.
    return {{"name", "Day" + std::to_string(day)},
            {"components", {Rect(200 * day, 0)}},
            {"children",
             {{{"name", "Bg"}, {"components", {Rect(), {{"type", "Image"}}}}},
              {{"name", "Amount"}, {"components", {Rect(), {{"type", "Text"}}}}},
              {{"name", "Coin"},
               {"active", kind == "Coin"},
               {"components", {Rect(30, 40), {{"type", "Image"}}, {{"type", "Button"}, {"interactable", false}}}}},
              chest("CoinChest", false),
              chest("ItemChest", true),
              chest("RoomChest", false)}}};
}

// Four days: coins at once, a coin chest, an item chest and a room chest.
json Screen() {
    // The position in this array is the value of dayIndex that offers the element: 0 coins, 1 coin
    // chest, 2 item chest, 3 room chest.
    const char* kinds[] = {"Coin", "CoinChest", "ItemChest", "RoomChest"};
    json days = json::array();
    // Makes one reference per day, so "/Coin" gives "@Grid/Day0/Coin" up to "@Grid/Day3/Coin". The
    // path needs its leading slash, and an empty one would name the cell itself.
    auto list = [](const std::string& path) {
        json l = json::array();
        for (int d = 0; d < 4; ++d) l.push_back("@Grid/Day" + std::to_string(d) + path);
        return l;
    };
    for (int d = 0; d < 4; ++d) days.push_back(DayCell(d, kinds[d]));
    // All four background lists point at the same `Bg` image of a day, which lets BgOf read one
    // colour whatever the kind of element. Day 0 sends its 10 coins out as 3 flying ones, the
    // numbers the flight test counts with.
    json manager = {{"type", "DailyRewardsManager"},
                    {"textCoins", "@Coins"},
                    {"textDaysRewards", list("/Amount")},
                    {"blackEffectCanvas", "@Backdrop"},
                    {"headline", "@Headline"},
                    {"headlinePos", {0, 700, 0}},
                    {"headlineDeffaultPos", {0, 1200, 0}},
                    {"allDailyButtons", list("/Coin")},
                    {"backgroundOnlyCoins", list("/Bg")},
                    {"coinExample", "FlyingCoin"},
                    {"coinContainer", "@Grid/Flight"},
                    {"coinsQuanity", {3, 4, 0, 0}},
                    {"coinsAppearPos", {0, 0, 0, 10, 0, 0, 20, 0, 0, 30, 0, 0}},
                    {"finalCoinsPos", {500, 800, 0}},
                    {"timeTxt", "@Timer"},
                    {"allCoinsChests", list("/CoinChest")},
                    {"chestCoinsTops", list("/CoinChest/Top")},
                    {"chestCoinsUnit", list("/CoinChest/Unit")},
                    {"textCoinsReward", list("/CoinChest/Reward")},
                    {"backgroundCoins", list("/Bg")},
                    {"allItemsChests", list("/ItemChest")},
                    {"chestsItemsTops", list("/ItemChest/Top")},
                    {"chestsItemsUnit", list("/ItemChest/Unit")},
                    {"textReward", list("/ItemChest/Reward")},
                    {"rewardImages", list("/ItemChest/Picture")},
                    {"backgroundItems", list("/Bg")},
                    {"roomsCanvas", {"@RoomA", "@RoomB"}},
                    {"allRoomsChests", list("/RoomChest")},
                    {"chestsRoomsTops", list("/RoomChest/Top")},
                    {"chestsRoomsUnit", list("/RoomChest/Unit")},
                    {"textRoomReward", list("/RoomChest/Reward")},
                    {"currentRoom", "@RoomStart"},
                    {"backgroundRooms", list("/Bg")},
                    {"deffaultChestTop", {0, 0, 0}},
                    {"emptySprite", "Empty"}};
    // The screen starts inactive so that a test can prepare the stored moment and the day index
    // before the first activation. RoomStart is the one room shown at first, matching
    // `currentRoom`.
    return {{"name", "DailyScreen"},
            {"active", false},
            {"components", {Rect(0, 0, 1080, 1920), manager}},
            {"children",
             {{{"name", "Backdrop"}, {"active", false}, {"components", {Rect(), {{"type", "Image"}}}}},
              {{"name", "RoomStart"}, {"components", {Rect()}}},
              {{"name", "RoomA"}, {"active", false}, {"components", {Rect()}}},
              {{"name", "RoomB"}, {"active", false}, {"components", {Rect()}}},
              {{"name", "Headline"}, {"components", {Rect(0, 1200), {{"type", "Text"}}}}},
              {{"name", "Coins"}, {"components", {Rect(), {{"type", "Text"}}}}},
              {{"name", "Timer"}, {"components", {Rect(), {{"type", "Text"}}}}},
              {{"name", "Grid"},
               {"components", {Rect()}},
               {"children", [&] {
                    // Flight is added to a copy of the day cells because a JSON object holds one
                    // "children" list; it has to sit under Grid for "@Grid/Flight" to resolve.
                    json c = days;
                    c.push_back({{"name", "Flight"}, {"components", {Rect()}}});
                    return c;
                }()}}}}};
}

// Each test gets its own assets and scene, while preferences, the developer switch and the clock
// are reached through static calls and have to be reset by hand.
class DailyRewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Component types are registered before any template naming them is instantiated.
        RegisterGameComponents();
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        SetDeveloperInputs(false);
        // Fixed before the scene exists, so nothing created below can read the system time.
        WallClock::Fix(kNow);
        assets = std::make_unique<Assets>();
        assets->AddSprite("Empty", 4, 4);
        hatPicture = assets->AddSprite("HatPicture", 4, 4);
        assets->AddTemplate("FlyingCoin", json{{"name", "FlyingCoin"}, {"components", {Rect(0, 0, 40, 40), {{"type", "Image"}}}}});
        // The extra braces around the component matter: a list made only of string-keyed pairs
        // becomes a JSON object, and "components" has to be an array. Id 77 is what the inventory
        // and analytics checks look for.
        hat = assets->AddTemplate(
            "HatCrown", json{{"name", "HatCrown"}, {"components", {{{"type", "Item"}, {"itemId", 77}, {"displayName", "Crown"}}}}});
        assets->AddTemplate("DailyScreen", Screen());
        auto config = std::make_unique<GameConfig>();
        // Indexed by day: day 0 pays 10 and day 1 pays 20. With a single drop item, the drop
        // cursor wraps to 0 after one grant.
        config->DailyRewardSettings.coinsReward = {10, 20, 30, 40};
        config->DailyRewardSettings.dropItems = {hat};
        config->DailyRewardSettings.itemsImages = {hatPicture};
        // Ownership moves to the assets here, so later changes go through Settings().
        assets->AddConfig(std::move(config));

        scene = std::make_unique<Scene>();
        scene->input.SetSource(&keys);
        scene->CreateGameObject("Services")->AddComponent<StorageManager>();
        analytics = scene->CreateGameObject("Analytics")->AddComponent<AnalyticsManager>();
        GameObject* dark = scene->CreateGameObject("Dark");
        dark->AddComponent<RectTransform>();
        auto* darkImage = dark->AddComponent<Image>();
        // Room chests switch rooms behind this image, so the effect manager needs it before a room
        // chest is opened.
        scene->CreateGameObject("Effects")->AddComponent<CanvasEffectManager>()->blackEffect = Ref<Image>(darkImage);
        // The catalogue of one item, as the game's store service holds it.
        Instantiate(*scene, *assets->AddTemplate("Catalogue", json{{"name", "Catalogue"},
                                                                 {"components", {{{"type", "ItemStorage"}, {"allItems", {"HatCrown"}}}}}}));
        inventory = PlayerInventory::Instance();
        screen = Instantiate(*scene, *assets->FindTemplate("DailyScreen"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // `screen` and `daily` without checking them. TearDown still runs.
        ASSERT_NE(screen, nullptr);
        daily = screen->GetComponent<DailyRewardsManager>();
        ASSERT_NE(daily, nullptr);
    }
    // The scene goes first: its objects refer to sprites held by the assets, and its input refers
    // to `keys`, which is declared after the scene and would otherwise be destroyed before it.
    void TearDown() override {
        scene.reset();
        assets.reset();
        WallClock::Release();
        SetDeveloperInputs(false);
        Prefs::DeleteAll();
    }

    // Returns the live settings, not a copy. Tests write dayIndex here to choose a day, and the
    // screen advances the same field when a reward is taken.
    DailyRewardSettings& Settings() { return GameConfig::Instance()->DailyRewardSettings; }
    // The one frame lets the screen mark its offer, but it also takes 1/16 s off a running
    // countdown.
    void Show() {
        screen->SetActive(true);
        Run(1);
    }
    void Hide() { screen->SetActive(false); }
    // Hides first, because activating a screen that is already shown would not work out the wait
    // again. Fixing the clock also discards the scene time that had been added to it.
    void Reopen(int64_t now) {
        Hide();
        WallClock::Fix(now);
        Show();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene->Frame(kFrame);
    }
    // Rounds to the nearest whole frame: 1.6 s is 25.6 frames, so 26 are run, or 1.625 s. A frame
    // of 1/16 s is exact in binary, so sums of frames carry no rounding error.
    void RunSeconds(float s) { Run(static_cast<int>(s / kFrame + 0.5f)); }
    // The helpers below dereference what they find, so a path must name an object built by
    // Screen() that has the wanted component.
    GameObject* Find(const std::string& path) { return screen->FindChild(path); }
    Button* ButtonAt(const std::string& path) { return Find(path)->GetComponent<Button>(); }
    std::string TextAt(const std::string& path) { return Find(path)->GetComponent<Text>()->text; }
    Color BgOf(int day) { return Find("Grid/Day" + std::to_string(day) + "/Bg")->GetComponent<Image>()->color; }
    int32_t Money() { return StorageManager::Instance()->CurrentMoneyIndex(); }
    // Writes the same six keys the screen stores when a reward is taken. The moment is split into
    // UTC parts, so any second, past or future, can be planted.
    void StoreOpenMoment(int64_t t) {
        CivilTime c = WallClock::ToCivil(t);
        Prefs::SetInt("YearSYS", static_cast<int32_t>(c.year));
        Prefs::SetInt("MonthSYS", c.month);
        Prefs::SetInt("DaySYS", c.day);
        Prefs::SetInt("HourSYS", c.hour);
        Prefs::SetInt("MinuteSYS", c.minute);
        Prefs::SetInt("SecondSYS", c.second);
    }
    // The current time is passed in as the source for parts that are missing or zero.
    int64_t StoredMoment() { return DailyRewardsManager::StoredOpenMoment(WallClock::Now()); }

    std::unique_ptr<Assets> assets;
    std::unique_ptr<Scene> scene;
    Keys keys;
    // The raw pointers from here on own nothing: they point into the assets or the scene and are
    // invalid once TearDown has reset those.
    const Template* hat = nullptr;
    Sprite* hatPicture = nullptr;
    GameObject* screen = nullptr;
    DailyRewardsManager* daily = nullptr;
    AnalyticsManager* analytics = nullptr;
    PlayerInventory* inventory = nullptr;
};

// Background colour of a day whose reward can be taken now; a hidden screen puts white back.
const Color kOffered{0.6659788f, 1, 0.4292453f, 1};

// How long the player waits, read from the stored moment of the last opening, for every kind of gap.
TEST_F(DailyRewardsTest, ElapsedTimeSetsTheWaitAndTheCycle) {
    // For example, 1h30m20s is 5420 s, which leaves 86400 - 5420 = 80980 s, or 22:29:40. From one
    // day up to two the reward is due and the day is kept; at two days the cycle goes back to day
    // 0. A stored moment in the future gives a full day's wait, however far ahead it lies.
    struct Case {
        const char* name;
        bool stored;
        int64_t elapsed;        // now minus the stored moment
        int64_t left;           // seconds of countdown expected
        const char* text;
        int32_t dayIndexAfter;  // starting from day 2
    } cases[] = {
        {"never taken", false, 0, 0, "00:00:00", 2},
        {"just taken", true, 0, kDay, "24:00:00", 2},
        {"1h30m20s ago", true, kHour + 30 * 60 + 20, kDay - (kHour + 30 * 60 + 20), "22:29:40", 2},
        {"a second short of a day", true, kDay - 1, 1, "00:00:01", 2},
        {"exactly a day", true, kDay, 0, "00:00:00", 2},
        {"a day and five hours", true, kDay + 5 * kHour, 0, "00:00:00", 2},
        {"two days: the cycle restarts", true, 2 * kDay, 0, "00:00:00", 0},
        {"a year", true, 365 * kDay, 0, "00:00:00", 0},
        {"clock set back an hour", true, -kHour, kDay, "24:00:00", 2},
        {"clock set back 59 minutes 30 s", true, -(59 * 60 + 30), kDay, "24:00:00", 2},
        {"stored moment a year ahead", true, -365 * kDay, kDay, "24:00:00", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Hide();
        Prefs::DeleteAll();
        // A negative elapsed time puts the stored moment after now, which is how a clock set back
        // looks to the screen.
        if (c.stored) StoreOpenMoment(kNow - c.elapsed);
        // Set again each round, because the cases that restart the cycle leave 0 behind.
        Settings().dayIndex = 2;
        // Activated directly instead of through Show(), whose frame would take 1/16 s off the
        // countdown before the exact values are compared.
        screen->SetActive(true);
        EXPECT_EQ(static_cast<int64_t>(daily->SecondsLeft()), c.left);
        EXPECT_EQ(TextAt("Timer"), c.text);
        EXPECT_EQ(Settings().dayIndex, c.dayIndexAfter);
        EXPECT_LE(daily->SecondsLeft(), kDay);
        // A future moment is moved to now, so the wait is counted from here and never pays early.
        if (c.elapsed < 0) {
            EXPECT_EQ(StoredMoment(), kNow);
        }
        // The offer's colour is checked after a frame. On a restart the day to look at is 0, not
        // the 2 the round began with.
        Run(1);
        const bool due = c.left == 0;
        const int day = c.dayIndexAfter;
        EXPECT_EQ(BgOf(day) == kOffered, due);
    }
}

TEST_F(DailyRewardsTest, ZeroYearOrMonthReadsAsTheCurrentOneAndMissingPartsAsNow) {
    // Three hours earlier is 07:00:00 on the same date, so filling a zero year and month from now
    // gives back exactly the stored moment.
    StoreOpenMoment(kNow - 3 * kHour);
    Prefs::SetInt("YearSYS", 0);
    Prefs::SetInt("MonthSYS", 0);
    EXPECT_EQ(StoredMoment(), kNow - 3 * kHour);
    Prefs::DeleteKey("HourSYS");  // reads as now's hour: the gap shrinks to nothing
    EXPECT_EQ(StoredMoment(), kNow);
}

// Working in UTC: the stored parts name a UTC moment, so the local zone of the device never enters.
TEST_F(DailyRewardsTest, TheOpenDateIsStoredAsUtcParts) {
    // Nothing is stored yet, so day 0 is due at once. The frame run by Show adds 1/16 s, less than
    // a whole second, so the stored second is still 0.
    Show();
    ButtonAt("Grid/Day0/Coin")->Press();
    EXPECT_EQ(Prefs::GetInt("YearSYS"), 2026);
    EXPECT_EQ(Prefs::GetInt("MonthSYS"), 12);
    EXPECT_EQ(Prefs::GetInt("DaySYS"), 24);
    EXPECT_EQ(Prefs::GetInt("HourSYS"), 10);
    EXPECT_EQ(Prefs::GetInt("MinuteSYS"), 0);
    EXPECT_EQ(Prefs::GetInt("SecondSYS"), 0);
}

TEST_F(DailyRewardsTest, CountdownTextParts) {
    // Parts are cut down, not rounded: 5.7 minutes shows as 05 and 9.99 seconds as 09. A seconds
    // value of 60 shows as 59, so the text never reads 23:59:60.
    struct Case {
        float h, m, s;
        const char* text;
    } cases[] = {{24, 0, 0, "24:00:00"}, {23, 59, 60, "23:59:59"}, {0, 5.7f, 9.99f, "00:05:09"},
                 {10, 0, 0.4f, "10:00:00"}, {0, 0, 59.5f, "00:00:59"}};
    for (const auto& c : cases) {
        daily->hours = c.h;
        daily->minutes = c.m;
        daily->seconds = c.s;
        daily->TextTimeRenew();
        EXPECT_EQ(TextAt("Timer"), c.text) << c.h << " " << c.m << " " << c.s;
    }
}

TEST_F(DailyRewardsTest, TheFirstDayPaysItsCoinsAndTheFlightCountsUpToTheTotal) {
    // The balance is set before the screen opens, so that the total it shows starts from 5.
    StorageManager::Instance()->CurrentMoneyIndex(5);
    Show();
    Button* coin = ButtonAt("Grid/Day0/Coin");
    EXPECT_TRUE(coin->interactable);
    EXPECT_EQ(BgOf(0), kOffered);
    EXPECT_FALSE(ButtonAt("Grid/Day1/CoinChest")->interactable) << "only today's element is offered";
    EXPECT_EQ(TextAt("Coins"), "5");
    EXPECT_EQ(TextAt("Grid/Day2/Amount"), "30");

    // The balance is 5 + 10 = 15 straight after the press, while the shown total catches up as the
    // coins land.
    coin->Press();
    EXPECT_EQ(Money(), 15);
    EXPECT_EQ(Prefs::GetInt("ScoreMoneyKey"), 15);
    EXPECT_FALSE(coin->interactable);
    EXPECT_EQ(TextAt("Timer"), "24:00:00");
    EXPECT_EQ(Settings().dayIndex, 1);
    coin->Press();
    EXPECT_EQ(Money(), 15) << "a taken reward cannot be taken again";

    // 10 coins in 3 flying coins: +3 on each of the first two arrivals, then the true total.
    std::vector<std::string> seen;
    // Runs 2 s and notes the text only when it changes, so the check covers the order of the
    // totals and not the frame each one appears in.
    for (int i = 0; i < 32; ++i) {
        Run(1);
        if (seen.empty() || seen.back() != TextAt("Coins")) seen.push_back(TextAt("Coins"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "8", "11", "15"}));
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(daily->coinsRewardEffect[k]->activeSelf()) << "coin " << k;

    // One grant makes two events, and the first ends with the balance after the payment, 15.
    ASSERT_EQ(analytics->sentEvents.size(), 2u);
    EXPECT_EQ(analytics->sentEvents[0].service, "GameAnalytics");
    EXPECT_EQ(analytics->sentEvents[0].params, (std::vector<std::string>{"Coins", "10", "DailyReward", "15"}));
    EXPECT_EQ(analytics->sentEvents[1].event, "AddResources");
}

TEST_F(DailyRewardsTest, ANewDayOffersTheNextElementAndTheChestPaysWhenItOpens) {
    Show();
    ButtonAt("Grid/Day0/Coin")->Press();
    // The press stored kNow, so an hour later 23 hours remain. Opening the screen does not move
    // the stored moment, which is why kNow + kDay below is exactly one day after the press.
    Reopen(kNow + kHour);
    EXPECT_FALSE(ButtonAt("Grid/Day1/CoinChest")->interactable) << "an hour later nothing is due";
    EXPECT_EQ(TextAt("Timer"), "22:59:59") << "23 hours left, less the frame just run";

    Reopen(kNow + kDay);
    Button* chest = ButtonAt("Grid/Day1/CoinChest");
    ASSERT_TRUE(chest->interactable);
    const int32_t before = Money();
    chest->Press();
    EXPECT_EQ(Money(), before + 20) << "the coins are paid at the press";
    EXPECT_TRUE(Find("Grid/Day1/CoinChest/Unit")->activeSelf());
    // Checked in two steps: after 1 s the lid has risen from 0 to about 25, and by 1.625 s the
    // unit is hidden and the amount is written.
    RunSeconds(1.0f);
    EXPECT_NEAR(Find("Grid/Day1/CoinChest/Top")->GetComponent<RectTransform>()->anchoredPosition.y, 25, 0.5f);
    RunSeconds(0.6f);
    EXPECT_FALSE(Find("Grid/Day1/CoinChest/Unit")->activeSelf());
    EXPECT_EQ(TextAt("Grid/Day1/CoinChest/Reward"), "20");
    EXPECT_EQ(Settings().dayIndex, 2);
}

TEST_F(DailyRewardsTest, TheItemChestGrantsTheNextDropItem) {
    // With no stored moment the reward is due and the index is kept, so setting it before Show
    // offers day 2 directly.
    Settings().dayIndex = 2;
    Show();
    ASSERT_FALSE(inventory->CheckAccessItemInf(77));
    ButtonAt("Grid/Day2/ItemChest")->Press();
    EXPECT_TRUE(inventory->CheckAccessItemInf(77));
    EXPECT_EQ(Settings().dropIndex, 0) << "one item: the cursor wraps";
    // The item is granted at the press; its name, in capitals, and its picture are checked after
    // the opening has played.
    RunSeconds(1.6f);
    EXPECT_EQ(TextAt("Grid/Day2/ItemChest/Reward"), "CROWN");
    EXPECT_EQ(Find("Grid/Day2/ItemChest/Picture")->GetComponent<Image>()->sprite, hatPicture);
    ASSERT_EQ(analytics->sentEvents.size(), 2u);
    EXPECT_EQ(analytics->sentEvents[0].params, (std::vector<std::string>{"Item", "1", "DailyReward", "77"}));
    EXPECT_EQ(analytics->sentEvents[1].event, "AddItem");
}

TEST_F(DailyRewardsTest, RoomChestsSwitchRoomsBehindTheDarkeningOneAtATime) {
    GameObject* start = Find("RoomStart");
    GameObject* a = Find("RoomA");
    GameObject* b = Find("RoomB");
    CanvasEffectManager* dark = CanvasEffectManager::Instance();
    // The third round expects RoomA again, so the choice wraps after the last room. It also has to
    // survive hiding the screen and clearing the preferences, both of which happen in each round.
    for (GameObject* expected : {a, b, a}) {
        Hide();
        Prefs::DeleteAll();
        // Needed in every round, since taking the last day's reward sets the index back to 0.
        Settings().dayIndex = 3;
        Show();
        ButtonAt("Grid/Day3/RoomChest")->Press();
        RunSeconds(1.1f);
        EXPECT_TRUE(dark->inActive) << "the screen darkens once the lid is open";
        RunSeconds(0.5f);
        EXPECT_FALSE(start->activeSelf());
        for (GameObject* room : {a, b}) EXPECT_EQ(room->activeSelf(), room == expected) << room->name;
        EXPECT_EQ(Settings().dayIndex, 0) << "the last day of the cycle leads back to the first";
    }
}

TEST_F(DailyRewardsTest, HidingWithdrawsTheOffersAndResetsEveryChest) {
    Settings().dayIndex = 1;
    Show();
    ButtonAt("Grid/Day1/CoinChest")->Press();
    // Long enough for the chest to finish opening, so hiding has a raised lid, a hidden unit and a
    // written amount to undo.
    RunSeconds(2);
    Hide();
    for (int d = 0; d < 4; ++d) {
        SCOPED_TRACE(d);
        const std::string day = "Grid/Day" + std::to_string(d);
        for (const char* kind : {"/Coin", "/CoinChest", "/ItemChest", "/RoomChest"})
            EXPECT_FALSE(ButtonAt(day + kind)->interactable);
        EXPECT_EQ(BgOf(d), Color::White());
        EXPECT_TRUE(Find(day + "/CoinChest/Unit")->activeSelf());
        EXPECT_EQ(TextAt(day + "/CoinChest/Reward"), "");
        EXPECT_EQ(Find(day + "/CoinChest/Top")->GetComponent<RectTransform>()->anchoredPosition, (Vector2{0, 0}));
        EXPECT_EQ(Find(day + "/ItemChest/Picture")->GetComponent<Image>()->sprite, assets->FindSprite("Empty"));
    }
}

TEST_F(DailyRewardsTest, TheCountdownRunningOutOffersTheDayInTheSameFrame) {
    // Leaves 2 s of waiting, which is 32 frames. Show runs the first, the next 30 bring it to 31
    // and the last one reaches zero exactly.
    StoreOpenMoment(kNow - (kDay - 2));
    Show();
    EXPECT_FALSE(ButtonAt("Grid/Day0/Coin")->interactable);
    Run(30);  // with the frame of the showing: 1.9375 s
    EXPECT_FALSE(ButtonAt("Grid/Day0/Coin")->interactable);
    Run(1);
    EXPECT_EQ(daily->SecondsLeft(), 0);
    EXPECT_TRUE(ButtonAt("Grid/Day0/Coin")->interactable);
}

TEST_F(DailyRewardsTest, TheHeadlineDropsInAndGoesBackWhenHidden) {
    Show();
    // Long enough for the drop from 1200 to 700 to end, as the position is compared exactly.
    RunSeconds(1);
    EXPECT_EQ(Find("Headline")->GetComponent<RectTransform>()->anchoredPosition, (Vector2{0, 700}));
    Hide();
    EXPECT_EQ(Find("Headline")->GetComponent<RectTransform>()->anchoredPosition, (Vector2{0, 1200}));
}

// The C key makes today's reward due, and only for a developer.
TEST_F(DailyRewardsTest, TheDeveloperKeyWorksOnlyBehindTheSwitch) {
    Show();
    ButtonAt("Grid/Day0/Coin")->Press();
    // The locked case has to come first: once the key has worked, the stored hour is 0 and the
    // reward is due, so the other case could no longer be told apart.
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev);
        SetDeveloperInputs(dev);
        keys.next = {"c"};
        // The first frame receives the key; the second runs with an empty queue.
        Run(2);
        EXPECT_EQ(Prefs::GetInt("HourSYS"), dev ? 0 : 10);
        EXPECT_EQ(ButtonAt("Grid/Day1/CoinChest")->interactable, dev);
    }
    EXPECT_EQ(Prefs::GetInt("DaySYS"), 24);
}

TEST_F(DailyRewardsTest, ThePoolOfFlyingCoinsIsMadeOnce) {
    Show();
    ASSERT_EQ(daily->coinsRewardEffect.size(), 40u);
    Hide();
    Show();
    // A second showing must reuse the coins. Counting Flight's children as well catches extra
    // objects that the list itself would not reveal.
    EXPECT_EQ(daily->coinsRewardEffect.size(), 40u);
    EXPECT_EQ(Find("Grid/Flight")->ChildCount(), 40u);
}

}  // namespace
}  // namespace tf
