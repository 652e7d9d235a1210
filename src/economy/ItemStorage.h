// The item catalogue and its stored ownership: one slot per catalogue entry, each with a flag key
// ("Slot {0}") and the identity of the item the flag belongs to ("SlotID {0}"). At start the stored
// identities are reconciled with the catalogue, so a slot whose item really changed loses its flag
// while an item that merely moved keeps it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "economy/Item.h"

namespace tf {

class ItemStorage : public Singleton<ItemStorage> {
public:
    static constexpr const char* SLOT_KEY_FORMAT = "Slot {0}";
    static constexpr const char* SLOT_ID_KEY_FORMAT = "SlotID {0}";

    std::vector<const Template*> allItems;
    std::vector<std::string> safeSlotsCondition;
    std::vector<std::string> safeSlotsID;
    std::vector<int32_t> itemAccess;

    const char* TypeName() const override { return "ItemStorage"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;

    void ItemStorageInit();
    void CheckAccessInf();
    void GetAccessInf();

    void GetAccessToItem(const Template* neededItem);
    void GetAccessToItem(int32_t index);
    void DeniedAccessToItem(const Template* blockItem);
    void DeniedAccessToItem(int32_t index);
    void GetAccessToAllItems();
    void DeniedAccessToAllItems();
    void ClearAllSafeSlots();

    static std::string SlotKey(int32_t slot);
    static std::string SlotIdKey(int32_t slot);

private:
    void SetFlag(int32_t index, int32_t flag);
};

}  // namespace tf
