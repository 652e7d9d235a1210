// A level definition as the game reads it from content/levels/: parsed, built, and checked for a
// floor, its services and a target that some tile is dealt.
#include "fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tf;
    fuzz::Shipped& shipped = fuzz::Shipped::Get();
    LoadErrors errors;
    nlohmann::json j;
    if (!Assets::ParseJsonText(fuzz::Text(data, size), "fuzz-level.json", j, errors)) return fuzz::Report(errors), 0;
    // The same name every run: the previous input's template is replaced, nothing else names it.
    Template* level = shipped.assets->AddTemplate("fuzz-level", std::move(j), "fuzz-level.json");
    shipped.assets->ValidateTemplate(*level, errors);
    if (errors.Empty()) ValidateLevelDefinition(*level, errors);
    fuzz::Report(errors);
    return 0;
}
