// The configuration files of content/config/: GameConfig.json, variants.json or one variant,
// told apart by their top-level fields the way the seeds are, then read and checked as at load.
#include "fuzz/FuzzContent.h"
#include "platform/assets/FieldReader.h"

namespace {

// Binds the JSON to the asset's own Reflect, with object names resolved against the shipped
// assets. The caller sets asset.file first, since the reader is given it here.
template <class T>
void Read(T& asset, const nlohmann::json& j, tf::LoadErrors& errors) {
    tf::FieldReader reader(j, asset.file, "", errors, tf::fuzz::Shipped::Get().assets.get(), nullptr);
    asset.Reflect(reader);
    reader.Finish();
}

// Matches the spelling "Varient" anywhere in a top-level key, so "LevelsVarient" counts and
// "LevelsVariant" does not. Needs an object, because key() throws on an array's elements.
bool HasVariantSection(const nlohmann::json& j) {
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key().find("Varient") != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tf;
    fuzz::Shipped& shipped = fuzz::Shipped::Get();
    LoadErrors errors;
    nlohmann::json j;
    // Valid JSON that is not an object, such as [1], also ends here, before any key is looked up.
    if (!Assets::ParseJsonText(fuzz::Text(data, size), "config.json", j, errors) || !j.is_object()) return fuzz::Report(errors), 0;
    if (j.contains("gameConfigVars") || j.contains("dropChance")) {
        GameConfigVarList list;
        list.file = "variants.json";
        Read(list, j, errors);
        list.Validate(errors);
    } else if (HasVariantSection(j)) {
        GameConfigVar variant;
        variant.file = "variant.json";
        // Must come before Read, so that the input's fields overwrite the shipped values and not
        // the reverse.
        variant.TakeDefaultsFrom(*shipped.config);
        Read(variant, j, errors);
        variant.Validate(errors);
        // Entries can be null, and the check takes a reference, so those are skipped.
        for (const Template* level : variant.LevelsVarient.LevelPrefabs)
            if (level) ValidateLevelDefinition(*level, errors);
    } else {
        GameConfig config;
        config.file = "GameConfig.json";
        Read(config, j, errors);
        config.Validate(errors);
        ValidateLevelList(config, errors);
    }
    fuzz::Report(errors);
    return 0;
}
