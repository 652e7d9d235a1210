#include "platform/render/Material.h"

#include <string_view>
#include <unordered_map>
#include <vector>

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
// Copies made in advance, by the material they copy. Never destroyed: materials are freed until
// the very end of the program.
using CopyShelf = std::unordered_map<const Material*, std::vector<std::unique_ptr<Material>>>;
CopyShelf& Ready() {
    static CopyShelf* ready = new CopyShelf;
    return *ready;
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

Material::~Material() {
    CopyShelf& shelf = Ready();
    auto it = shelf.find(this);
    if (it == shelf.end()) return;
    // Taken off the shelf before they go, so that their own destructors find it consistent.
    std::vector<std::unique_ptr<Material>> copies = std::move(it->second);
    shelf.erase(it);
}

void Material::CopyInto(Material& m) const {
    // Assigned in place: a ready copy keeps the room its strings and lists already have.
    m.name.assign(name).append(" (Instance)");
    m.color = color;
    m.texture = texture;
    m.textureOffset = textureOffset;
    m.textureOffsets = textureOffsets;
    m.floats = floats;
    m.source = Asset();
}

bool Material::SameAs(const Material& m) const {
    constexpr std::string_view kSuffix = " (Instance)";
    const bool sameName = m.name.size() == name.size() + kSuffix.size() && m.name.starts_with(name) &&
                          m.name.ends_with(kSuffix);
    return sameName && m.color == color && m.texture == texture && m.textureOffset == textureOffset &&
           m.textureOffsets == textureOffsets && m.floats == floats && m.source == Asset();
}

std::unique_ptr<Material> Material::Clone() const {
    CopyShelf& ready = Ready();
    if (auto it = ready.find(this); it != ready.end() && !it->second.empty()) {
        std::unique_ptr<Material> m = std::move(it->second.back());
        it->second.pop_back();
        if (!SameAs(*m)) CopyInto(*m);
        return m;
    }
    auto m = std::make_unique<Material>();
    CopyInto(*m);
    return m;
}

void Material::PrepareCopy() const {
    auto m = std::make_unique<Material>();
    CopyInto(*m);
    Ready()[this].push_back(std::move(m));
}

void Material::DropPreparedCopy(const Material* asset) {
    auto it = Ready().find(asset);
    if (it == Ready().end() || it->second.empty()) return;
    std::unique_ptr<Material> dropped = std::move(it->second.back());
    it->second.pop_back();
}

size_t Material::PreparedCopies() const {
    auto it = Ready().find(this);
    return it == Ready().end() ? 0 : it->second.size();
}

}  // namespace tf
