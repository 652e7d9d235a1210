// The chest room and the big chest: the configured opening gives the best prize and both cursors
// advance and wrap, ordinary chests pay within the bounds, the 1-second lock, the two refills,
// leaving mid-opening, the coin flight; the big chest's exit lock and its item.
#include <gtest/gtest.h>

#include <memory>

#include "core/StorageManager.h"
#include "economy/ChestOpen.h"
#include "economy/ChestRoomFunc.h"
#include "economy/RandomItem.h"
#include "economy/RewardScreensKit.h"
#include "economy/StarBurst.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tf::economy_test {
namespace {

// Plays the chest room and the big chest through their buttons and checks money, owned items, keys
// and images. For the chest room the order is Configure, Open, then OpenChest: the screen takes
// its aim and prize from the configuration when it becomes active, so the settings have to be in
// place first. Switching the screen off and on again stands for leaving and a new visit, which
// restores keys, chests and refills but keeps the configuration's cursors. The big chest has its
// own fixture and times its checks from the lock the component reports.
class ChestRoomTest : public RewardTest {
protected:
    void Configure(std::vector<int32_t> orderDrop, int32_t orderIndex, std::vector<int> prizes, int32_t prizeIndex,
                   int32_t minCoins, int32_t maxCoins) {
        RailsChestRoomSettings& s = config->RailsChestRoomSettings;
        s.orderDrop = std::move(orderDrop);
        s.orderIndex = orderIndex;
        s.orderDropObjects.clear();
        s.imagesForBestReward.clear();
        // The numbers index the kit's items. Prize and picture are added in pairs because one
        // cursor, orderDropObjectsIndex, serves both lists.
        for (int i : prizes) {
            s.orderDropObjects.push_back(TheKit().items[i]);
            s.imagesForBestReward.push_back(TheKit().assets.FindSprite("icon-TestItem" + std::to_string(i)));
        }
        s.orderDropObjectsIndex = prizeIndex;
        s.minCoinsReward = minCoins;
        s.maxCoinsReward = maxCoins;
    }
    void Open() {
        screen = Spawn(TheKit().chestRoom);
        room = screen->GetComponent<ChestRoomFunc>();
        ASSERT_NE(room, nullptr);
        Run(1);
    }
    // Presses chest c and waits out its opening and the lock.
    void OpenChest(size_t c) {
        // The wait of 1.1 s lasts just beyond the 1 s lock, so a press straight after this call
        // counts.
        room->allChests[c]->Press();
        RunSeconds(1.1f);
    }
    int32_t Money() { return Singleton<StorageManager>::Instance()->CurrentMoneyIndex(); }
    int KeysShown() {
        int n = 0;
        // activeSelf is a bool and adds 0 or 1, giving the number of key pictures in view.
        for (auto& k : room->keys) n += k->GetGameObject()->activeSelf();
        return n;
    }

