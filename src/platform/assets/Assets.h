// Everything authored, loaded once and checked at load: materials, pictures, sounds, templates
// (level definitions among them), text resources and configuration assets found by type.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/assets/ContentStamp.h"
#include "platform/assets/LoadErrors.h"
#include "platform/assets/Template.h"
#include "platform/audio/Sound.h"
#include "platform/render/Material.h"
#include "platform/render/Sprite.h"

namespace tf {

class FieldReader;
class GameObject;
class Scene;

// Base of configuration assets (records with authored values, reached by type).
class ScriptableObject : public Object {
public:
    virtual void Reflect(FieldReader& fields) {}
    std::string file;
};

class Assets {
public:
    Assets();
    ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;
    static Assets* Current();
    // Differs for every Assets ever made, so caches keyed on it never mistake a new one for an old one.
    uint64_t Generation() const { return generation; }

    // Loads materials.json, sprites/*.png, sounds/*.wav, templates/**.json and levels/*.json from `contentDir`.
    bool Load(const std::filesystem::path& contentDir, LoadErrors& errors);
    // The same files for content that a full check passed as `stamp` describes it: templates keep
    // their text until first built, sounds are decoded when first asked for, every file read is
    // compared with the stamp. False when a file no longer matches it (changed since, or reached
    // through a link): the caller then loads and checks everything instead, in a fresh set.
    // A picture's size, read from its PNG header at load: what a start on checked content may be given
    // instead of opening every picture again.
    struct PictureSize {
        std::string name;
        int width = 0;
        int height = 0;
    };
    bool LoadChecked(const std::filesystem::path& contentDir, const ContentStamp& stamp, LoadErrors& errors,
                     const std::vector<PictureSize>& knownPictures = {});
    // Every picture loaded, with its size.
    std::vector<PictureSize> PictureSizes() const;
    // How many templates were built for checking, ever: what a start that trusts its check skips.
    static uint64_t CheckBuildsMade();
    // After LoadChecked: every content file read since (configuration, scene) was the stamp's too.
    bool ReadAsStamped() const { return readAsStamped; }
    // Builds every template once in a scratch scene so broken fields and paths show at load time.
    // Also finds templates that name themselves through any chain of nested templates and fields.
    void ValidateTemplates(LoadErrors& errors) const;
    // The same for one template (and the cycles through it), e.g. one just added.
    void ValidateTemplate(const Template& tpl, LoadErrors& errors) const;

    // A template built once, nothing run, for checking: its root (null when it could not be built),
    // the faults of its fields and the templates it names.
    struct CheckBuild {
        GameObject* root = nullptr;
        LoadErrors errors;
        std::vector<TemplateUse> uses;
        BuildCost cost;
    };
    // While one lives, every check of the content shares one build of each template instead of
    // building it again for each check (loading builds every level for its own checks, then every
    // template for its fields, then the scene for its services). Any template added drops the builds.
    class KeepCheckBuilds {
    public:
        explicit KeepCheckBuilds(const Assets& assets);
        ~KeepCheckBuilds();
        KeepCheckBuilds(const KeepCheckBuilds&) = delete;
        KeepCheckBuilds& operator=(const KeepCheckBuilds&) = delete;

    private:
        const Assets& assets;
    };
    bool KeepsCheckBuilds() const { return keepCheckBuilds > 0; }
    // The shared build of `tpl`, made on first use. Only while a KeepCheckBuilds lives.
    const CheckBuild& BuildForCheck(const Template& tpl) const;
    // The shared build of `tpl` if one was made and is kept, else null; builds nothing.
    const CheckBuild* MadeCheckBuild(const Template& tpl) const;

    Material* FindMaterial(const std::string& name) const;
    const Template* FindTemplate(const std::string& name) const;
    Sprite* FindSprite(const std::string& name) const;
    // Shared, so a voice still sounding keeps its samples alive whatever happens to the assets.
    std::shared_ptr<const Sound> FindSound(const std::string& name) const;
    // "TextFiles/names" → <content>/TextFiles/names.txt
    bool LoadText(const std::string& resourcePath, std::string& out) const;
    // True when `file` resolves, symbolic links followed, to a place inside the content folder:
    // content never reads from elsewhere on the machine.
    bool InsideContent(const std::filesystem::path& file) const;
    const std::filesystem::path& ContentDir() const { return contentDir; }

    Material* AddMaterial(const std::string& name, const Color& color);
    Template* AddTemplate(const std::string& name, nlohmann::json root, const std::string& file = "<memory>");
    Sprite* AddSprite(const std::string& name, int width, int height);
    void AddSound(std::shared_ptr<const Sound> sound);

