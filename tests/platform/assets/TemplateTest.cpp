// Building objects from templates: fields, references inside the template, nested templates,
// and the messages a designer gets for broken data.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/assets/Assets.h"
#include "platform/assets/EngineComponents.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

namespace tf {
namespace {

using nlohmann::json;

// A component with one field of each kind templates can set.
struct Probe : Component {
    // The defaults of count, speed, label and material differ from what the first test writes to
    // them, so a field that was never set fails its comparison.
    int32_t count = 0;
    float speed = 0;
    std::string label;
    Vector3 offset{0, 0, 0};
    Color tint;
    Material* material = nullptr;
    // This field and target can be given the same "@path". The field's type decides what is
    // stored: here the Text component found on that object, for target the object itself.
    Ref<Text> text;
    Ref<GameObject> target;
    // The element type sets the range a message quotes: 300 is refused here with "from 0 to 255",
    // while numbers is held to the bound for whole numbers.
    std::vector<uint8_t> counts;
    std::vector<int32_t> numbers;
    // The cycle check follows this field just as it follows nesting, so a Probe naming its own
    // template counts as a cycle.
    const Template* spawn = nullptr;
    // Fields are matched by key, not by order: count is third here and first in the JSON. A key
    // that is not offered here, such as "cuont", is reported as an unknown field.
    void Reflect(FieldReader& f) override {
        f.Field("numbers", numbers);
        f.Field("spawn", spawn);
        f.Field("count", count);
        f.Field("speed", speed);
        f.Field("label", label);
        f.Field("offset", offset);
        f.Field("tint", tint);
        f.Field("material", material);
        f.Field("text", text);
        f.Field("target", target);
        f.Field("counts", counts);
    }
};

// Each test gets a new fixture and so an empty asset set, which lets tests reuse template names.
// The component registry is global and outlives them.
class TemplateTest : public ::testing::Test {
protected:
    // Runs before each test, so within one process the same component names are registered again
    // and again.
    void SetUp() override {
        RegisterEngineComponents();
        ComponentRegistry::Global().Register<Probe>("Probe");
        // The pointer is kept so that tests can compare identity, which tells this material from
        // another one also called "Red".
        red = assets.AddMaterial("Red", {1, 0, 0, 1});
    }
    Assets assets;
    Material* red = nullptr;
};

// The Probe sits on the root and refers to its child Label, so the references can only be resolved
// once the child has been built.
TEST_F(TemplateTest, FieldsAndReferencesAreSetBeforeAwake) {
    assets.AddTemplate("Thing", json::parse(R"({
      "name": "Thing", "tag": "Platform", "position": [1, 2, 3], "scale": [2, 2, 2],
      "components": [ { "type": "Probe", "count": 4, "speed": 1.5, "label": "hi", "offset": [0, 1, 0],
                        "tint": "#FF000080", "material": "Red", "text": "@Label", "target": "@Label",
                        "counts": [3, 2] } ],
      "children": [ { "name": "Label", "components": [ { "type": "Text", "text": "A" } ] } ]
    })"));
    Scene scene;
    LoadErrors errors;
    GameObject* o = Instantiate(scene, *assets.FindTemplate("Thing"), {}, &errors);
    // ASSERT leaves the test at once. The lines below dereference the object and its Probe, so
    // they must not run after a failed build.
    ASSERT_TRUE(errors.Empty()) << errors.Joined();
    ASSERT_NE(o, nullptr);
    Probe* p = o->GetComponent<Probe>();
    EXPECT_EQ(o->tag, "Platform");
    EXPECT_EQ(o->transform.GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(p->count, 4);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "hi");
    // The last two hex digits of "#FF000080" are the alpha: 80 hex is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->material, red);
    ASSERT_TRUE(p->text);
    EXPECT_EQ(p->text->text, "A");
    EXPECT_EQ(p->target.Get(), o->GetChild(0));
    EXPECT_EQ(p->counts, (std::vector<uint8_t>{3, 2}));
}

// With a newer asset set alive (a tool's, a test kit's), a template still reads its names from
// the set it belongs to.
TEST_F(TemplateTest, ATemplateResolvesNamesInItsOwnAssetSet) {
    assets.AddTemplate("Painted", json::parse(R"({"name": "Painted", "components": [{"type": "Probe", "material": "Red"}]})"));
    // Declared before Instantiate and alive during it, so a lookup in the most recently made set
    // would find this green "Red" instead.
    Assets newer;
    newer.AddMaterial("Red", {0, 1, 0, 1});
    Scene scene;
    LoadErrors errors;
    GameObject* o = Instantiate(scene, *assets.FindTemplate("Painted"), {}, &errors);
    ASSERT_TRUE(errors.Empty()) << errors.Joined();
    EXPECT_EQ(o->GetComponent<Probe>()->material, red);
}

TEST_F(TemplateTest, NestedTemplatesKeepTheirOwnPathsAndCanBeRenamed) {
    // "@Deep" is written from Inner's own root. It has to keep working when Inner is built as a
    // child of another template.
    assets.AddTemplate("Inner", json::parse(R"({
      "name": "Inner", "components": [ { "type": "Probe", "target": "@Deep" } ], "children": [ { "name": "Deep" } ]
    })"));
    // Outer reaches the same object by a longer path, and through the new name: the child is found
    // as "Renamed", not as "Inner".
    assets.AddTemplate("Outer", json::parse(R"({
      "name": "Outer", "components": [ { "type": "Probe", "target": "@Renamed/Deep" } ],
      "children": [ { "name": "Renamed", "template": "Inner", "position": [5, 0, 0] } ]
    })"));
    Scene scene;
    LoadErrors errors;
    GameObject* o = Instantiate(scene, *assets.FindTemplate("Outer"), {}, &errors);
    ASSERT_TRUE(errors.Empty()) << errors.Joined();
    GameObject* inner = o->FindChild("Renamed");
    ASSERT_NE(inner, nullptr);
    // Inner gives no position, so the 5 can only come from the entry in Outer that nests it.
    EXPECT_EQ(inner->transform.GetLocalPosition().x, 5);
    EXPECT_EQ(inner->GetComponent<Probe>()->target.Get(), inner->FindChild("Deep"));
    EXPECT_EQ(o->GetComponent<Probe>()->target.Get(), inner->FindChild("Deep"));
}

// The huge numbers show that the range is checked before narrowing. 18446744073709551615 cut to 32
// bits would be -1, and 9223372036854775807 cut to 8 bits would be 255, both inside their ranges.
// In the "@" case an object is found, but the root of Bad holds only a Probe, so the Text field
// has nothing to take.
TEST_F(TemplateTest, BrokenDataIsReportedWithFileFieldAndReason) {
    struct Case {
        const char* component;
        // A fragment of the message. One that starts like "count':" matches the end of the quoted
        // field path, so it also pins down which field is blamed.
        const char* expected;
    } cases[] = {
        {R"({"type": "Probe", "count": "four"})", "count': expected a whole number"},
        {R"({"type": "Probe", "speed": [1]})", "speed': expected a number"},
        {R"({"type": "Probe", "material": "Purple"})", "no material named \"Purple\""},
        {R"({"type": "Probe", "text": "@Missing"})", "no object at \"@Missing\""},
        {R"({"type": "Probe", "text": "Label"})", "starting with '@'"},
        {R"({"type": "Probe", "target": "@", "text": "@"})", "has no component of the expected type"},
        {R"({"type": "Probe", "counts": [300]})", "from 0 to 255"},
        {R"({"type": "Probe", "tint": "red"})", "expected a colour"},
        {R"({"type": "Probe", "cuont": 1})", "cuont': unknown field"},
        {R"({"type": "Nope"})", "unknown component type \"Nope\""},
        {R"({"type": 7})", "components[0].type': expected the name of a component type"},
        // Every count, size and duration has a bound, and the message says it.
        {R"({"type": "Probe", "count": 2147483647})", "count': expected a whole number from -1000000 to 1000000"},
        {R"({"type": "Probe", "count": 18446744073709551615})", "from -1000000 to 1000000"},
        {R"({"type": "Probe", "numbers": [1, 9223372036854775807]})", "numbers[1]': expected whole numbers from"},
        {R"({"type": "Probe", "speed": 1e300})", "speed': expected a number from -1000000 to 1000000"},
        {R"({"type": "Probe", "offset": [0, 1e7, 0]})", "offset': expected [x, y, z], each a number from"},
        {R"({"type": "Probe", "counts": [9223372036854775807, 1]})", "from 0 to 255"},
    };
    for (const auto& c : cases) {
        // A braced list made up of pairs that start with a string becomes a JSON object. The array
        // is spelled out so that the component stays wrapped in a list of one.
        json root = {{"name", "Bad"}, {"components", json::array({json::parse(c.component)})}};
        // The name "Bad" is added again on every pass, so the returned pointer is used only within
        // its own pass. The path given here is the one the messages must quote.
        Template* t = assets.AddTemplate("Bad", root, "content/templates/Bad.json");
        Scene scene;
        LoadErrors errors;
        Instantiate(scene, *t, {}, &errors);
        // ASSERT ends the whole test, so the cases after a silent one are not tried; a wrong
        // message only marks its own case as failed.
        ASSERT_FALSE(errors.Empty()) << c.component;
        EXPECT_NE(errors.Joined().find("content/templates/Bad.json"), std::string::npos) << errors.Joined();
        EXPECT_NE(errors.Joined().find(c.expected), std::string::npos) << errors.Joined();
    }
}

// These faults lie in the object entries themselves rather than in a component. The path must lead
// to the nested entry too, as in "children[0].name".
TEST_F(TemplateTest, NamesAndPosesOfTheWrongTypeAreReported) {
    const struct {
        const char* root;
        const char* expected;
    } cases[] = {
        {R"({"name": 5})", "field 'name': expected a text"},
        {R"({"children": [{"name": [1]}]})", "children[0].name': expected a text"},
        {R"({"template": 3})", "field 'template': expected a template name"},
        {R"({"position": [0, 1e30, 0]})", "field 'position': expected [x, y, z]"},
    };
    for (const auto& c : cases) {
        Template* t = assets.AddTemplate("Bad", json::parse(c.root), "content/templates/Bad.json");
        Scene scene;
        LoadErrors errors;
        Instantiate(scene, *t, {}, &errors);
        // An empty error list needs no check of its own: nothing is found in an empty text, so the
        // case fails here.
        EXPECT_NE(errors.Joined().find(c.expected), std::string::npos) << c.root << "\n" << errors.Joined();
    }
}

// A template that builds itself, by nesting or through a component that spawns what it names, is
// found when the content is checked, whatever the length of the chain.
TEST_F(TemplateTest, TemplatesThatReferToThemselvesAreFoundAtLoad) {
    const struct {
        const char* why;
        // Name and JSON of each template, added in this order. A may name B before B exists, so
        // references can only be followed once the whole set is in.
        std::vector<std::pair<const char*, const char*>> templates;
        const char* expected;  // empty: no cycle
    } cases[] = {
        {"a field naming its own template", {{"A", R"({"components": [{"type": "Probe", "spawn": "A"}]})"}}, "A -> A"},
        {"a chain of fields",
         {{"A", R"({"components": [{"type": "Probe", "spawn": "B"}]})"},
          {"B", R"({"children": [{"components": [{"type": "Probe", "spawn": "C"}]}]})"},
          {"C", R"({"components": [{"type": "Probe", "spawn": "A"}]})"}},
         "A -> B -> C -> A"},
        {"nesting", {{"A", R"({"children": [{"template": "B"}]})"}, {"B", R"({"children": [{"template": "A"}]})"}},
         "A -> B -> A"},
        {"a field into a template that nests the first",
         {{"A", R"({"components": [{"type": "Probe", "spawn": "B"}]})"}, {"B", R"({"children": [{"template": "A"}]})"}},
         "A -> B -> A"},
        {"no cycle: both name a third",
         {{"A", R"({"components": [{"type": "Probe", "spawn": "C"}], "children": [{"template": "B"}]})"},
          {"B", R"({"components": [{"type": "Probe", "spawn": "C"}]})"},
          {"C", R"({"name": "C"})"}},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // A set for each case, because they all define "A" with different contents.
        Assets set;
        // The std::string around the folder makes the + join texts; two plain character pointers
        // cannot be added.
        for (const auto& [name, text] : c.templates)
            set.AddTemplate(name, json::parse(text), std::string("content/templates/") + name + ".json");
        LoadErrors errors;
        set.ValidateTemplates(errors);
        // Looks at the first character, since comparing the pointer with "" would compare
        // addresses.
        if (*c.expected == 0) {
            // C is reached twice here, from A and again through B. Meeting a template a second
            // time is no cycle unless it is still on the path being followed.
            EXPECT_TRUE(errors.Empty()) << errors.Joined();
            continue;
        }
        EXPECT_NE(errors.Joined().find("refers to itself"), std::string::npos) << errors.Joined();
        // The chain starts and ends with the same template, so a cycle of three prints four names:
        // A -> B -> C -> A.
        EXPECT_NE(errors.Joined().find(c.expected), std::string::npos) << errors.Joined();
        // Checking the one template starting the cycle finds it too.
        LoadErrors one;
        // Each case that has a cycle runs it through A, so starting from A alone is enough to meet
        // it.
        set.ValidateTemplate(*set.FindTemplate("A"), one);
        EXPECT_NE(one.Joined().find("refers to itself"), std::string::npos) << one.Joined();
    }
}

// L0 to L5 each have ten children and L6 is the leaf, so a full build would be 1 + 10 + 100 + ...
// + 1000000 = 1111111 objects. No template refers back to itself, so only the budget can stop
// this.
TEST_F(TemplateTest, ATemplateBuildsAtMostItsObjectBudget) {
    // Ten children each of ten children of ten...: a few lines of JSON, a million objects.
    std::string tenOf = R"({"children": [)";
    // The comma goes before each entry but the first, which keeps the list valid JSON.
    for (int i = 0; i < 10; ++i) tenOf += std::string(i ? "," : "") + R"({"template": "NEXT"})";
    tenOf += "]}";
    for (int level = 0; level < 6; ++level) {
        std::string text = tenOf;
        // Each turn replaces one "NEXT" with a name such as "L1" that does not contain it, so the
        // loop ends after ten turns.
        for (size_t at; (at = text.find("NEXT")) != std::string::npos;) text.replace(at, 4, "L" + std::to_string(level + 1));
        assets.AddTemplate("L" + std::to_string(level), json::parse(text));
    }
    // Ends the chain: the children of L5 name this template.
    assets.AddTemplate("L6", json::parse(R"({"name": "leaf"})"));
    Scene scene;
    LoadErrors errors;
    Instantiate(scene, *assets.FindTemplate("L0"), {}, &errors);
    // Built from the constant, so the expected text follows the limit if that is changed.
    EXPECT_NE(errors.Joined().find("more than " + std::to_string(kMaxTemplateObjects) + " objects"), std::string::npos)
        << errors.Joined().substr(0, 500);
}

TEST_F(TemplateTest, DeepOrHugeJsonIsRefusedWhileParsing) {
    LoadErrors deep;
    json j;
    // The brackets balance, so depth is the only thing wrong with this text: 100 levels against a
    // bound of 64.
    EXPECT_FALSE(Assets::ParseJsonText(std::string(100, '[') + std::string(100, ']'), "deep.json", j, deep));
    EXPECT_NE(deep.Joined().find("more than 64 levels deep"), std::string::npos) << deep.Joined();
    LoadErrors huge;
    // One byte over the bound. Blank text is no valid JSON either, so the return value alone would
    // prove nothing; the message shows that size was the reason.
    EXPECT_FALSE(Assets::ParseJsonText(std::string(Assets::kMaxFileBytes + 1, ' '), "huge.json", j, huge));
    EXPECT_NE(huge.Joined().find("larger than 4 MB"), std::string::npos) << huge.Joined();
    LoadErrors fine;
    // 60 levels stay under the bound, so nesting as such is accepted.
    EXPECT_TRUE(Assets::ParseJsonText(std::string(60, '[') + std::string(60, ']'), "fine.json", j, fine));
}

// Shared by all Hooked components, which the registry creates out of the test's reach. It must be
// cleared before each phase that is compared.
std::vector<std::string> hookLog;
struct Hooked : Component {
    std::string id;
    // The id comes from the JSON and prefixes each log entry, so an Awake that ran before the
    // fields were set would log a bare ".Awake".
    void Reflect(FieldReader& f) override { f.Field("id", id); }
    void Awake() override { hookLog.push_back(id + ".Awake"); }
    void OnEnable() override { hookLog.push_back(id + ".OnEnable"); }
    void Start() override { hookLog.push_back(id + ".Start"); }
    void OnDisable() override { hookLog.push_back(id + ".OnDisable"); }
    void OnDestroy() override { hookLog.push_back(id + ".OnDestroy"); }
};

TEST_F(TemplateTest, HooksRunInHierarchyOrderAcrossInstantiateAndDestroy) {
    ComponentRegistry::Global().Register<Hooked>("Hooked");
    assets.AddTemplate("Tree", json::parse(R"({
      "name": "Root", "components": [ { "type": "Hooked", "id": "root" } ],
      "children": [ { "name": "On", "components": [ { "type": "Hooked", "id": "on" } ] },
                    { "name": "Off", "active": false, "components": [ { "type": "Hooked", "id": "off" } ] } ]
    })"));
    Scene scene;
    hookLog.clear();
    GameObject* root = Instantiate(scene, *assets.FindTemplate("Tree"));
    // Every field is set before the first Awake; inactive objects wait until switched on.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"root.Awake", "root.OnEnable", "on.Awake", "on.OnEnable"}));
    hookLog.clear();
    // Start is held back until the first frame, and the inactive object is still left out.
    scene.Frame(1 / 60.f);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"root.Start", "on.Start"}));
    hookLog.clear();
    // The log is compared straight after this call, so the teardown hooks have to run inside it.
    // Unlike waking, teardown goes in two passes: OnDisable on every woken component, then
    // OnDestroy, parents first in both.
    scene.DestroyImmediate(root);
    // Never-woken components get no teardown hooks.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"root.OnDisable", "on.OnDisable", "root.OnDestroy", "on.OnDestroy"}));
}

