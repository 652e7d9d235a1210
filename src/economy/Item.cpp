/*
 * Reads item descriptions out of templates and answers for their record, identity and names.
 * ItemInfo finds the Item component in a template's data and keeps the result in a shared cache;
 * the identity and the display name build on it and fall back to the template's name. The cache is
 * emptied on the first lookup after the loaded assets change, so a record pointer should be used
 * at once and not stored.
 */
#include "economy/Item.h"

#include <map>
#include <memory>

#include "platform/assets/Assets.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"

namespace tf {

void ItemRecord::Reflect(FieldReader& f) {
    f.Field("itemId", itemId);
    f.Field("displayName", displayName);
    f.Enum("kind", kind, kItemKindCount);
    f.Field("price", price);
    f.Field("icon", icon);
    f.Field("material", material);
    f.Field("trail", trail);
    f.Field("hatModel", hatModel);
    // The checks follow the reading because some compare kind with other fields; they only report,
    // and the values stay as read.
    if (price < 0) f.Error("price", "must not be negative");
    // An item that could be bought but not worn would be a purchase with nothing to show for it.
    if (kind == ItemKind::RunnerColour && !material) f.Error("material", "a runner colour needs a material");
    if (kind == ItemKind::Trail && !trail) f.Error("trail", "a trail needs a trail template");
    if (kind == ItemKind::Hat && hatModel.empty()) f.Error("hatModel", "a hat needs the name of its hat object");
    if (itemId < 0) f.Error("itemId", "must not be negative");
}

namespace {

struct RecordCache {
    uint64_t generation = 0;
    const Assets* assets = nullptr;
    std::map<const Template*, std::unique_ptr<ItemRecord>> records;  // null entry: no Item component
};

RecordCache& Cache() {
    static RecordCache cache;
    Assets* assets = Assets::Current();
    const uint64_t generation = assets ? assets->Generation() : 0;
    if (cache.assets != assets || cache.generation != generation) {
        cache.records.clear();
        cache.assets = assets;
        cache.generation = generation;
    }
    return cache;
}

// FNV-1a over the name, folded into the positive 31-bit range; 0 is kept for "no item".
int32_t NameIdentity(const std::string& name) {
    // These numbers are stored with ownership, so changing any step here would make ItemStorage
    // drop the flags of items without an itemId. Reading the bytes as unsigned gives the same
    // result whether char is signed or not.
    uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    const int32_t id = static_cast<int32_t>(h & 0x7fffffffu);
    return id == 0 ? 1 : id;
}

}  // namespace

const ItemRecord* ItemInfo(const Template* item) {
    if (!item) return nullptr;
    RecordCache& cache = Cache();
    auto it = cache.records.find(item);
    if (it != cache.records.end()) return it->second.get();
    std::unique_ptr<ItemRecord> record;
    const auto& root = item->Root();
    if (root.is_object() && root.contains("components") && root["components"].is_array()) {
        for (const auto& c : root["components"]) {
            if (!c.is_object() || !c.contains("type") || c["type"] != "Item") continue;
            record = std::make_unique<ItemRecord>();
            LoadErrors errors;
            FieldReader reader(c, item->file, "components(Item)", errors, item->owner ? item->owner : Assets::Current(),
                               nullptr);
            record->Reflect(reader);
            reader.Finish();
            // Faults show at content load through the template check; here they only must not crash.
            break;
        }
    }
    // Taken before the move, which leaves the record's address unchanged. A null is cached too, so
    // a template without an Item component is not searched again until the assets change.
    const ItemRecord* raw = record.get();
    cache.records[item] = std::move(record);
    return raw;
}

int32_t ItemIdentity(const Template* item) {
    if (!item) return 0;
    const ItemRecord* record = ItemInfo(item);
    // Zero and negative ids both go to the name, so renaming such a template changes its identity.
    if (record && record->itemId > 0) return record->itemId;
    return NameIdentity(item->name);
}

std::string ItemObjectName(const Template* item) { return item ? item->name : std::string(); }

std::string ItemDisplayName(const Template* item) {
    const ItemRecord* record = ItemInfo(item);
    if (record && !record->displayName.empty()) return record->displayName;
    return ItemObjectName(item);
}

}  // namespace tf