    // Reads a configuration asset of type T from a JSON file; faults go to `errors`.
    template <class T>
    T* LoadConfig(const std::filesystem::path& file, LoadErrors& errors);
    // The same from JSON text already in memory; `file` names it in messages.
    template <class T>
    T* LoadConfigText(const std::string& text, const std::string& file, LoadErrors& errors);
    template <class T>
    void AddConfig(std::unique_ptr<T> asset) {
        configs[typeid(T)].push_back(std::move(asset));
    }
    template <class T>
    std::vector<T*> ConfigsOfType() const {
        std::vector<T*> out;
        auto it = configs.find(typeid(T));
        if (it != configs.end())
            for (const auto& a : it->second) out.push_back(static_cast<T*>(a.get()));
        return out;
    }

private:
    bool LoadFiles(const std::filesystem::path& contentDir, const ContentStamp* stamp, LoadErrors& errors,
                   const std::vector<PictureSize>* knownPictures);
    // Reads a content file whole, with the bounds and messages of a content file. With `stamp`, the
    // file must also be the one it describes (`matches` false otherwise).
    bool ReadContentFile(const std::filesystem::path& file, std::string& text, LoadErrors& errors) const;
    // Set by LoadChecked: the files it and later reads must match.
    std::optional<ContentStamp> readStamp;
    mutable bool readAsStamped = true;
    bool ParseJsonFile(const std::filesystem::path& file, nlohmann::json& out, LoadErrors& errors) const;
    void CheckTemplates(const std::vector<const Template*>& roots, LoadErrors& errors) const;
    friend class AssetsLoader;

    std::filesystem::path contentDir;
    // The content folder with its links resolved, and the folder it was resolved from.
    mutable std::filesystem::path canonicalRoot;
    mutable std::filesystem::path canonicalRootOf;
    std::map<std::string, std::unique_ptr<Material>> materials;
    std::map<std::string, std::unique_ptr<Template>> templates;
    std::map<std::string, std::unique_ptr<Sprite>> sprites;
    mutable std::map<std::string, std::shared_ptr<const Sound>> sounds;
    // Sounds of checked content not decoded yet, by name: their files.
    mutable std::map<std::string, std::filesystem::path> pendingSounds;
    std::map<std::type_index, std::vector<std::unique_ptr<ScriptableObject>>> configs;
    uint64_t generation = 0;
    // The builds shared by the checks, in a scene of their own; see KeepCheckBuilds.
    mutable int keepCheckBuilds = 0;
    mutable std::unique_ptr<Scene> checkScene;
    mutable std::map<const Template*, CheckBuild> checkBuilds;
    void DropCheckBuilds() const;

public:
    // Parses `file` as JSON; reports a syntax error with its line.
    bool ReadJson(const std::filesystem::path& file, nlohmann::json& out, LoadErrors& errors) const {
        return ParseJsonFile(file, out, errors);
    }
    // Parses JSON text with the same limits as a content file; `file` names it in messages.
    static bool ParseJsonText(const std::string& text, const std::string& file, nlohmann::json& out,
                              LoadErrors& errors);
    // Bounds on one content file, so a broken or hostile file cannot exhaust memory or the stack.
    static constexpr size_t kMaxFileBytes = 4 * 1024 * 1024;
    static constexpr int kMaxJsonDepth = 64;
};

}  // namespace tf

#include "platform/assets/FieldReader.h"

namespace tf {
template <class T>
T* Assets::LoadConfig(const std::filesystem::path& file, LoadErrors& errors) {
    nlohmann::json j;
    if (!ParseJsonFile(file, j, errors)) return nullptr;
    auto asset = std::make_unique<T>();
    asset->file = file.string();
    FieldReader reader(j, file.string(), "", errors, this, nullptr);
    if (!j.is_object()) errors.Add(file.string(), "", "expected a JSON object");
    asset->Reflect(reader);
    reader.Finish();
    T* raw = asset.get();
    AddConfig<T>(std::move(asset));
    return raw;
}
template <class T>
T* Assets::LoadConfigText(const std::string& text, const std::string& file, LoadErrors& errors) {
    nlohmann::json j;
    if (!ParseJsonText(text, file, j, errors)) return nullptr;
    auto asset = std::make_unique<T>();
    asset->file = file;
    FieldReader reader(j, file, "", errors, this, nullptr);
    if (!j.is_object()) errors.Add(file, "", "expected a JSON object");
    asset->Reflect(reader);
    reader.Finish();
    T* raw = asset.get();
    AddConfig<T>(std::move(asset));
    return raw;
}
}  // namespace tf