TEST_F(TemplateTest, ContentFolderLoadsAndReportsBadFiles) {
    Assets fresh;
    LoadErrors errors;
    // A missing folder must give both a false result and a message.
    EXPECT_FALSE(fresh.Load("/nonexistent/tilefall/content", errors));
    EXPECT_NE(errors.Joined().find("does not exist"), std::string::npos);
}

// Content is read only from inside its folder: a link from inside to a file elsewhere is refused,
// a link that stays inside is fine.
TEST_F(TemplateTest, ContentLinksLeadingOutOfTheFolderAreRefused) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path base = fs::temp_directory_path() / ("tilefall-links-" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same id may have left; create_symlink throws if the
    // link already exists.
    fs::remove_all(base);
    fs::create_directories(base / "content" / "templates");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Load reads it.
    std::ofstream(base / "outside.json") << R"({"name": "Outside"})";
    std::ofstream(base / "content" / "templates" / "Real.json") << R"({"name": "Real"})";
    std::ofstream(base / "content" / "materials.json") << "{}";
    // The target is itself a well-formed template, so it is refused for where it lies, not for
    // what it holds.
    fs::create_symlink(base / "outside.json", base / "content" / "templates" / "Escape.json");
    fs::create_symlink(base / "content" / "templates" / "Real.json", base / "content" / "templates" / "Alias.json");
    Assets fresh;
    LoadErrors errors;
    fresh.Load(base / "content", errors);
    EXPECT_NE(errors.Joined().find("Escape.json: lies outside the content folder"), std::string::npos) << errors.Joined();
    EXPECT_EQ(errors.Joined().find("Alias.json"), std::string::npos) << errors.Joined();
    EXPECT_EQ(fresh.FindTemplate("Escape"), nullptr);
    // Found under the file's name, although the "name" inside reads "Real".
    EXPECT_NE(fresh.FindTemplate("Alias"), nullptr);
    // The checks above are EXPECTs, which do not leave the test, so the folder is removed even
    // when one fails.
    fs::remove_all(base);
}

}  // namespace
}  // namespace tf
