// The run-time view of the catalogue that reward features grant through and ask: each item's
// identity and whether the player owns it. Grants are written through to ItemStorage at once.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Singleton.h"
#include "economy/Item.h"

namespace tf {

class PlayerInventory : public Singleton<PlayerInventory> {
public:
    std::vector<const Template*> allInventoryItems;
    std::vector<bool> accessToAllItems;
    std::vector<int32_t> allItemsID;

    const char* TypeName() const override { return "PlayerInventory"; }

    void FillTheInventory(const std::vector<const Template*>& allItems);
    void GetAllItemsID();
    void DefineAccess(const std::vector<int32_t>& itemAccess);
    // Grants every catalogue entry with this identity (ItemIdentity of the template).
    void SearchForItem(int32_t itemID);
    void DeniedAccessToItems();
    bool CheckAccessItemInf(int32_t itemID) const;
};

}  // namespace tf
