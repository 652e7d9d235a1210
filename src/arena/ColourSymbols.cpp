#include "arena/ColourSymbols.h"

#include <array>
#include <utility>

#include "platform/assets/Assets.h"
#include "platform/render/Material.h"
#include "platform/storage/Prefs.h"

namespace tf {

namespace {

// The level colours and their shapes. An own-colour level dresses the runner in one of these
// floor colours, so the runner's colour needs no entry of its own.
const std::array<std::pair<const char*, const char*>, 6> kSymbols{{
    {"Red", "sym-circle"},
    {"Blue", "sym-triangle"},
    {"Green", "sym-plus"},
    {"Yellow", "sym-star"},
    {"Purple", "sym-diamond"},
    {"Orange", "sym-crescent"},
}};

}  // namespace

bool ColourBlindModeOn() { return Prefs::GetInt(kColourBlindModeKey, 0) != 0; }

const std::string& ColourSymbolName(const std::string& materialName) {
    static const std::string none;
    static const std::array<std::string, kSymbols.size()> names = [] {
        std::array<std::string, kSymbols.size()> out;
        for (size_t i = 0; i < kSymbols.size(); ++i) out[i] = kSymbols[i].second;
        return out;
    }();
    for (size_t i = 0; i < kSymbols.size(); ++i)
        if (materialName == kSymbols[i].first) return names[i];
    return none;
}

Sprite* ColourSymbolFor(const Material* material) {
    if (!material) return nullptr;
    // A renderer's own copy carries the asset's colour; the asset's name decides.
    const Material* asset = material->source ? material->source : material;
    const std::string& symbol = ColourSymbolName(asset->name);
    Assets* assets = Assets::Current();
    return symbol.empty() || !assets ? nullptr : assets->FindSprite(symbol);
}

Sprite* ColourSymbolIfOn(const Material* material) { return ColourBlindModeOn() ? ColourSymbolFor(material) : nullptr; }

}  // namespace tf
