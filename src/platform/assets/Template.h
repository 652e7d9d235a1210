// Templates: a scene-object hierarchy written as JSON (name, tag, pose, components with their
// authored fields, children, nested templates), and the registry of component types they name.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/LoadErrors.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Object.h"

namespace tf {

class Assets;
class Scene;

class Template : public Object {
public:
    std::string file;
    // The document. Read it through Root(): a template loaded from content a full check has passed
    // keeps its text until first used, so a start parses only what it builds.
    mutable nlohmann::json root;
    // The asset set it was added to, whose names its fields resolve against: with several sets
    // alive (tests, tools), the newest one need not be its own.
    const Assets* owner = nullptr;

    // What one build of it takes from the process-wide sequences: object ids and objects (creation
    // places). Known from the content check's record; an instance of it marked "deferred" in another
    // template is built when first needed only while it is known, so a start without the record
    // builds it at once.
    struct BuildSize {
        int64_t ids = 0;
        uint64_t objects = 0;
    };
    mutable std::optional<BuildSize> buildSize;

    const nlohmann::json& Root() const;
    // The document's text, parsed by the first Root().
    void SetPendingText(std::string text);
    bool Parsed() const { return !pendingText; }

private:
    mutable std::unique_ptr<std::string> pendingText;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Global();
    template <class T>
    void Register(const std::string& typeName) {
        factories[typeName] = [] { return MakeComponent<T>(); };
    }
    std::unique_ptr<Component> Create(const std::string& typeName) const;
    bool Has(const std::string& typeName) const { return factories.count(typeName) != 0; }

private:
    std::map<std::string, std::function<std::unique_ptr<Component>()>> factories;
};

// A template named by another one: nested in its hierarchy, or in a component's field (a tile, a
// spawned object). Collected at load so that cycles are found before anything is built at run time.
struct TemplateUse {
    const Template* used = nullptr;
    std::string field;  // where the name stands, as messages write it
};

struct SpawnOptions {
    GameObject* parent = nullptr;
    bool worldPose = false;  // place at `position` / `rotation` in world space instead of the authored pose
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    bool activate = true;    // run Awake / OnEnable now (false only for validation)
    // Validation only: receives every template this one names in its own file.
    std::vector<TemplateUse>* uses = nullptr;
    // Nested instances marked "deferred" whose size is known are left as placeholders and built
    // when first needed (see GameObject::DeferBuild). Checks build everything.
    bool allowDeferred = true;
};

// The most objects one instance may hold, nested templates included.
constexpr int kMaxTemplateObjects = 20000;
// The most levels of children and nested templates below a template's root.
constexpr int kMaxTemplateDepth = 32;

// The templates that `tpl` nests, itself or through the templates it nests, on nodes marked
// "deferred" that may be built when first needed (each once, in the order met).
std::vector<const Template*> DeferredUses(const Template& tpl, const Assets& assets);

// Builds a live copy of `tpl`. Faults are added to `errors` when given, else logged.
GameObject* Instantiate(Scene& scene, const Template& tpl, const SpawnOptions& options = {},
                        LoadErrors* errors = nullptr);

// What one build took from the process-wide sequences: object ids, objects made, and whether it drew
// seeds or moved the shared generator (a build that did cannot be stood in for by counting).
struct BuildCost {
    int64_t ids = 0;
    uint64_t objects = 0;
    bool drewRandom = false;
};
// Instantiate, telling in `cost` what the build took.
GameObject* InstantiateCounted(Scene& scene, const Template& tpl, const SpawnOptions& options, LoadErrors* errors,
                               BuildCost& cost);

}  // namespace tf
