// The shop: paying exactly the money there is, refusing a price one coin short, the order of a
// purchase (pay, hand over, lock) with its log lines and reports, owned products locked at every
// showing (bought before a restart or won elsewhere), and WEAR on owned products.
#include <gtest/gtest.h>

#include "economy/InventoryKit.h"
#include "economy/ItemWearer.h"
#include "economy/ShopFunc.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tf::economy_test {
namespace {

// Open builds a shop screen in the scene of a GameStart, and the tests press its buttons. The
// effects are then read from the services of that run, the prefs, the log and the widgets.
class ShopTest : public EconomyTest {
protected:
    // A shop screen of products A (100), B (150) and C (200), built switched off like the authored one.
    struct Screen {
        // The pointers refer to objects owned by the run's scene, so a Screen must not be used
        // after its GameStart has ended.
        GameObject* root = nullptr;
        ShopFunc* shop = nullptr;
        std::vector<Button*> buy, wear;
        std::vector<Text*> prices;
        Text* money = nullptr;
    };
    Screen Open(GameStart& run, int32_t money) {
        // The money is set before the screen is switched on, so the first showing already has the
        // right amount.
        run.store->CurrentMoneyIndex(money);
        Screen s;
        s.root = run.scene.CreateGameObject("CanvasShop");
        s.root->SetActive(false);
        s.shop = s.root->AddComponent<ShopFunc>();
        // Products, buttons and prices are matched by position: entry i of each list belongs to
        // product i. The loop below therefore adds one of each per product, in catalogue order.
        s.shop->allProducts = Items({0, 1, 2});
        s.money = run.scene.CreateGameObject("MoneyCount", s.root)->AddComponent<Text>();
        s.shop->moneyCount = s.money;
        for (int i = 0; i < 3; ++i) {
            s.buy.push_back(run.scene.CreateGameObject("ShopBuy" + std::to_string(i), s.root)->AddComponent<Button>());
            s.wear.push_back(run.scene.CreateGameObject("ShopWear" + std::to_string(i), s.root)->AddComponent<Button>());
            s.prices.push_back(run.scene.CreateGameObject("Price" + std::to_string(i), s.root)->AddComponent<Text>());
            s.shop->buyButtons.emplace_back(s.buy.back());
            s.shop->wearButtons.emplace_back(s.wear.back());
            s.shop->productPrices.emplace_back(s.prices.back());
        }
        // The shop is switched on last, once its lists are complete, because showing it is what
        // locks owned products and fills in the texts.
        s.root->SetActive(true);
        return s;
    }
};

TEST_F(ShopTest, APriceEqualToTheMoneyIsPaidGrantedLockedLoggedAndReported) {
    LogCapture capture;
    GameStart run(Items({0, 1, 2}));
    Screen s = Open(run, 100);
    // The price of A is 100 and so is the money, the boundary at which a purchase must still
    // succeed and leave 0.
    s.buy[0]->Press();
    EXPECT_EQ(run.store->CurrentMoneyIndex(), 0);
    EXPECT_EQ(Prefs::GetInt(StorageManager::SCORE_MONEY_KEY), 0);
    EXPECT_TRUE(run.inventory->CheckAccessItemInf(11));
    EXPECT_EQ(Prefs::GetInt("Slot 0"), 1);
    EXPECT_FALSE(s.buy[0]->interactable);
    EXPECT_FALSE(s.shop->allowBuy);
    EXPECT_EQ(s.shop->purchasesPrice, 0);
    EXPECT_EQ(s.money->text, "0");
    EXPECT_EQ(capture.Count("Shop - Price: 100"), 1);
    EXPECT_EQ(capture.Count("Shop - Item: ItemA"), 1);
    EXPECT_EQ(capture.Count("Shop - Money left: 0"), 1);
    // An assertion rather than an expectation, because the lines below index both events and must
    // not run on a shorter list.
    ASSERT_EQ(run.analytics->sentEvents.size(), 2u);
    EXPECT_EQ(run.analytics->sentEvents[0].event, "resource Sink");
    EXPECT_EQ(run.analytics->sentEvents[0].params, (std::vector<std::string>{"Coins", "100", "ItemA", "11"}));
    EXPECT_EQ(run.analytics->sentEvents[1].event, "SpendResources");
    // Bought: the card offers WEAR in place of the locked buy button.
    EXPECT_EQ(s.prices[0]->text, "OWNED");
    EXPECT_TRUE(s.wear[0]->GetGameObject()->activeSelf());
    EXPECT_FALSE(s.buy[0]->GetGameObject()->activeSelf());
}

TEST_F(ShopTest, OneCoinShortChangesNothing) {
    LogCapture capture;
    GameStart run(Items({0, 1, 2}));
    // One below the price of 100. The refusal must leave money, ownership, button, log and reports
    // as they were.
    Screen s = Open(run, 99);
    s.buy[0]->Press();
    EXPECT_EQ(run.store->CurrentMoneyIndex(), 99);
    EXPECT_FALSE(run.inventory->CheckAccessItemInf(11));
    EXPECT_TRUE(s.buy[0]->interactable);
    EXPECT_EQ(capture.Count("Shop - Price: 100"), 0);
    EXPECT_EQ(capture.Count("Shop - Item: ItemA"), 0);
    EXPECT_TRUE(run.analytics->sentEvents.empty());
    EXPECT_EQ(s.prices[0]->text, "100");
}

TEST_F(ShopTest, ProductsBoughtBeforeARestartOrWonElsewhereAreLockedWhenShown) {
    {
        GameStart run(Items({0, 1, 2}));
        Screen s = Open(run, 500);
        s.buy[1]->Press();
        // 500 - 150 = 350. The next run must find this amount in the store.
        EXPECT_EQ(run.store->CurrentMoneyIndex(), 350);
    }
    GameStart again(Items({0, 1, 2}));
    // Granted after the start but before the screen opens, so the shop has to consult the
    // inventory when it is shown to lock C.
    again.inventory->SearchForItem(13);  // from a chest, say
    // Passes on the amount saved by the first run, so the 350 below shows that the purchase was
    // stored and not just taken from the live value.
    Screen s = Open(again, again.store->SavedScoreMoneyIndex());
    EXPECT_EQ(s.money->text, "350");
    EXPECT_TRUE(s.buy[0]->interactable);
    EXPECT_FALSE(s.buy[1]->interactable);
    EXPECT_FALSE(s.buy[2]->interactable);
}

TEST_F(ShopTest, WearStoresTheWornItemOfItsKindAndASecondPressTakesItOff) {
    GameStart run(Items({0, 1, 2}));
    Screen s = Open(run, 1000);
    // The press goes directly to a wear button whose product is not owned, so the refusal has to
    // come from the shop's handling of the press.
    s.wear[0]->Press();  // not owned yet: nothing to wear
    EXPECT_EQ(ItemWear::Worn(ItemKind::RunnerColour), 0);
    s.buy[0]->Press();
    s.buy[2]->Press();
    s.wear[0]->Press();
    // A is a colour and C a hat, and each kind has its own key, so wearing the hat leaves the
    // colour on. The trail key stays 0 because B was not bought.
    s.wear[2]->Press();
    EXPECT_EQ(Prefs::GetInt(ItemWear::WORN_COLOUR_KEY), 11);
    EXPECT_EQ(Prefs::GetInt(ItemWear::WORN_HAT_KEY), 13);
    EXPECT_EQ(Prefs::GetInt(ItemWear::WORN_TRAIL_KEY), 0);
    // A is already worn, so this press stores 0 for the colour and leaves the hat alone.
    s.wear[0]->Press();
    EXPECT_EQ(Prefs::GetInt(ItemWear::WORN_COLOUR_KEY), 0);
    EXPECT_EQ(Prefs::GetInt(ItemWear::WORN_HAT_KEY), 13);
}

}  // namespace
}  // namespace tf::economy_test
