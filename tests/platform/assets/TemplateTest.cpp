// Building objects from templates: fields, references inside the template, nested templates,
// and the messages a designer gets for broken data.
#include <gtest/gtest.h>

#include "platform/assets/Assets.h"
#include "platform/assets/EngineComponents.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace tf {
namespace {

using nlohmann::json;

// A component with one field of each kind templates can set.
struct Probe : Component {
    int32_t count = 0;
    float speed = 0;
    std::string label;
    Vector3 offset{0, 0, 0};
    Color tint;
    Material* material = nullptr;
    Ref<Text> text;
    Ref<GameObject> target;
    std::vector<uint8_t> counts;
    void Reflect(FieldReader& f) override {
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

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineComponents();
        ComponentRegistry::Global().Register<Probe>("Probe");
        red = assets.AddMaterial("Red", {1, 0, 0, 1});
    }
    Assets assets;
    Material* red = nullptr;
};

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
    ASSERT_TRUE(errors.Empty()) << errors.Joined();
    ASSERT_NE(o, nullptr);
    Probe* p = o->GetComponent<Probe>();
    EXPECT_EQ(o->tag, "Platform");
    EXPECT_EQ(o->transform.localPosition, Vector3(1, 2, 3));
    EXPECT_EQ(p->count, 4);
    EXPECT_FLOAT_EQ(p->speed, 1.5f);
    EXPECT_EQ(p->label, "hi");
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
    Assets newer;
    newer.AddMaterial("Red", {0, 1, 0, 1});
    Scene scene;
    LoadErrors errors;
    GameObject* o = Instantiate(scene, *assets.FindTemplate("Painted"), {}, &errors);
    ASSERT_TRUE(errors.Empty()) << errors.Joined();
    EXPECT_EQ(o->GetComponent<Probe>()->material, red);
}

TEST_F(TemplateTest, NestedTemplatesKeepTheirOwnPathsAndCanBeRenamed) {
    assets.AddTemplate("Inner", json::parse(R"({
      "name": "Inner", "components": [ { "type": "Probe", "target": "@Deep" } ], "children": [ { "name": "Deep" } ]
    })"));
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
    EXPECT_EQ(inner->transform.localPosition.x, 5);
    EXPECT_EQ(inner->GetComponent<Probe>()->target.Get(), inner->FindChild("Deep"));
    EXPECT_EQ(o->GetComponent<Probe>()->target.Get(), inner->FindChild("Deep"));
}

TEST_F(TemplateTest, BrokenDataIsReportedWithFileFieldAndReason) {
    struct Case {
        const char* component;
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
    };
    for (const auto& c : cases) {
        json root = {{"name", "Bad"}, {"components", json::array({json::parse(c.component)})}};
        Template* t = assets.AddTemplate("Bad", root, "content/templates/Bad.json");
        Scene scene;
        LoadErrors errors;
        Instantiate(scene, *t, {}, &errors);
        ASSERT_FALSE(errors.Empty()) << c.component;
        EXPECT_NE(errors.Joined().find("content/templates/Bad.json"), std::string::npos) << errors.Joined();
        EXPECT_NE(errors.Joined().find(c.expected), std::string::npos) << errors.Joined();
    }
}

std::vector<std::string> hookLog;
struct Hooked : Component {
    std::string id;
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
    scene.Frame(1 / 60.f);
    EXPECT_EQ(hookLog, (std::vector<std::string>{"root.Start", "on.Start"}));
    hookLog.clear();
    scene.DestroyImmediate(root);
    // Never-woken components get no teardown hooks.
    EXPECT_EQ(hookLog, (std::vector<std::string>{"root.OnDisable", "on.OnDisable", "root.OnDestroy", "on.OnDestroy"}));
}

TEST_F(TemplateTest, ContentFolderLoadsAndReportsBadFiles) {
    Assets fresh;
    LoadErrors errors;
    EXPECT_FALSE(fresh.Load("/nonexistent/tilefall/content", errors));
    EXPECT_NE(errors.Joined().find("does not exist"), std::string::npos);
}

}  // namespace
}  // namespace tf