    GameObject* screen = nullptr;
    ChestRoomFunc* room = nullptr;
};

TEST_F(ChestRoomTest, TheConfiguredOpeningGivesTheBestPrizeAndTheOthersPayCoins) {
    // Aim 2 with item 4 as the prize. Equal bounds of 7 take the chance out of the payment, so the
    // balance goes 7, 7, 14 over three openings.
    Configure({2}, 0, {4}, 0, 7, 7);
    auto capture = std::make_shared<CaptureSink>();
    Log::AddSink(capture);
    Open();
    EXPECT_EQ(room->openChestAim, 2);
    EXPECT_EQ(room->bestReward->sprite, TheKit().assets.FindSprite("icon-TestItem4"));
    OpenChest(0);
    EXPECT_EQ(Money(), 7);
    EXPECT_EQ(room->allAddedCoinsText[0]->text, "+7");
    EXPECT_TRUE(room->allAddedCoinsText[0]->GetGameObject()->activeSelf());
    EXPECT_FALSE(room->allChestsGO[0]->activeSelf()) << "the opened chest leaves its reward in view";
    EXPECT_FALSE(Owns(4));
    // The aim counts openings, not chest positions: chest 4 holds the prize because it is the
    // second one opened.
    OpenChest(4);
    EXPECT_EQ(Money(), 7) << "the best prize pays no coins";
    EXPECT_TRUE(Owns(4));
    EXPECT_EQ(room->rewardImages[4]->sprite, TheKit().assets.FindSprite("icon-TestItem4"));
    EXPECT_FALSE(room->allAddedCoinsText[4]->GetGameObject()->activeSelf());
    // After the prize the count lies far below the aim of 2, so the third opening pays coins like
    // the first.
    EXPECT_EQ(room->openChestCount, -10);
    OpenChest(8);
    EXPECT_EQ(Money(), 14);
    EXPECT_EQ(room->rewardImages[8]->sprite, TheKit().assets.FindSprite("chest-coins"));
    Log::RemoveSink(capture);
    EXPECT_TRUE(capture->Contains("ChestRoom, Item: TestItem4"));
}

TEST_F(ChestRoomTest, CursorsAdvanceAfterTheBestPrizeAndWrapToZero) {
    // With the aims 1 and 3 and the prizes 2 and 6, the first opening of the first visit gives
    // item 2 and moves both cursors from 0 to 1.
    Configure({1, 3}, 0, {2, 6}, 0, 1, 1);
    Open();
    OpenChest(0);
    EXPECT_TRUE(Owns(2));
    EXPECT_EQ(config->RailsChestRoomSettings.orderIndex, 1);
    EXPECT_EQ(config->RailsChestRoomSettings.orderDropObjectsIndex, 1);
    // Next visit: aim 3, prize 6.
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(room->openChestAim, 3);
    EXPECT_EQ(room->bestReward->sprite, TheKit().assets.FindSprite("icon-TestItem6"));
    OpenChest(0);
    OpenChest(1);
    EXPECT_FALSE(Owns(6));
    // The third opening meets the aim of 3. Both lists have two entries, so the cursors go from 1
    // back to 0.
    OpenChest(2);
    EXPECT_TRUE(Owns(6));
    EXPECT_EQ(config->RailsChestRoomSettings.orderIndex, 0);
    EXPECT_EQ(config->RailsChestRoomSettings.orderDropObjectsIndex, 0);
}

TEST_F(ChestRoomTest, OrdinaryChestsPayWithinTheBoundsBothIncluded) {
    Configure({0}, 0, {1}, 0, 3, 5);  // an aim of 0 never matches
    Open();
    // Indexed by the amount paid, hence six places for 0 to 5. The two assertions in the loop come
    // before the count and keep the index in range.
    std::vector<int> seen(6, 0);
    int32_t before = Money();
    // Three openings use up a visit's keys, and coming back restores them, so six visits give 18
    // payments in which both bounds have to turn up.
    for (int visit = 0; visit < 6; ++visit) {
        for (size_t c = 0; c < 3; ++c) {
            OpenChest(c);
            const int paid = Money() - before;
            before = Money();
            ASSERT_GE(paid, 3);
            ASSERT_LE(paid, 5);
            ++seen[paid];
        }
        screen->SetActive(false);
        screen->SetActive(true);
    }
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[5], 0);
    EXPECT_FALSE(Owns(1));
}

TEST_F(ChestRoomTest, ASecondChestWithinTheLockDoesNothing) {
    Configure({0}, 0, {1}, 0, 5, 5);
    Open();
    room->allChests[0]->Press();
    RunSeconds(0.5f);
    // The lid's resting position is noted before the ignored press, so any movement that press
    // started would show in the comparison 0.3 s later.
    const Vector2 rest = room->topChest[1]->GetComponent<RectTransform>()->anchoredPosition;
    room->allChests[1]->Press();
    EXPECT_EQ(room->keysQuantity, 2);
    EXPECT_EQ(KeysShown(), 2);
    EXPECT_TRUE(room->allChests[1]->interactable);
    RunSeconds(0.3f);
    EXPECT_EQ(room->topChest[1]->GetComponent<RectTransform>()->anchoredPosition, rest);
    // Now 1.8 s have passed since the first press: the lock is over, and a payment from the
    // ignored press would have had time to arrive.
    RunSeconds(1.0f);
    EXPECT_EQ(Money(), 5) << "one opening, one payment";
    room->allChests[1]->Press();
    EXPECT_EQ(room->keysQuantity, 1) << "after the lock the press counts";
}

TEST_F(ChestRoomTest, KeysRefillTwicePerVisitThenTheBigChestIsOffered) {
    Configure({0}, 0, {1}, 0, 1, 1);
    Open();
    Button* refill = room->refillKeysButton.Get();
    Button* big = room->bigChestButton.Get();
    EXPECT_FALSE(big->GetGameObject()->activeSelf());
    // One of three keys is spent. The refill that follows is refused, and the refusal must not use
    // up either of the visit's two refills.
    OpenChest(0);
    refill->Press();
    EXPECT_EQ(room->keysQuantity, 2) << "no refill while a key is left";
    EXPECT_EQ(room->refillButtonPressed, 0);
    // Chest 0 is already open. The loop opens 1 and 2, refills, opens 3 to 5 and refills again;
    // the last three keys open 6 to 8. That leaves c at 9, with nine chests paid at one coin
    // apiece.
    size_t c = 1;
    for (int round = 0; round < 2; ++round) {
        while (room->keysQuantity > 0) OpenChest(c++);
        refill->Press();
        EXPECT_EQ(room->keysQuantity, 3);
        EXPECT_EQ(KeysShown(), 3);
    }
    // The offer goes away with the second refill, while three keys are still in hand; the big
    // chest waits until those are spent.
    EXPECT_FALSE(refill->GetGameObject()->activeSelf());
    EXPECT_FALSE(room->noThanksButton->GetGameObject()->activeSelf());
    while (room->keysQuantity > 0) OpenChest(c++);
    EXPECT_EQ(c, 9u);
    refill->Press();  // hidden: a third refill is not possible
    EXPECT_EQ(room->keysQuantity, 0);
    EXPECT_EQ(Money(), 9);
    EXPECT_TRUE(big->GetGameObject()->activeSelf());
    // The next visit starts over.
    screen->SetActive(false);
    screen->SetActive(true);
    EXPECT_EQ(room->keysQuantity, 3);
    EXPECT_TRUE(refill->GetGameObject()->activeSelf());
    EXPECT_FALSE(big->GetGameObject()->activeSelf());
    for (auto& chest : room->allChestsGO) EXPECT_TRUE(chest->activeSelf());
    for (auto& b : room->allChests) EXPECT_TRUE(b->interactable);
}

