// One cosmetic item of the catalogue, authored as a template carrying an `Item` component: its
// stable identity, the name shown to players, its kind, its shop price and icon, and what wearing it
// changes on the runner. Reward features address items by the identity, never by slot.
#pragma once

#include <cstdint>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Template;
class Sprite;
class Material;
class FieldReader;

enum class ItemKind : int32_t { RunnerColour = 0, Trail = 1, Hat = 2 };
constexpr int kItemKindCount = 3;

// What an item template says about itself. Read once per template, without building it.
struct ItemRecord {
    // Stored with the ownership flag, so it must never change once players own the item; an
    // authored 0 falls back to a number derived from the template's name.
    int32_t itemId = 0;
    std::string displayName;
    ItemKind kind = ItemKind::RunnerColour;
    int32_t price = 0;
    Sprite* icon = nullptr;
    Material* material = nullptr;      // runner colours: the runner's body material
    const Template* trail = nullptr;   // trails: the particle trail that replaces the runner's
    std::string hatModel;              // hats: the hat object under the runner's "HatSlot"

    void Reflect(FieldReader& f);
};

class Item : public Component {
public:
    ItemRecord record;

    const char* TypeName() const override { return "Item"; }
    void Reflect(FieldReader& f) override { record.Reflect(f); }
};

// The record of an item template (the first "Item" component of its root), or null when the
// template carries none.
const ItemRecord* ItemInfo(const Template* item);

// The identity every reward feature passes to PlayerInventory: the authored `itemId`, else a
// positive number derived from the template's name; 0 for no template. Stable across runs and
// across any reordering of the catalogue.
int32_t ItemIdentity(const Template* item);

// The object name of an item template ("" for none), as written into log lines and analytics.
std::string ItemObjectName(const Template* item);

// The name shown to players: the authored display name, else the object name.
std::string ItemDisplayName(const Template* item);

}  // namespace tf
