/*
 * Turns a template's JSON into live objects in a scene. Instantiate hands the root node to Build,
 * which calls itself for nested templates and children, has the registry make the components and
 * lets each read its fields. References between objects are queued in an InstanceContext, one for
 * each template, and linked once that template's tree stands. A BuildState travels down the
 * recursion with the open templates and the object count. A nested instance marked deferred can be
 * left as a placeholder, which BuildDeferred later fills through the same Build.
 */
#include "platform/assets/Template.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <string_view>

#include "platform/assets/Assets.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/scene/Scene.h"

namespace tf {

using nlohmann::json;

ComponentRegistry& ComponentRegistry::Global() {
    static ComponentRegistry registry;
    return registry;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& typeName) const {
    auto it = factories.find(typeName);
    return it == factories.end() ? nullptr : it->second();
}

// Parses on first use and hands back the stored document after that. Though const, that first call
// writes root and pendingText, so it must not run on two threads at once.
const nlohmann::json& Template::Root() const {
    if (pendingText) {
        // Content that a full check passed: it parsed then, and its stamp says it has not changed.
        // A fault here is a file rewritten while the game ran; it is told, and the template is empty.
        LoadErrors errors;
        if (!Assets::ParseJsonText(*pendingText, file, root, errors))
            for (const auto& m : errors.messages) Log::Error(m);
        pendingText.reset();
    }
    return root;
}

// Destroys the old document now and keeps the new text for Root(). A placeholder points at its
// node in the document until it is built, so none made from the old one may still be waiting.
void Template::SetPendingText(std::string text) {
    root = nullptr;
    pendingText = std::make_unique<std::string>(std::move(text));
}

namespace {

// Returns true only when `out` was written. A missing key and a bad value both give false and
// leave `out` alone, so the object keeps the pose it had; only the bad value adds a fault.
bool ReadVec3(const json& node, const char* key, Vector3& out, const std::string& file, const std::string& path,
              LoadErrors& errors) {
    if (!node.contains(key)) return false;
    const auto& j = node[key];
    auto fits = [](const json& n) {
        return n.is_number() && std::isfinite(n.get<double>()) && std::fabs(n.get<double>()) <= FieldReader::kMaxMagnitude;
    };
    if (!j.is_array() || j.size() != 3 || !fits(j[0]) || !fits(j[1]) || !fits(j[2])) {
        errors.Add(file, path + key, "expected [x, y, z], each a number from -1000000 to 1000000");
        return false;
    }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}

// ApplyNodeFields reports any key that is not listed here, so a field newly read from a node must
// be added as well. "//" is accepted and not read, which leaves room for a remark.
constexpr std::string_view kNodeKeys[] = {"name",     "tag",      "active",   "position", "rotation", "scale",
                                           "components", "children", "template", "deferred", "//"};

// What one build shares across its nested templates: the templates being built (a template met
// again inside itself is a cycle), the object budget and, for validation, the names met.
struct BuildState {
    // A stack with the outermost template first. A size of 1 means the node at hand stands in the
    // outermost template's own file.
    std::vector<const Template*> open;
    // Counts nodes as Build enters them, so a node that names a template counts once and that
    // template's root once more.
    int objects = 0;
    bool overBudget = false;
    std::vector<TemplateUse>* uses = nullptr;
    // Stays false while BuildDeferred fills a placeholder, so deferred instances nested inside
    // that one are built in full.
    bool allowDeferred = false;
};

// Writes the loop from the first meeting to the second: with A, B and C open and B met again, the
// text is "B -> C -> B".
std::string CycleText(const std::vector<const Template*>& open, const Template* again) {
    std::string s;
    auto at = std::find(open.begin(), open.end(), again);
    for (; at != open.end(); ++at) s += (*at)->name + " -> ";
    return s + again->name;
}

// The node's own name, tag, pose and switch, over what a nested template gave its root.
void ApplyNodeFields(const json& node, GameObject* o, const std::string& file, const std::string& path,
                     LoadErrors& errors) {
    for (auto it = node.begin(); it != node.end(); ++it)
        if (std::find(std::begin(kNodeKeys), std::end(kNodeKeys), it.key()) == std::end(kNodeKeys))
            errors.Add(file, path + it.key(), "unknown field");
    if (node.contains("name")) {
        if (node["name"].is_string())
            o->name = node["name"].get<std::string>();
        else
            errors.Add(file, path + "name", "expected a text, got " + node["name"].dump());
    }
    if (node.contains("tag")) {
        if (node["tag"].is_string())
            o->tag = node["tag"].get<std::string>();
        else
            errors.Add(file, path + "tag", "expected a text");
    }
    Vector3 v;
    if (ReadVec3(node, "position", v, file, path, errors)) o->transform.SetLocalPosition(v);
    if (ReadVec3(node, "rotation", v, file, path, errors)) o->transform.SetLocalRotation(FromEuler(v));
    if (ReadVec3(node, "scale", v, file, path, errors)) o->transform.SetLocalScale(v);
    if (node.contains("active")) {
        if (node["active"].is_boolean())
            o->SetActiveFlag(node["active"].get<bool>());
        else
            errors.Add(file, path + "active", "expected true or false");
    }
}

// Whether a node asks for its nested template to be built when first needed. Only an instance
// that starts switched off and adds nothing of its own can wait: nothing of it runs before it is
// switched on, and it is whole when its nested template is.
bool MarkedDeferred(const json& node, const std::string& file, const std::string& path, LoadErrors& errors) {
    auto it = node.find("deferred");
    if (it == node.end()) return false;
    if (!it->is_boolean()) {
        errors.Add(file, path + "deferred", "expected true or false");
        return false;
    }
    if (!it->get<bool>()) return false;
    // A missing "active" counts as switched on and is refused. The type test stands before
    // get<bool>(), which throws on a value that is not a boolean.
    const auto active = node.find("active");
    if (!node.contains("template") || node.contains("components") || node.contains("children") ||
        active == node.end() || !active->is_boolean() || active->get<bool>()) {
        errors.Add(file, path + "deferred",
                   "only a nested template switched off (\"active\": false), with no components or children of its "
                   "own, can be built when first needed");
        return false;
    }
    return true;
}

// Builds `node` under `parent` with all it holds, and returns its object, or null when the whole
// node is refused. `path` is a prefix for messages, empty or ending in a dot. `into` is an
// existing object to fill in place of a new one. Declared ahead because Build and BuildDeferred
// need each other.
GameObject* Build(Scene& scene, const Assets& assets, const json& node, const std::string& file,
                  const std::string& path, GameObject* parent, InstanceContext& ctx, LoadErrors& errors, int depth,
                  BuildState& state, GameObject* into = nullptr);

// The insides of a placeholder left for `nested` by `node`, built into it: what Build would have
// made there at once.
void BuildDeferred(GameObject& into, const Assets& assets, const Template& nested, const json& node,
                   const std::string& file, const std::string& path, int depth) {
    LoadErrors errors;
    BuildState state;
    state.open.push_back(&nested);
    InstanceContext inner;
    // Runs at depth + 1, the level Build gives a nested root, so the depth limit falls on the same
    // node as in a build done at once.
    GameObject* o = Build(into.GetScene(), assets, nested.Root(), nested.file, "", into.GetParent(), inner, errors,
                          depth + 1, state, &into);
    if (o) {
        inner.root = o;
        for (auto& link : inner.pendingRefs) link();
    }
    // Its faults were told when the placeholder was made.
    LoadErrors told;
    // Applied again, and after Build, because the nested root has just written its own name, tag
    // and pose over the placeholder's.
    ApplyNodeFields(node, &into, file, path, told);
    for (const auto& m : errors.messages) Log::Error(m);
}

GameObject* Build(Scene& scene, const Assets& assets, const json& node, const std::string& file,
                  const std::string& path, GameObject* parent, InstanceContext& ctx, LoadErrors& errors, int depth,
                  BuildState& state, GameObject* into) {
    // The root has depth 0, so a node at depth 32 is still built and one at 33 is refused.
    if (depth > kMaxTemplateDepth) {
        errors.Add(file, path, "objects nest more than " + std::to_string(kMaxTemplateDepth) + " levels deep");
        return nullptr;
    }
    if (!node.is_object()) {
        errors.Add(file, path, "expected an object");
        return nullptr;
    }
    if (++state.objects > kMaxTemplateObjects) {
        if (!state.overBudget)
            errors.Add(file, path, "the template builds more than " + std::to_string(kMaxTemplateObjects) +
                                       " objects, the most one template may hold");
        state.overBudget = true;
        return nullptr;
    }
    GameObject* o = nullptr;
    if (node.contains("template")) {
        // A nested template: its own root becomes this node; the node may rename and re-place it.
        const auto& t = node["template"];
        const Template* nested = t.is_string() ? assets.FindTemplate(t.get<std::string>()) : nullptr;
        if (!nested) {
            errors.Add(file, path + "template",
                       t.is_string() ? "no template named " + t.dump() : "expected a template name, got " + t.dump());
            return nullptr;
        }
        // Checked before the nested document is walked; without this, a template that contains
        // itself would recurse until the depth or object limit stopped it.
        if (std::find(state.open.begin(), state.open.end(), nested) != state.open.end()) {
            errors.Add(file, path + "template", "refers to itself (" + CycleText(state.open, nested) + ")");
            return nullptr;
        }
        if (state.uses && state.open.size() == 1) state.uses->push_back({nested, path + "template"});
        const bool deferred = MarkedDeferred(node, file, path, errors);
        if (deferred && state.allowDeferred && !into && nested->buildSize) {
            // A placeholder now, in the ids and creation places the whole would take; the rest
            // when first needed.
            o = scene.CreateGameObject("GameObject", parent);
            // The closure holds plain pointers to the asset set, the nested template and this
            // node, so all three must stay in place until it has run; `file` and `path` are copied
            // into it.
            const Assets* from = &assets;
            const json* at = &node;
            o->DeferBuild(
                [from, nested, at, file, path, depth](GameObject& self) {
                    BuildDeferred(self, *from, *nested, *at, file, path, depth);
                },
                nested->buildSize->ids, nested->buildSize->objects);
            // The placeholder pays for the objects it stands for. The cap keeps the sum within an
            // int: a count of 5 billion adds 20000, and the next node is refused.
            state.objects += static_cast<int>(std::min<uint64_t>(nested->buildSize->objects, kMaxTemplateObjects));
            ApplyNodeFields(node, o, file, path, errors);
            return o;
        }
        InstanceContext inner;
        state.open.push_back(nested);
        auto* outerUses = state.uses;
        state.uses = nullptr;  // names met inside the nested template belong to that template
        o = Build(scene, assets, nested->Root(), nested->file, "", parent, inner, errors, depth + 1, state, into);
        // Restored before the null test, so a nested build that failed leaves the state right for
        // the next sibling.
        state.uses = outerUses;
        state.open.pop_back();
        if (!o) return nullptr;
        // Paths inside the nested template are relative to its own root, which is complete now.
        inner.root = o;
        for (auto& link : inner.pendingRefs) link();
    } else {
        if (node.contains("deferred")) MarkedDeferred(node, file, path, errors);  // told: nothing to wait for
        o = into ? into : scene.CreateGameObject("GameObject", parent);
    }
    ApplyNodeFields(node, o, file, path, errors);
    if (node.contains("components")) {
        const auto& comps = node["components"];
        if (!comps.is_array()) errors.Add(file, path + "components", "expected a list");
        if (comps.is_array() && comps.size() > FieldReader::kMaxListEntries) {
            errors.Add(file, path + "components",
                       "has " + std::to_string(comps.size()) + " entries; a list holds at most " +
                           std::to_string(FieldReader::kMaxListEntries));
        }
        for (size_t i = 0; comps.is_array() && i < comps.size() && i < FieldReader::kMaxListEntries; ++i) {
            std::string cpath = path + "components[" + std::to_string(i) + "]";
            const auto& c = comps[i];
            if (!c.is_object() || !c.contains("type")) {
                errors.Add(file, cpath, "expected an object with a \"type\"");
                continue;
            }
            if (!c["type"].is_string()) {
                errors.Add(file, cpath + ".type", "expected the name of a component type, got " + c["type"].dump());
                continue;
            }
            std::string type = c["type"].get<std::string>();
            auto comp = ComponentRegistry::Global().Create(type);
            if (!comp) {
                errors.Add(file, cpath, "unknown component type \"" + type + "\"");
                continue;
            }
            // The object owns the component from here on and `raw` only borrows it. Its fields are
            // read before Instantiate activates the tree.
            Component* raw = o->AttachComponentSilently(std::move(comp));
            // usedTemplates grows across the whole template, and this mark picks out what one
            // component adds. With 2 entries before and 3 after, only index 2 is passed on.
            const size_t usedBefore = ctx.usedTemplates.size();
            FieldReader reader(c, file, cpath + "(" + type + ")", errors, &assets, &ctx);
            ctx.owner = raw;
            raw->Reflect(reader);
            ctx.owner = nullptr;
            reader.Finish();
            if (state.uses && state.open.size() == 1)
                for (size_t u = usedBefore; u < ctx.usedTemplates.size(); ++u)
                    state.uses->push_back({ctx.usedTemplates[u].first, ctx.usedTemplates[u].second});
        }
    }
    if (node.contains("children")) {
        const auto& kids = node["children"];
        if (!kids.is_array()) errors.Add(file, path + "children", "expected a list");
        // Stops once the budget is spent, as further children would only be refused. The dot lets
        // a field name follow: "children[2]." and "position" give "children[2].position".
        for (size_t i = 0; kids.is_array() && i < kids.size() && !state.overBudget; ++i)
            Build(scene, assets, kids[i], file, path + "children[" + std::to_string(i) + "].", o, ctx, errors,
                  depth + 1, state);
    }
    return o;
}

}  // namespace

// Walks the documents without building an object, and parses those still kept as text on the way.
// A template on a deferred node is listed and not entered; one nested the plain way is searched in
// turn.
std::vector<const Template*> DeferredUses(const Template& tpl, const Assets& assets) {
    std::vector<const Template*> out;
    std::vector<const Template*> open{&tpl};
    LoadErrors ignored;
    std::function<void(const json&, int)> walk = [&](const json& node, int depth) {
        if (!node.is_object() || depth > kMaxTemplateDepth) return;
        auto name = node.find("template");
        const Template* t =
            name != node.end() && name->is_string() ? assets.FindTemplate(name->get<std::string>()) : nullptr;
        if (t && MarkedDeferred(node, "", "", ignored)) {
            if (std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
        } else if (t && std::find(open.begin(), open.end(), t) == open.end()) {
            // `open` holds just the chain being walked, so a template nested in two places is
            // searched twice, while one that leads back to itself is not entered again.
            open.push_back(t);
            walk(t->Root(), depth + 1);
            open.pop_back();
        }
        auto kids = node.find("children");
        if (kids != node.end() && kids->is_array())
            for (const auto& k : *kids) walk(k, depth + 1);
    };
    walk(tpl.Root(), 0);
    return out;
}

// Works in a fixed order: build, link, attach to the parent, set the world pose, activate. When
// the caller passes a list, the faults go there and are not logged, so the caller has to tell
// them.
GameObject* Instantiate(Scene& scene, const Template& tpl, const SpawnOptions& options, LoadErrors* errors) {
    const Assets* assets = tpl.owner ? tpl.owner : Assets::Current();
    LoadErrors local;
    LoadErrors& errs = errors ? *errors : local;
    if (!assets) {
        errs.Add(tpl.file, "", "no assets loaded");
        return nullptr;
    }
    InstanceContext ctx;
    BuildState state;
    state.open.push_back(&tpl);
    state.uses = options.uses;
    state.allowDeferred = options.allowDeferred && options.activate && !options.uses;
    GameObject* root = Build(scene, *assets, tpl.Root(), tpl.file, "", nullptr, ctx, errs, 0, state);
    if (!root) {
        for (const auto& m : local.messages) Log::Error(m);
        return nullptr;
    }
    ctx.root = root;
    // Run only now, because a reference may point to an object built later than the one that holds
    // it.
    for (auto& link : ctx.pendingRefs) link();
    if (options.parent) root->SetParent(options.parent, false);
    // Follows SetParent, since where a child stands in the world depends on its parent.
    if (options.worldPose) {
        root->transform.SetPosition(options.position);
        root->transform.SetRotation(options.rotation);
    }
    for (const auto& m : local.messages) Log::Error(m);
    // Last, so Awake and OnEnable find the fields read, the references linked and the pose in
    // place.
    if (options.activate) scene.Activate(root);
    return root;
}

// Takes the difference of the process-wide counters around the build: a next id of 100 before and
// 107 after is a cost of 7 ids. With options.activate, objects that components create as they wake
// are counted too. `cost` is filled even when the build returns null.
GameObject* InstantiateCounted(Scene& scene, const Template& tpl, const SpawnOptions& options, LoadErrors* errors,
                               BuildCost& cost) {
    const int64_t idsBefore = Object::PeekNextInstanceID();
    const size_t objectsBefore = scene.ObjectCount();
    // The shared generator first: made on first use, it draws a seed of its own.
    const Random::State globalBefore = Random::Global().GetState();
    const uint64_t seedsBefore = RandomSeeds::Drawn();
    GameObject* root = Instantiate(scene, tpl, options, errors);
    cost.ids = Object::PeekNextInstanceID() - idsBefore;
    cost.objects = scene.ObjectCount() - objectsBefore;
    cost.drewRandom = RandomSeeds::Drawn() != seedsBefore || Random::Global().GetState() != globalBefore;
    return root;
}

}  // namespace tf