TEST_F(ChestRoomTest, LeavingWhileAChestOpensStillPaysIt) {
    Configure({0}, 0, {1}, 0, 9, 9);
    Open();
    room->allChests[0]->Press();
    // Two frames leave the opening under way, so the reward is still owed when the screen is
    // switched off. Deactivation has to settle it at once, and the return must not pay it again.
    Run(2);
    screen->SetActive(false);
    EXPECT_EQ(Money(), 9);
    EXPECT_EQ(room->PendingRewards(), 0);
    screen->SetActive(true);
    RunSeconds(2);
    EXPECT_EQ(Money(), 9) << "paid once";
}

TEST_F(ChestRoomTest, CoinsFlyToTheMoneyBoxAndThenRefreshIt) {
    Configure({0}, 0, {1}, 0, 4, 4);
    Open();
    ASSERT_EQ(room->coins.size(), 30u);
    room->allChests[0]->Press();
    // Just past the opening time the coins have set off but not landed. One opening sends 10 of
    // the 30 pooled coins, and the money text changes after they arrive.
    RunSeconds(room->openTime + 0.05f);
    int flying = 0;
    for (auto& coin : room->coins) flying += coin->activeSelf();
    EXPECT_EQ(flying, 10);
    EXPECT_EQ(room->moneyCount->text, "0") << "the text waits for the coins";
    RunSeconds(12);
    for (auto& coin : room->coins) EXPECT_FALSE(coin->activeSelf());
    EXPECT_EQ(room->moneyCount->text, "4");
}

// Shares the reward set-up but none of the chest room's helpers, and gives these tests a suite
// name of their own.
class BigChestTest : public RewardTest {};

TEST_F(BigChestTest, ExitStaysLockedWhileTheChestOpensAndTheDrawnItemIsGiven) {
    GameObject* screen = Spawn(TheKit().bigChest);
    auto* chest = screen->GetComponent<ChestOpen>();
    ASSERT_NE(chest, nullptr);
    Run(1);
    const float lock = chest->ExitLockTime();
    // The lock covers two scalings and the opening; the waits below are worked out from these same
    // fields, so retuning the times does not break the test.
    ASSERT_NEAR(lock, chest->scalingTime * 2 + chest->openTime, 1e-6f);
    chest->chestButtonOpen->Press();
    // The item is owned as soon as the button is pressed; the animation that follows only shows
    // it.
    EXPECT_TRUE(Owns(5)) << "the only item with tickets";
    EXPECT_FALSE(Owns(3));
    EXPECT_FALSE(chest->exitButton->interactable);
    EXPECT_FALSE(chest->chestButtonOpen->interactable);
    EXPECT_FALSE(chest->insideLight->activeSelf());
    RunSeconds(chest->scalingTime * 2 + 0.07f);
    EXPECT_TRUE(chest->insideLight->activeSelf());
    EXPECT_TRUE(chest->treasureRays->IsPlaying());
    // The two waits add up to the lock less 0.13 s, so the exit is still shut. The next 0.3 s
    // bring the total to 0.17 s past the lock.
    RunSeconds(lock - chest->scalingTime * 2 - 0.2f);
    EXPECT_FALSE(chest->exitButton->interactable);
    RunSeconds(0.3f);
    EXPECT_TRUE(chest->exitButton->interactable);
    EXPECT_NE(chest->rewardText->text.find("Thing 5"), std::string::npos);
    chest->exitButton->Press();  // back to the closed chest
    EXPECT_TRUE(chest->chestButtonOpen->interactable);
    EXPECT_FALSE(chest->insideLight->activeSelf());
    EXPECT_FALSE(chest->treasureRays->IsPlaying());
    RandomItem* drop = chest->randomItem.Get();
    ASSERT_NE(drop, nullptr);
    // Moves the whole chance to the first entry. ItemsQuantityInit has to run after the change so
    // that the next draw uses the new shares and gives item 3.
    drop->eachItemProcentDrop = {100, 0};
    drop->ItemsQuantityInit();
    chest->chestButtonOpen->Press();
    EXPECT_TRUE(Owns(3)) << "a second opening after the chest was closed again";
}

}  // namespace
}  // namespace tf::economy_test
