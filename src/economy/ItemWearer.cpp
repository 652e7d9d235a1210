#include "economy/ItemWearer.h"

#include "characters/PlayerControl.h"
#include "core/LevelPrefab.h"
#include "core/LevelPrefabManager.h"
#include "economy/ItemStorage.h"
#include "economy/PlayerInventory.h"
#include "platform/assets/FieldReader.h"
#include "platform/storage/Prefs.h"
#include "presentation/SkinRevealer.h"

namespace tf {

namespace ItemWear {

const char* KeyFor(ItemKind kind) {
    switch (kind) {
        case ItemKind::RunnerColour:
            return WORN_COLOUR_KEY;
        case ItemKind::Trail:
            return WORN_TRAIL_KEY;
        case ItemKind::Hat:
            return WORN_HAT_KEY;
    }
    return WORN_COLOUR_KEY;
}

int32_t Worn(ItemKind kind) { return Prefs::GetInt(KeyFor(kind), 0); }

namespace {

uint64_t revision = 0;

void DressEveryRunner() {
    Scene* scene = Scene::Current();
    if (!scene) return;
    for (ItemWearer* wearer : scene->FindObjectsOfType<ItemWearer>()) wearer->ApplyWorn();
}

}  // namespace

bool Wear(const Template* item) {
    const ItemRecord* record = ItemInfo(item);
    PlayerInventory* inventory = PlayerInventory::Instance();
    if (!record || !inventory || !inventory->CheckAccessItemInf(ItemIdentity(item))) return false;
    Prefs::SetInt(KeyFor(record->kind), ItemIdentity(item));
    ++revision;
    DressEveryRunner();
    return true;
}

void TakeOff(ItemKind kind) {
    Prefs::SetInt(KeyFor(kind), 0);
    ++revision;
    DressEveryRunner();
    // The hat of the skin reveal comes back.
    if (kind == ItemKind::Hat)
        if (Scene* scene = Scene::Current())
            if (SkinRevealer* skins = scene->FindObjectOfType<SkinRevealer>()) skins->SetCurrentHat();
}

uint64_t Revision() { return revision; }

}  // namespace ItemWear

namespace {

// The worn item of a kind, when it is in the catalogue, of that kind and still owned.
const ItemRecord* WornRecord(ItemKind kind, int32_t id) {
    if (id == 0) return nullptr;
    PlayerInventory* inventory = PlayerInventory::Instance();
    if (!inventory || !inventory->CheckAccessItemInf(id)) return nullptr;
    for (size_t i = 0; i < inventory->allInventoryItems.size() && i < inventory->allItemsID.size(); ++i) {
        if (inventory->allItemsID[i] != id) continue;
        const ItemRecord* record = ItemInfo(inventory->allInventoryItems[i]);
        if (record && record->kind == kind) return record;
    }
    return nullptr;
}

const ItemRecord* WornRecord(ItemKind kind) { return WornRecord(kind, ItemWear::Worn(kind)); }

}  // namespace

void ItemWearer::Reflect(FieldReader& f) {
    f.Field("defaultMaterial", defaultMaterial);
    f.Field("defaultTrail", defaultTrail);
    f.Field("hatSlot", hatSlot);
}

void ItemWearer::Start() {
    levels = Ref<LevelPrefabManagerBase>(GetScene().FindObjectOfType<LevelPrefabManagerBase>());
    ApplyWorn();
}

void ItemWearer::Update() {
    // Every new level copy (a new level or a retry) starts in the worn look; a level that dresses
    // the runner itself (the player-colour task) does so later, when its task starts.
    LevelPrefabManagerBase* manager = levels.Get();
    LevelPrefab* current = manager ? manager->CurrentLevelPrefab.Get() : nullptr;
    if (current && current != dressedFor.Get()) {
        dressedFor = Ref<LevelPrefab>(current);
        ApplyWorn();
    }
}

void ItemWearer::ApplyWorn() {
    hatRead = false;
    PlayerControl* player = GetComponent<PlayerControl>();
    if (!player) return;
    const ItemRecord* colour = WornRecord(ItemKind::RunnerColour);
    Material* material = colour && colour->material ? colour->material : defaultMaterial;
    if (material) player->SetNewPlayerMatrial(material);
    const ItemRecord* trail = WornRecord(ItemKind::Trail);
    const Template* trailTemplate = trail && trail->trail ? trail->trail : defaultTrail;
    if (trailTemplate) player->SetNewTrailColor(trailTemplate);
}

void ItemWearer::LateUpdate() {
    // The skin reveal switches hats when a skin is claimed; a worn shop hat stays on top of that.
    // The store is read again only after a wear or take-off; whether the hat is still owned is
    // checked every frame, as a revoked item comes off at once.
    if (!hatRead || hatReadAt != ItemWear::Revision()) {
        wornHatId = ItemWear::Worn(ItemKind::Hat);
        hatReadAt = ItemWear::Revision();
        hatRead = true;
    }
    const ItemRecord* hat = WornRecord(ItemKind::Hat, wornHatId);
    GameObject* slot = hatSlot.Get();
    if (!hat || !slot) return;
    for (GameObject* child : slot->Children()) {
        const bool on = child->name == hat->hatModel;
        if (child->activeSelf() != on) child->SetActive(on);
    }
}

}  // namespace tf
