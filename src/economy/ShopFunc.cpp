/*
 * Sells catalogue products for stored money and lets the player wear those owned. Awake binds the
 * row buttons and fills in icons and names; Start and OnEnable bring locks, rows and money up to
 * date. Buy runs GetPay, GetItem and DeactivateButton, which pass the outcome along through
 * allowBuy and purchasesPrice. After a purchase or a change of wear, RefreshRows redraws the rows
 * from the inventory, the worn items and the money.
 */
#include "economy/ShopFunc.h"

#include "core/StorageManager.h"
#include "economy/Item.h"
#include "economy/ItemWearer.h"
#include "economy/PlayerInventory.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/UIManager.h"
#include "services/AnalyticsManager.h"

namespace tf {

namespace {

const Color kPriceColour = Color(1.000f, 0.878f, 0.510f);
const Color kTooDearColour = Color(0.937f, 0.604f, 0.604f);
const Color kOwnedColour = Color(0.647f, 0.839f, 0.655f);
const Color kWearColour = Color(0.118f, 0.533f, 0.898f);
const Color kWornColour = Color(1.000f, 0.702f, 0.000f);

StorageManager* Store() { return Singleton<StorageManager>::Instance(); }

// Gives null for an index past the end, so a presentation list may be shorter than allProducts and
// its missing entries are simply skipped.
template <class T>
T* At(const std::vector<Ref<T>>& list, size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}

// A null item or a missing inventory counts as not owned.
bool Owned(const Template* item) {
    PlayerInventory* inventory = PlayerInventory::Instance();
    return item && inventory && inventory->CheckAccessItemInf(ItemIdentity(item));
}

// The menu's money text shows the same counter.
void RenewMenuMoney() {
    if (Scene* scene = Scene::Current())
        if (UIManager* ui = scene->FindObjectOfType<UIManager>()) ui->RenewMoneyCount();
}

}  // namespace

void ShopFunc::Reflect(FieldReader& f) {
    f.Field("moneyCount", moneyCount);
    f.Field("allProducts", allProducts);
    f.Field("buyButtons", buyButtons);
    f.Field("productIcons", productIcons);
    f.Field("productNames", productNames);
    f.Field("productPrices", productPrices);
    f.Field("priceCoins", priceCoins);
    f.Field("wearButtons", wearButtons);
    f.Field("wearLabels", wearLabels);
    if (buyButtons.size() != allProducts.size())
        f.Error("buyButtons", "must have one button per product (" + std::to_string(allProducts.size()) + "), has " +
                                  std::to_string(buyButtons.size()));
    // Empty product entries pass this check; only a template without an item record is reported.
    for (size_t i = 0; i < allProducts.size(); ++i)
        if (allProducts[i] && !ItemInfo(allProducts[i]))
            f.Error("allProducts[" + std::to_string(i) + "]", "the template '" + allProducts[i]->name +
                                                                  "' carries no Item (no price to ask)");
}

void ShopFunc::Awake() {
    Ref<ShopFunc> self(this);
    // The listener captures the row index and a Ref to the shop, so Buy looks the product up at
    // the time of the press and a shop that is gone is ignored.
    for (size_t i = 0; i < buyButtons.size(); ++i)
        if (Button* b = buyButtons[i].Get())
            b->AddListener([self, i] {
                if (ShopFunc* s = self.Get()) s->Buy(static_cast<int32_t>(i));
            });
    for (size_t i = 0; i < wearButtons.size(); ++i)
        if (Button* b = wearButtons[i].Get())
            b->AddListener([self, i] {
                if (ShopFunc* s = self.Get()) s->Wear(static_cast<int32_t>(i));
            });
    for (size_t i = 0; i < allProducts.size(); ++i) {
        const ItemRecord* record = ItemInfo(allProducts[i]);
        if (Image* icon = At(productIcons, i)) icon->sprite = record ? record->icon : nullptr;
        if (Text* name = At(productNames, i)) name->text = ItemDisplayName(allProducts[i]);
        // First value only: RefreshRows later replaces it with OWNED for products the player has.
        if (Text* price = At(productPrices, i)) price->text = std::to_string(record ? record->price : 0);
    }
}

void ShopFunc::Start() {
    ShopInit();
    RenewMoneyCount();
}

// Repeats the work of Start because money and ownership may have changed while the shop was
// hidden. Listeners are added in Awake instead, so reopening the shop does not add them again.
void ShopFunc::OnEnable() {
    ShopInit();
    RenewMoneyCount();
}

// Only locks buttons, never unlocks them; the rest of each row's look is left to RefreshRows.
void ShopFunc::ShopInit() {
    for (size_t i = 0; i < allProducts.size(); ++i)
        if (Owned(allProducts[i]))
            if (Button* b = At(buyButtons, i)) b->interactable = false;
    RefreshRows();
}

// Without a StorageManager the old text stays and nothing is logged.
void ShopFunc::RenewMoneyCount() {
    StorageManager* store = Store();
    if (!store) return;
    const std::string money = std::to_string(store->CurrentMoneyIndex());
    if (Text* text = moneyCount.Get()) text->text = money;
    WriteLogMoneyLeft(money);
}

// Takes the money and sets allowBuy, which opens the next two steps. With 120 coins and a price of
// 100, 20 remain and purchasesPrice is 100; with 80 coins nothing is taken and purchasesPrice
// stays 0. Having exactly the price is enough.
void ShopFunc::GetPay(int32_t currentPrice) {
    purchasesPrice = 0;
    StorageManager* store = Store();
    if (!store || store->CurrentMoneyIndex() < currentPrice) return;
    store->CurrentMoneyIndex(store->CurrentMoneyIndex() - currentPrice);
    allowBuy = true;
    WriteLogPrice(std::to_string(currentPrice));
    purchasesPrice = currentPrice;
}

// Does nothing unless GetPay has set allowBuy. The flag is left set, because DeactivateButton
// still has to see it.
void ShopFunc::GetItem(const Template* item) {
    if (!allowBuy) return;
    const int32_t id = ItemIdentity(item);
    if (PlayerInventory* inventory = PlayerInventory::Instance()) inventory->SearchForItem(id);
    const std::string name = ItemObjectName(item);
    WriteLogItem(name);
    if (AnalyticsManager* analytics = Singleton<AnalyticsManager>::Instance()) {
        // Uses the amount GetPay recorded, so this must come before purchasesPrice is reset below.
        analytics->SpendResourcesGA("Coins", static_cast<float>(purchasesPrice), name, std::to_string(id));
        analytics->SpendResourcesFB("Coins", static_cast<float>(purchasesPrice), name, std::to_string(id));
    }
    purchasesPrice = 0;
}

// Ends the purchase: clearing allowBuy makes GetItem refuse until another payment succeeds. The
// flag is cleared even when the row has no button.
void ShopFunc::DeactivateButton(Button* buyButton) {
    if (!allowBuy) return;
    if (buyButton) buyButton->interactable = false;
    allowBuy = false;
}

void ShopFunc::WriteLogPrice(const std::string& itemPrice) { Log::Info("Shop - Price: " + itemPrice); }
void ShopFunc::WriteLogItem(const std::string& boughtItem) { Log::Info("Shop - Item: " + boughtItem); }
void ShopFunc::WriteLogMoneyLeft(const std::string& moneyLeft) { Log::Info("Shop - Money left: " + moneyLeft); }

void ShopFunc::Buy(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(allProducts.size())) return;
    const Template* product = allProducts[index];
    const ItemRecord* record = ItemInfo(product);
    // A product without a record has no price; selling it for nothing would be a free item.
    if (!record) return;
    // The order matters: GetItem and DeactivateButton act only after a successful payment. If the
    // money falls short, both return at once and the refreshes below show the unchanged state.
    GetPay(record->price);
    GetItem(product);
    DeactivateButton(At(buyButtons, index));
    RenewMoneyCount();
    RenewMenuMoney();
    RefreshRows();
}

