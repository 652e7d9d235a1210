/*
 * Draws an item by percentage, grants it through PlayerInventory and reports the drop. RandomDrop
 * fills a pool of item indices from the remaining ticket counts and returns a slot number, which
 * the callers turn into an item. The counts are used up by the fill and restored from the
 * percentages before the draw returns.
 */
#include "economy/RandomItem.h"

#include <numeric>

#include "core/Singleton.h"
#include "economy/FortuneWheel.h"
#include "economy/Item.h"
#include "economy/PlayerInventory.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "services/AnalyticsManager.h"

namespace tf {

namespace {

// Both the number of pool slots and the sum the percentages must reach, so one slot is worth one
// percent.
constexpr int32_t kPoolSize = 100;

void ReportItem(const Template* item, const char* getType) {
    if (AnalyticsManager* analytics = Singleton<AnalyticsManager>::Instance()) {
        const std::string id = std::to_string(ItemIdentity(item));
        analytics->AddItemGA("Item", 1, getType, id);
        analytics->AddItemFA("Item", 1, getType, id);
    }
}

}  // namespace

void RandomItem::Reflect(FieldReader& f) {
    f.Field("items", items);
    f.Field("eachItemProcentDrop", eachItemProcentDrop);
    // A table that does not cover the 100 tickets exactly would leave the pool unfillable (a
    // draw that never ends) or skew the odds: reject it where it is authored.
    if (eachItemProcentDrop.size() != items.size()) {
        f.Error("eachItemProcentDrop", "must have one percentage per entry of items (" + std::to_string(items.size()) +
                                           "), has " + std::to_string(eachItemProcentDrop.size()));
        // The checks below assume that both lists match, so they are skipped here.
        return;
    }
    int32_t sum = 0;
    for (size_t i = 0; i < eachItemProcentDrop.size(); ++i) {
        // Needed beside the sum check: 120 and -20 add up to 100 and would pass it.
        if (eachItemProcentDrop[i] < 0)
            f.Error("eachItemProcentDrop[" + std::to_string(i) + "]", "must not be negative");
        sum += eachItemProcentDrop[i];
    }
    if (!items.empty() && sum != kPoolSize)
        f.Error("eachItemProcentDrop", "must sum to exactly 100, sums to " + std::to_string(sum));
}

void RandomItem::Start() { ItemsQuantityInit(); }

void RandomItem::ItemsQuantityInit() {
    itemsLeftQuantity.assign(items.size(), 0);
    for (size_t i = 0; i < items.size() && i < eachItemProcentDrop.size(); ++i)
        itemsLeftQuantity[i] = eachItemProcentDrop[i];
}

// Returns a slot of allRandomItemsKeeper, not an item index. With percentages 50, 30 and 20, item
// 0 fills 50 of the 100 slots in scattered places, and the even pick of one slot gives it a 50
// percent chance.
int32_t RandomItem::RandomDrop() {
    if (itemsLeftQuantity.size() != items.size()) ItemsQuantityInit();
    const int32_t n = static_cast<int32_t>(items.size());
    allRandomItemsKeeper.assign(kPoolSize, 0);
    int32_t tickets = 0;
    for (int32_t left : itemsLeftQuantity) tickets += left > 0 ? left : 0;
    Random& random = Random::Global();
    for (int32_t s = 0; s < kPoolSize; ++s) {
        // The loaded table holds exactly 100 tickets; should one that is short slip through, the
        // pool's tail stays on item 0 instead of drawing for ever.
        if (tickets <= 0) break;
        // Items with no tickets left are drawn again. The loop ends because tickets is above 0
        // here, so at least one item still has some.
        int32_t a = random.Range(0, n);
        while (itemsLeftQuantity[a] < 1) a = random.Range(0, n);
        allRandomItemsKeeper[s] = a;
        --itemsLeftQuantity[a];
        --tickets;
    }
    const int32_t r = random.Range(0, kPoolSize);
    // The fill has run the counts down to 0. Without this refill the next draw would find no
    // tickets and leave each slot on item 0.
    ItemsQuantityInit();
    return r;
}

const Template* RandomItem::DrawAndGrant() {
    if (items.empty()) return nullptr;
    const int32_t r = RandomDrop();
    const int32_t k = allRandomItemsKeeper[r];
    if (k < 0 || k >= static_cast<int32_t>(items.size())) return nullptr;
    const Template* item = items[k];
    if (PlayerInventory* inventory = PlayerInventory::Instance()) inventory->SearchForItem(ItemIdentity(item));
    lastDroppedItem = item;
    return item;
}

// Does the steps of DrawAndGrant itself because the wheel needs the index k as well as the item: k
// tells it which entry of items was won.
void RandomItem::GetItemFortuneWheel() {
    if (items.empty()) return;
    const int32_t r = RandomDrop();
    const int32_t k = allRandomItemsKeeper[r];
    if (k < 0 || k >= static_cast<int32_t>(items.size())) return;
    const Template* item = items[k];
    if (PlayerInventory* inventory = PlayerInventory::Instance()) inventory->SearchForItem(ItemIdentity(item));
    lastDroppedItem = item;
    if (FortuneWheel* wheel = Singleton<FortuneWheel>::Instance()) wheel->StartWheelRotation(k, items);
    ReportItem(item, "FortuneWheel");
    WriteLog("FortuneWheel", ItemObjectName(item));
}

void RandomItem::GetItemChest() {
    const Template* item = DrawAndGrant();
    if (!item) return;
    ReportItem(item, "Chest");
    WriteLog("Chest", ItemObjectName(item));
}

void RandomItem::WriteLog(const std::string& dropMethod, const std::string& droppedItem) {
    Log::Info("RandomItem - " + dropMethod + ", Item: " + droppedItem);
}

}  // namespace tf
