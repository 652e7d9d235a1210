#include "core/LevelValidation.h"

#include <cmath>

#include "core/GameConfig.h"
#include "platform/assets/Template.h"

namespace tf {

namespace {
using nlohmann::json;

const json* FindComponent(const json& node, const std::string& type, std::string& where, const std::string& path) {
    if (!node.is_object()) return nullptr;
    if (node.contains("components") && node["components"].is_array()) {
        const auto& comps = node["components"];
        for (size_t i = 0; i < comps.size(); ++i)
            if (comps[i].is_object() && comps[i].value("type", "") == type) {
                where = path + "components[" + std::to_string(i) + "]";
                return &comps[i];
            }
    }
    if (node.contains("children") && node["children"].is_array()) {
        const auto& kids = node["children"];
        for (size_t i = 0; i < kids.size(); ++i)
            if (const json* c = FindComponent(kids[i], type, where, path + "children[" + std::to_string(i) + "]."))
                return c;
    }
    return nullptr;
}

// Tiles a grid of fractional dimensions makes: each count goes up to the next whole number.
long TileCount(const json& generator) {
    if (!generator.contains("Dimensions") || !generator["Dimensions"].is_array() || generator["Dimensions"].size() != 2)
        return 25;  // the generator's default 5 × 5
    const auto& d = generator["Dimensions"];
    if (!d[0].is_number() || !d[1].is_number()) return -1;
    double c = std::ceil(std::max(0.0, d[0].get<double>())), r = std::ceil(std::max(0.0, d[1].get<double>()));
    return static_cast<long>(c * r);
}
}  // namespace

void ValidateLevelDefinition(const Template& level, LoadErrors& errors) {
    const json& root = level.root;
    bool hasDefinition = false;
    if (root.is_object() && root.contains("components") && root["components"].is_array())
        for (const auto& c : root["components"])
            hasDefinition = hasDefinition || (c.is_object() && c.value("type", "") == "LevelPrefab");
    if (!hasDefinition) {
        errors.Add(level.file, "components", "a level needs a LevelPrefab component on its root");
        return;
    }
    std::string genWhere, colWhere;
    const json* generator = FindComponent(root, "FloorGenerator", genWhere, "");
    const json* colours = FindComponent(root, "PlatformColorChanger", colWhere, "");
    if (!generator) errors.Add(level.file, "", "a level needs a FloorGenerator to build its floor");
    if (!colours) errors.Add(level.file, "", "a level needs a PlatformColorChanger to colour its tiles");
    if (!generator || !colours) return;
    long tiles = TileCount(*generator);
    long dealt = 0;
    if (colours->contains("platformQuantity") && (*colours)["platformQuantity"].is_array())
        for (const auto& n : (*colours)["platformQuantity"])
            if (n.is_number_integer()) dealt += n.get<long>();
    size_t materials = colours->contains("lvlMaterials") && (*colours)["lvlMaterials"].is_array()
                           ? (*colours)["lvlMaterials"].size()
                           : 0;
    size_t counts = colours->contains("platformQuantity") && (*colours)["platformQuantity"].is_array()
                        ? (*colours)["platformQuantity"].size()
                        : 0;
    if (materials != counts)
        errors.Add(level.file, colWhere + ".platformQuantity",
                   "has " + std::to_string(counts) + " counts for " + std::to_string(materials) +
                       " materials; give one count per material");
    if (tiles >= 0 && dealt > tiles)
        errors.Add(level.file, colWhere + ".platformQuantity",
                   "deals " + std::to_string(dealt) + " colours but the floor has only " + std::to_string(tiles) +
                       " tiles");
}

void ValidateLevelList(const GameConfig& config, LoadErrors& errors) {
    for (size_t i = 0; i < config.Levels.LevelPrefabs.size(); ++i)
        if (const Template* t = config.Levels.LevelPrefabs[i]) ValidateLevelDefinition(*t, errors);
}

}  // namespace tf
