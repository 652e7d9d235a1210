// Wearing owned items: the worn item of each kind (runner colour, trail, hat) is stored under a key
// of its own, and the runner that carries this component shows them in every level.
#pragma once

#include <cstdint>
#include <string>

#include "economy/Item.h"
#include "platform/scene/Component.h"

namespace tf {

// The worn item of a kind, by identity (0: the default look), and wearing one.
namespace ItemWear {
constexpr const char* WORN_COLOUR_KEY = "WornItem Colour";
constexpr const char* WORN_TRAIL_KEY = "WornItem Trail";
constexpr const char* WORN_HAT_KEY = "WornItem Hat";
const char* KeyFor(ItemKind kind);
int32_t Worn(ItemKind kind);
// Wears an owned catalogue item (and tells the scene's runners); an item not owned is refused.
bool Wear(const Template* item);
void TakeOff(ItemKind kind);
// Counts every wear and take-off, so a wearer knows when its remembered look is out of date.
uint64_t Revision();
}  // namespace ItemWear

class Material;
class LevelPrefab;
class LevelPrefabManagerBase;

// On the player's runner, beside PlayerControl.
class ItemWearer : public Component {
public:
    Material* defaultMaterial = nullptr;    // the runner's look when no colour is worn
    const Template* defaultTrail = nullptr;  // the trail when none is worn
    Ref<GameObject> hatSlot;                 // holder of every hat object, shop hats among them

    const char* TypeName() const override { return "ItemWearer"; }
    void Reflect(FieldReader& f) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Puts the stored worn colour and trail on this runner; the hat follows in LateUpdate.
    void ApplyWorn();

private:
    Ref<LevelPrefabManagerBase> levels;
    Ref<LevelPrefab> dressedFor;  // the level copy ApplyWorn last ran for
    // The worn hat as last read from the store: read again after a wear or take-off and at each
    // dressing, not every frame.
    int32_t wornHatId = 0;
    uint64_t hatReadAt = 0;
    bool hatRead = false;
};

}  // namespace tf
