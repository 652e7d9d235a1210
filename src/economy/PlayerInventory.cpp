/*
 * Keeps the catalogue, its item identities and the ownership flags in parallel vectors, where one
 * index means the same item. FillTheInventory sets the first two and DefineAccess the flags, so
 * its list must follow the catalogue's order.
 */
#include "economy/PlayerInventory.h"

#include "economy/ItemStorage.h"

namespace tf {

void PlayerInventory::FillTheInventory(const std::vector<const Template*>& allItems) {
    allInventoryItems = allItems;
    allItemsID.assign(allInventoryItems.size(), 0);
    GetAllItemsID();
}

void PlayerInventory::GetAllItemsID() {
    allItemsID.resize(allInventoryItems.size());
    for (size_t i = 0; i < allInventoryItems.size(); ++i) allItemsID[i] = ItemIdentity(allInventoryItems[i]);
}

void PlayerInventory::DefineAccess(const std::vector<int32_t>& itemAccess) {
    accessToAllItems.assign(itemAccess.size(), false);
    for (size_t i = 0; i < itemAccess.size(); ++i) accessToAllItems[i] = itemAccess[i] == 1;
}

// There is no break at the first match: with identities 7, 9, 7, granting 7 marks entries 0 and 2,
// and passes both indices to ItemStorage.
void PlayerInventory::SearchForItem(int32_t itemID) {
    ItemStorage* storage = ItemStorage::Instance();
    for (size_t i = 0; i < allItemsID.size(); ++i) {
        if (allItemsID[i] != itemID) continue;
        if (i < accessToAllItems.size()) accessToAllItems[i] = true;
        if (storage) storage->GetAccessToItem(static_cast<int32_t>(i));
    }
}

// Clears only the flags in memory; ItemStorage is not told.
void PlayerInventory::DeniedAccessToItems() {
    for (size_t i = 0; i < accessToAllItems.size(); ++i) accessToAllItems[i] = false;
}

bool PlayerInventory::CheckAccessItemInf(int32_t itemID) const {
    bool owned = false;
    for (size_t i = 0; i < allItemsID.size(); ++i)
        if (allItemsID[i] == itemID) owned = i < accessToAllItems.size() && accessToAllItems[i];
    return owned;
}

}  // namespace tf
