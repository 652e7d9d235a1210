/*
 * Grants the item at the current list position, then moves the position on by one. Both public
 * drops follow the same path: HandOut grants and remembers the item, the drop is reported and
 * logged, and Advance runs last. The wheel variant also starts the wheel's rotation towards the
 * item already chosen.
 */
#include "economy/RailsDrop.h"

#include "core/GameConfig.h"
#include "core/Singleton.h"
#include "economy/FortuneWheel.h"
#include "economy/Item.h"
#include "economy/PlayerInventory.h"
#include "platform/log/Log.h"
#include "services/AnalyticsManager.h"

namespace tf {

void RailsDrop::Start() { RailsDropInit(); }

void RailsDrop::RailsDropInit() {
    GameConfig* config = GameConfig::Instance();
    if (!config) return;
    allRailsDropObjects = config->RailsDropSettings.railsDropObjects;
    allRailsDropIndex = config->RailsDropSettings.railsDropIndex;
}

// Leaves the position alone; the callers move it with Advance. An empty list or an index outside
// it gives null, and then nothing is granted.
const Template* RailsDrop::HandOut() {
    if (allRailsDropIndex < 0 || allRailsDropIndex >= static_cast<int32_t>(allRailsDropObjects.size())) return nullptr;
    const Template* item = allRailsDropObjects[allRailsDropIndex];
    if (PlayerInventory* inventory = PlayerInventory::Instance()) inventory->SearchForItem(ItemIdentity(item));
    lastDroppedItem = item;
    return item;
}

// With three items the index runs 0, 1, 2, 0. The config's index is moved along with it, so a
// later RailsDropInit reading the same config carries on from here instead of repeating items.
void RailsDrop::Advance() {
    GameConfig* config = GameConfig::Instance();
    if (allRailsDropIndex < static_cast<int32_t>(allRailsDropObjects.size()) - 1) {
        ++allRailsDropIndex;
        if (config) ++config->RailsDropSettings.railsDropIndex;
    } else {
        allRailsDropIndex = 0;
        if (config) config->RailsDropSettings.railsDropIndex = 0;
    }
}

namespace {
void ReportRails(const Template* item) {
    if (AnalyticsManager* analytics = Singleton<AnalyticsManager>::Instance()) {
        const std::string id = std::to_string(ItemIdentity(item));
        analytics->AddItemGA("Item", 1, "RailsDrop", id);
        analytics->AddItemFA("Item", 1, "RailsDrop", id);
    }
}
}  // namespace

void RailsDrop::GetItemRailFortuneWheel() {
    const Template* item = HandOut();
    if (!item) return;
    if (FortuneWheel* wheel = Singleton<FortuneWheel>::Instance()) wheel->StartWheelRotationRails(item);
    ReportRails(item);
    WriteLog("FortuneWheel", ItemObjectName(item));
    Advance();
}

void RailsDrop::GetItemRailChest() {
    const Template* item = HandOut();
    if (!item) return;
    ReportRails(item);
    WriteLog("Chest", ItemObjectName(item));
    Advance();
}

void RailsDrop::WriteLog(const std::string& dropMethod, const std::string& droppedItem) {
    Log::Info("RailsDrop - " + dropMethod + ", Item: " + droppedItem);
}

}  // namespace tf
