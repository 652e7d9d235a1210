#include "platform/render/Material.h"

#include <unordered_map>

namespace tf {

namespace {
// Process-wide, like the shader property names themselves: a number means the same name in every scene.
struct PropertyNames {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
PropertyNames& Names() {
    static PropertyNames table;
    return table;
}
}  // namespace

int MaterialProperty::Id(const std::string& name) {
    PropertyNames& t = Names();
    auto [it, added] = t.ids.try_emplace(name, static_cast<int>(t.names.size()));
    if (added) t.names.push_back(name);
    return it->second;
}

const std::string& MaterialProperty::Name(int id) {
    static const std::string none;
    const PropertyNames& t = Names();
    return id >= 0 && static_cast<size_t>(id) < t.names.size() ? t.names[static_cast<size_t>(id)] : none;
}

}  // namespace tf
