// content/scene.json: built and checked for the services a game needs.
#include "fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tf;
    fuzz::Shipped& shipped = fuzz::Shipped::Get();
    LoadErrors errors;
    nlohmann::json j;
    if (!Assets::ParseJsonText(fuzz::Text(data, size), "scene.json", j, errors)) return fuzz::Report(errors), 0;
    // The assets outlive this call, so the fixed name reuses one entry across inputs; j is moved
    // from and not read again.
    Template* scene = shipped.assets->AddTemplate("Scene", std::move(j), "scene.json");
    shipped.assets->ValidateTemplate(*scene, errors);
    // Services are looked for only once the template itself has passed.
    if (errors.Empty()) ValidateScene(*scene, errors);
    fuzz::Report(errors);
    return 0;
}
