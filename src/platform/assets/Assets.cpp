#include "platform/assets/Assets.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <stb/stb_image.h>

#include "platform/scene/Scene.h"

namespace tf {

namespace fs = std::filesystem;

namespace {
std::vector<Assets*>& LiveAssets() {
    static std::vector<Assets*> live;
    return live;
}
uint64_t assetsGeneration = 0;
// In content/themes/ every file is a theme's scenery template except this one, the themes' colours.
constexpr const char* kThemeMaterials = "materials.json";

std::vector<fs::path> JsonFilesUnder(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

Assets::Assets() : generation(++assetsGeneration) { LiveAssets().push_back(this); }

Assets::~Assets() {
    auto& live = LiveAssets();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

Assets* Assets::Current() { return LiveAssets().empty() ? nullptr : LiveAssets().back(); }

bool Assets::ParseJsonFile(const fs::path& file, nlohmann::json& out, LoadErrors& errors) const {
    std::ifstream in(file);
    if (!in) {
        errors.Add(file.string(), "", "cannot be read (missing or not permitted)");
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        out = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        // The library's message carries the line and column of the fault.
        std::string what = e.what();
        auto pos = what.find("parse error");
        errors.Add(file.string(), "", "is not valid JSON: " + (pos == std::string::npos ? what : what.substr(pos)));
        return false;
    }
    return true;
}

Material* Assets::AddMaterial(const std::string& name, const Color& color) {
    auto m = std::make_unique<Material>();
    m->name = name;
    m->color = color;
    Material* raw = m.get();
    materials[name] = std::move(m);
    return raw;
}

Template* Assets::AddTemplate(const std::string& name, nlohmann::json root, const std::string& file) {
    auto t = std::make_unique<Template>();
    t->name = name;
    t->file = file;
    t->root = std::move(root);
    t->owner = this;
    Template* raw = t.get();
    templates[name] = std::move(t);
    return raw;
}

Sprite* Assets::AddSprite(const std::string& name, int width, int height) {
    auto s = std::make_unique<Sprite>();
    s->name = name;
    s->width = width;
    s->height = height;
    Sprite* raw = s.get();
    sprites[name] = std::move(s);
    return raw;
}

bool Assets::Load(const fs::path& dir, LoadErrors& errors) {
    size_t before = errors.messages.size();
    contentDir = dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        errors.Add(dir.string(), "", "the content folder does not exist");
        return false;
    }

    // Materials: { "Name": { "color": "#RRGGBB", "texture": "sprite", "floats": { "_DissolveValue": 0 } } }
    // The themes keep their scenery colours beside their scenery, in a file of the same form.
    std::map<std::string, std::string> materialFiles;
    auto loadMaterials = [&](const fs::path& matFile) {
        nlohmann::json mats;
        if (!ParseJsonFile(matFile, mats, errors)) return;
        if (!mats.is_object()) errors.Add(matFile.string(), "", "expected an object of materials by name");
        for (auto it = mats.begin(); mats.is_object() && it != mats.end(); ++it) {
            if (materialFiles.count(it.key())) {
                errors.Add(matFile.string(), it.key(),
                           "a material of this name exists already (" + materialFiles[it.key()] + ")");
                continue;
            }
            materialFiles[it.key()] = matFile.string();
            Material* m = AddMaterial(it.key(), Color::White());
            FieldReader r(it.value(), matFile.string(), it.key(), errors, this, nullptr);
            r.Field("color", m->color);
            r.Field("texture", m->texture);
            r.Field("textureOffset", m->textureOffset);
            if (r.Has("floats")) {
                const auto& f = it.value()["floats"];
                if (!f.is_object()) r.Error("floats", "expected an object of numbers");
                for (auto fi = f.begin(); f.is_object() && fi != f.end(); ++fi) {
                    if (fi.value().is_number())
                        m->floats[fi.key()] = fi.value().get<float>();
                    else
                        r.Error("floats." + fi.key(), "expected a number");
                }
            }
            r.Finish();
        }
    };
    loadMaterials(dir / "materials.json");
    if (fs::is_regular_file(dir / "themes" / kThemeMaterials, ec)) loadMaterials(dir / "themes" / kThemeMaterials);

    // Pictures: every PNG under sprites/, named by its file name without extension.
    fs::path spriteDir = dir / "sprites";
    if (fs::is_directory(spriteDir, ec)) {
        for (auto it = fs::directory_iterator(spriteDir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".png") continue;
            int w = 0, h = 0, comp = 0;
            if (!stbi_info(it->path().c_str(), &w, &h, &comp)) {
                errors.Add(it->path().string(), "", "is not a readable PNG picture");
                continue;
            }
            Sprite* s = AddSprite(it->path().stem().string(), w, h);
            s->path = it->path().string();
        }
    }

    // Templates and level definitions, named by file name without extension.
    std::vector<fs::path> files = JsonFilesUnder(dir / "templates");
    for (const auto& f : JsonFilesUnder(dir / "levels")) files.push_back(f);
    for (const auto& f : JsonFilesUnder(dir / "themes"))
        if (f != dir / "themes" / kThemeMaterials) files.push_back(f);
    for (const auto& f : files) {
        nlohmann::json j;
        if (!ParseJsonFile(f, j, errors)) continue;
        std::string name = f.stem().string();
        if (templates.count(name)) {
            errors.Add(f.string(), "", "a template named \"" + name + "\" exists already (" + templates[name]->file + ")");
            continue;
        }
        AddTemplate(name, std::move(j), f.string());
    }
    return errors.messages.size() == before;
}

void Assets::ValidateTemplates(LoadErrors& errors) const {
    Scene scratch;
    for (const auto& [name, tpl] : templates) {
        SpawnOptions options;
        options.activate = false;
        Instantiate(scratch, *tpl, options, &errors);
    }
}

Material* Assets::FindMaterial(const std::string& name) const {
    auto it = materials.find(name);
    return it == materials.end() ? nullptr : it->second.get();
}

const Template* Assets::FindTemplate(const std::string& name) const {
    auto it = templates.find(name);
    return it == templates.end() ? nullptr : it->second.get();
}

Sprite* Assets::FindSprite(const std::string& name) const {
    auto it = sprites.find(name);
    return it == sprites.end() ? nullptr : it->second.get();
}

bool Assets::LoadText(const std::string& resourcePath, std::string& out) const {
    if (resourcePath.find("..") != std::string::npos) return false;
    std::ifstream in(contentDir / (resourcePath + ".txt"));
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace tf
