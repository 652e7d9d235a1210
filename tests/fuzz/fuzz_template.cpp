// Any template of content/templates/: parsed and built in a scratch scene, its fields, object
// paths, nested templates and the templates it names checked.
#include "fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tf;
    fuzz::Shipped& shipped = fuzz::Shipped::Get();
    LoadErrors errors;
    nlohmann::json j;
    if (!Assets::ParseJsonText(fuzz::Text(data, size), "fuzz-template.json", j, errors)) return fuzz::Report(errors), 0;
    Template* t = shipped.assets->AddTemplate("fuzz-template", std::move(j), "fuzz-template.json");
    shipped.assets->ValidateTemplate(*t, errors);
    fuzz::Report(errors);
    return 0;
}
