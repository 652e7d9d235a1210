/*
 * Keeps track of which catalogue items are owned, in memory as one flag per entry and in Prefs
 * under two keys per slot. Awake depends on its order: build the key names, reconcile the stored
 * slots with the catalogue, load the flags, then hand items and flags to PlayerInventory. Later
 * grants and denials go through SetFlag, which writes memory and store together. PlayerInventory
 * has access flags of its own, which the all-items methods update as well.
 */
#include "economy/ItemStorage.h"

#include <map>

#include "core/DevSwitch.h"
#include "economy/PlayerInventory.h"
#include "platform/assets/FieldReader.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/storage/Prefs.h"

namespace tf {

namespace {

std::string Format(const char* format, int32_t slot) {
    std::string s = format;
    const auto at = s.find("{0}");
    if (at != std::string::npos) s.replace(at, 3, std::to_string(slot));
    return s;
}

}  // namespace

std::string ItemStorage::SlotKey(int32_t slot) { return Format(SLOT_KEY_FORMAT, slot); }
std::string ItemStorage::SlotIdKey(int32_t slot) { return Format(SLOT_ID_KEY_FORMAT, slot); }

void ItemStorage::Reflect(FieldReader& f) {
    f.Field("allItems", allItems);
    for (size_t i = 0; i < allItems.size(); ++i)
        if (!allItems[i]) f.Error("allItems[" + std::to_string(i) + "]", "every catalogue entry must hold an item");
}

void ItemStorage::Awake() {
    ItemStorageInit();
    CheckAccessInf();
    GetAccessInf();
    // Two different templates answering to one identity would share ownership silently.
    std::map<int32_t, const Template*> seen;
    for (const Template* item : allItems) {
        if (!item) continue;
        // emplace keeps the first template under an identity, so later ones are compared with that
        // one. The same template listed twice is not reported.
        auto [it, fresh] = seen.emplace(ItemIdentity(item), item);
        if (!fresh && it->second != item)
            Log::Error("ItemStorage - items '" + it->second->name + "' and '" + item->name + "' share the itemId " +
                       std::to_string(it->first));
    }
    if (PlayerInventory* inventory = PlayerInventory::Instance()) {
        inventory->FillTheInventory(allItems);
        inventory->DefineAccess(itemAccess);
    }
}

void ItemStorage::Update() {
    // Wiping every item is a testing shortcut; players never get it.
    if (DeveloperInputs() && Input::GetSecondaryDown()) DeniedAccessToAllItems();
}

void ItemStorage::ItemStorageInit() {
    const int32_t n = static_cast<int32_t>(allItems.size());
    safeSlotsCondition.clear();
    safeSlotsID.clear();
    for (int32_t i = 0; i < n; ++i) {
        safeSlotsCondition.push_back(SlotKey(i));
        safeSlotsID.push_back(SlotIdKey(i));
    }
    itemAccess.assign(n, 0);
}

// Example: the store holds A owned, B and C not, and the catalogue is now B, A. Then n is 2 and
// extent is 3; slot 0 becomes B with flag 0, slot 1 becomes A with flag 1, and slot 2 is deleted.
void ItemStorage::CheckAccessInf() {
    const int32_t n = static_cast<int32_t>(allItems.size());
    // What the store held before this start, read before anything is written, so an item that
    // moved to another slot (a reordered or grown catalogue) carries its flag along; beyond the
    // catalogue's end it reads the slots a longer catalogue left behind.
    std::map<int32_t, int32_t> ownedBefore;  // identity -> 1 when any slot of it was owned
    int32_t extent = n;
    while (Prefs::HasKey(SlotIdKey(extent))) ++extent;
    for (int32_t k = 0; k < extent; ++k) {
        if (!Prefs::HasKey(SlotIdKey(k))) continue;
        const int32_t id = Prefs::GetInt(SlotIdKey(k));
        const int32_t flag = Prefs::GetInt(SlotKey(k));
        // The lookup creates a 0 for a new identity and the flag can only raise it, so one owned
        // slot is enough when an identity sits in several.
        int32_t& owned = ownedBefore[id];
        if (flag == 1) owned = 1;
    }
    std::vector<int32_t> stored(n, 0);
    std::vector<bool> present(n, false);
    for (int32_t i = 0; i < n; ++i) {
        // Presence is kept apart from the value, because a missing key would otherwise look like a
        // stored identity of 0.
        present[i] = Prefs::HasKey(safeSlotsID[i]);
        stored[i] = present[i] ? Prefs::GetInt(safeSlotsID[i]) : 0;
    }
    for (int32_t i = 0; i < n; ++i) {
        const int32_t current = ItemIdentity(allItems[i]);
        if (!present[i]) {
            Prefs::SetInt(safeSlotsID[i], current);
            // A slot new to this store: an item that sat elsewhere before keeps its flag.
            auto it = ownedBefore.find(current);
            // Only raises the flag; one already stored here without an identity beside it stays as
            // it is.
            if (it != ownedBefore.end() && it->second == 1) Prefs::SetInt(safeSlotsCondition[i], 1);
        } else if (stored[i] != current) {
            Prefs::SetInt(safeSlotsID[i], current);
            auto it = ownedBefore.find(current);
            // The flag in this slot belonged to another item, so it is overwritten even when the
            // new one was not owned.
            Prefs::SetInt(safeSlotsCondition[i], it != ownedBefore.end() ? it->second : 0);
        }
    }
    // Slots past the end of a shorter catalogue: their items were carried over above or are gone.
    for (int32_t k = n; k < extent; ++k) {
        Prefs::DeleteKey(SlotIdKey(k));
        Prefs::DeleteKey(SlotKey(k));
    }
}

void ItemStorage::GetAccessInf() {
    const int32_t n = static_cast<int32_t>(safeSlotsCondition.size());
    itemAccess.assign(n, 0);
    for (int32_t i = 0; i < n; ++i) {
        if (Prefs::HasKey(safeSlotsCondition[i])) {
            itemAccess[i] = Prefs::GetInt(safeSlotsCondition[i]);
        } else {
            Prefs::SetInt(safeSlotsCondition[i], 0);
            itemAccess[i] = 0;
        }
    }
}

void ItemStorage::SetFlag(int32_t index, int32_t flag) {
    // An index outside either list is ignored, which also covers calls made before ItemStorageInit
    // has filled them.
    if (index < 0 || index >= static_cast<int32_t>(itemAccess.size()) ||
        index >= static_cast<int32_t>(safeSlotsCondition.size()))
        return;
    itemAccess[index] = flag;
    Prefs::SetInt(safeSlotsCondition[index], flag);
}

void ItemStorage::GetAccessToItem(const Template* neededItem) {
    // Matches by pointer and stops at the first hit; a null argument changes nothing, even if the
    // catalogue has an empty entry.
    for (size_t i = 0; i < allItems.size(); ++i)
        if (neededItem && allItems[i] == neededItem) return SetFlag(static_cast<int32_t>(i), 1);
}

void ItemStorage::GetAccessToItem(int32_t index) { SetFlag(index, 1); }

void ItemStorage::DeniedAccessToItem(const Template* blockItem) {
    for (size_t i = 0; i < allItems.size(); ++i)
        if (blockItem && allItems[i] == blockItem) return SetFlag(static_cast<int32_t>(i), 0);
}

void ItemStorage::DeniedAccessToItem(int32_t index) { SetFlag(index, 0); }

void ItemStorage::GetAccessToAllItems() {
    for (size_t i = 0; i < itemAccess.size(); ++i) SetFlag(static_cast<int32_t>(i), 1);
    if (PlayerInventory* inventory = PlayerInventory::Instance())
        for (size_t i = 0; i < inventory->accessToAllItems.size(); ++i) inventory->accessToAllItems[i] = true;
}

void ItemStorage::DeniedAccessToAllItems() {
    for (size_t i = 0; i < itemAccess.size(); ++i) SetFlag(static_cast<int32_t>(i), 0);
    if (PlayerInventory* inventory = PlayerInventory::Instance()) inventory->DeniedAccessToItems();
}

void ItemStorage::ClearAllSafeSlots() {
    // The key names stay in the lists, so SetFlag still works afterwards; the next start finds
    // these slots without identities and fills them again.
    for (size_t i = 0; i < safeSlotsCondition.size(); ++i) {
        if (Prefs::HasKey(safeSlotsCondition[i])) Prefs::DeleteKey(safeSlotsCondition[i]);
        if (i < safeSlotsID.size() && Prefs::HasKey(safeSlotsID[i])) Prefs::DeleteKey(safeSlotsID[i]);
    }
    for (int32_t& flag : itemAccess) flag = 0;
}

}  // namespace tf