void ShopFunc::Wear(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(allProducts.size())) return;
    const Template* product = allProducts[index];
    const ItemRecord* record = ItemInfo(product);
    // Ownership is asked again here, not inferred from the button being visible.
    if (!record || !Owned(product)) return;
    // Pressing the worn product again takes it off.
    if (ItemWear::Worn(record->kind) == ItemIdentity(product))
        ItemWear::TakeOff(record->kind);
    else
        ItemWear::Wear(product);
    RefreshRows();
}

// Goes through all products, not just the one pressed: a purchase lowers the money and can make
// other prices too dear, and wearing one item replaces another of its kind.
void ShopFunc::RefreshRows() {
    StorageManager* store = Store();
    const int32_t money = store ? store->CurrentMoneyIndex() : 0;
    for (size_t i = 0; i < allProducts.size(); ++i) {
        const Template* product = allProducts[i];
        const ItemRecord* record = ItemInfo(product);
        const bool owned = Owned(product);
        // Worn items are stored per kind, so the record is needed to know which one to compare
        // with.
        const bool worn = owned && record && ItemWear::Worn(record->kind) == ItemIdentity(product);
        const int32_t price = record ? record->price : 0;
        if (Text* text = At(productPrices, i)) {
            text->text = owned ? "OWNED" : std::to_string(price);
            // Owned comes first, then affordability: with 100 coins a price of 100 gets the normal
            // colour and 150 the too-dear one.
            text->color = owned ? kOwnedColour : money >= price ? kPriceColour : kTooDearColour;
        }
        if (GameObject* coin = i < priceCoins.size() ? priceCoins[i].Get() : nullptr) coin->SetActive(!owned);
        // A bought product keeps its locked buy button out of sight; WEAR takes its place.
        if (Button* buy = At(buyButtons, i)) buy->GetGameObject()->SetActive(!owned);
        if (Button* wear = At(wearButtons, i)) {
            wear->GetGameObject()->SetActive(owned);
            if (Image* face = wear->GetComponent<Image>()) face->color = worn ? kWornColour : kWearColour;
        }
        if (Text* label = At(wearLabels, i)) label->text = worn ? "WORN" : "WEAR";
    }
}

}  // namespace tf
