// A nested template marked "deferred" is left as a placeholder and built when first needed: on
// its first switch-on or first look inside. Built late, it is the same as built at once: the same
// ids, the same places in the hook order and in the scene's list, links into it bound before
// anything in it wakes. Without its size, in a check, or when asked wrongly, it is built at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Check.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"

namespace tf {
namespace {

using nlohmann::json;

// One list for the whole process, because marks are created by the template code and cannot be
// handed a target. SetUp and Play clear it, so a run never sees the lines of an earlier one.
std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

// Writes its hooks to the journal; `link` and `peer` reach other objects of its template.
struct Mark : Component {
    // Filled from a path in the template such as "@Screen/Panel/Button", which leads into the part
    // that may not be built yet.
    Ref<GameObject> link;
    // The path "@Screen/Panel" names an object, while this holds a component on it. Panel carries
    // two marks, so just one of them can be the peer.
    Ref<Mark> peer;
    // Set on a mark inside the screen: the mark outside that links to it.
    static Mark* linker;
    const char* TypeName() const override { return "Mark"; }
    // The names given here are the JSON keys used in the templates below.
    void Reflect(FieldReader& f) override {
        f.Field("link", link);
        f.Field("peer", peer);
    }
    void Awake() override {
        std::string line = "awake " + GetGameObject()->name;
        // Compares at the moment of waking, since a link bound a step later would look right to
        // any test made after the build. The linker skips itself. Marks that wake before Play sets
        // `linker` get no suffix; afterwards the peer writes "(linked)" and other marks "(not
        // linked)".
        if (linker && linker != this) line += linker->peer.Get() == this ? " (linked)" : " (not linked)";
        Journal().push_back(line);
    }
    void Start() override { Journal().push_back("start " + GetGameObject()->name); }
    void Update() override { Journal().push_back("update " + GetGameObject()->name); }
};
// Points into a scene that Play owns, so Play clears it before that scene goes.
Mark* Mark::linker = nullptr;

// Keeps error lines alone, so an empty list means that nothing was reported as an error, whatever
// else was logged.
struct LogCatcher : LogSink {
    std::vector<std::string> errors;
    void Write(LogLevel level, std::string_view message) override {
        // Stores a copy, as a string_view does not own the text it shows.
        if (level == LogLevel::Error) errors.emplace_back(message);
    }
};

// The whole of what a build made, in tree order: ids, names, switches, components.
void Describe(const GameObject* o, std::vector<std::string>& out) {
    // " off" tells of the object's own switch, not of an ancestor's, so an object that is on below
    // a switched-off parent carries no mark.
    std::string line = std::to_string(o->GetInstanceID()) + " " + o->name + (o->activeSelf() ? "" : " off");
    // Component ids are written too: a build that makes the right objects but numbers their
    // components in another order gives a different line.
    for (const auto& c : o->Components()) line += " [" + std::to_string(c->GetInstanceID()) + " " + c->TypeName() + "]";
    out.push_back(line);
    for (const GameObject* child : o->Children()) Describe(child, out);
}

// Four objects with five marks: one on the root, two on Panel, one each on Button and Twin. The
// name Twin comes back under After in the menu, which lets a search by name show which of the two
// stands first in the scene.
const char* kScreen = R"({
  "name": "ScreenRoot", "components": [ { "type": "Mark" } ],
  "children": [
    { "name": "Panel", "components": [ { "type": "Mark" }, { "type": "Mark" } ],
      "children": [ { "name": "Button", "components": [ { "type": "Mark" } ] } ] },
    { "name": "Twin", "components": [ { "type": "Mark" } ] }
  ]
})";

// A menu with the screen inside it, switched off, and objects made before and after it.
const char* kMenu = R"({
  "name": "Menu", "components": [ { "type": "Mark", "link": "@Screen/Panel/Button", "peer": "@Screen/Panel" } ],
  "children": [
    { "name": "Before", "components": [ { "type": "Mark" } ] },
    { "name": "Screen", "template": "Screen", "active": false, "deferred": true, "position": [1, 2, 3] },
    { "name": "After", "components": [ { "type": "Mark" } ],
      "children": [ { "name": "Twin", "components": [ { "type": "Mark" } ] } ] }
  ]
})";

// Each test gets a fresh Assets and a fresh log, so sizes remembered or templates replaced by one
// test do not reach the next.
class DeferredBuildTest : public ::testing::Test {
protected:
    // Scene holds Menu, which holds Screen, so the deferred part lies two templates deep. No size
    // is set here: until RememberSize is called, the screen is built at once.
    void SetUp() override {
        ComponentRegistry::Global().Register<Mark>("Mark");
        Journal().clear();
        Mark::linker = nullptr;
        Add("Screen", kScreen);
        Add("Menu", kMenu);
        Add("Scene", R"({ "name": "Scene", "children": [ { "name": "Menu", "template": "Menu" } ] })");
        Add("Later", R"({ "name": "Later", "components": [ { "type": "Mark" } ] })");
        log = std::make_shared<LogCatcher>();
        Log::AddSink(log);
    }
    // GoogleTest runs this also after a fatal assertion has ended the test, so neither the sink
    // nor the static pointer is left behind.
    void TearDown() override {
        Log::RemoveSink(log);
        Mark::linker = nullptr;
    }
    // The file name given here is what messages start with, such as "Menu.json: field ...". Adding
    // a name a second time puts the new template in place of the old, which two tests below depend
    // on.
    void Add(const std::string& name, const char* text) { assets.AddTemplate(name, json::parse(text), name + ".json"); }
    // Dereferences the result directly, so the name must have been added before.
    const Template& Tpl(const std::string& name) { return *assets.FindTemplate(name); }
    // The size the check measures, remembered on the template as a trusted start does.
    void RememberSize() {
        const auto sizes = MeasureDeferred(assets);
        // One entry, as Screen is the one template marked deferred. A fatal assertion in a helper
        // leaves the helper, not the test that called it.
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].name, "Screen");
        // ScreenRoot, Panel, Button and Twin; the root counts as one of them.
        EXPECT_EQ(sizes[0].objects, 4u);
        // Holds both numbers, since components take ids as well as objects do.
        Tpl("Screen").buildSize = Template::BuildSize{sizes[0].ids, sizes[0].objects};
    }

    // One game of the fixture: the scene built (ids from a fixed start), `poke` done to the
    // screen after the start, the screen switched on, two frames. What it made and ran.
    struct Outcome {
        bool pendingAtStart = false;
        bool pendingAfterPoke = false;
        std::vector<std::string> tree;
        std::vector<std::string> journal;
        // Shows whether the waiting screen's ids were set aside: if they were not, an object made
        // after the placeholder would get a lower id than in a build at once.
        int64_t laterId = 0;
        int64_t firstTwin = 0;  // the first switched-on object named "Twin" in the scene's list
    };
    // Runs the same steps for each caller, with `poke` as the one difference, so two outcomes can
    // be compared field by field.
    Outcome Play(const std::function<void(GameObject& screen)>& poke) {
        Outcome out;
        Journal().clear();
        // The same first id for each run; otherwise the trees of two runs could not be compared as
        // text.
        Object::IdScope ids(1000000);
        Scene scene;
        GameObject* root = Instantiate(scene, Tpl("Scene"));
        EXPECT_NE(root, nullptr);
        if (!root) return out;
        GameObject* menu = root->FindChild("Menu");
        GameObject* pending = nullptr;
        // Finds the placeholder without building it, so the question asked next is still a real
        // one.
        GameObject* screen = menu->FindBuiltChild("Screen", pending);
        EXPECT_NE(screen, nullptr);
        if (!screen) return out;
        out.pendingAtStart = screen->BuildPending();
        // Made after the screen, at run time.
        out.laterId = Instantiate(scene, Tpl("Later"))->GetInstanceID();
        // Set while the screen is still off, so the marks inside can check the link when they
        // wake.
        Mark::linker = menu->GetComponent<Mark>();
        // Lets the scene run a frame before the poke, so that the screen is opened in a running
        // scene, as it would be in play.
        scene.Frame(1 / 60.f);
        poke(*screen);
        out.pendingAfterPoke = screen->BuildPending();
        // Done after each poke, so the runs that did not build the screen do so here at the
        // latest.
        screen->SetActive(true);
        GameObject* after = menu->FindChild("After");
        after->FindChild("Twin")->SetActive(true);
        scene.Frame(1 / 60.f);
        scene.Frame(1 / 60.f);
        // Two switched-on objects bear this name. The one in the screen must come first, because
        // its placeholder stands before After even if its contents were made later.
        if (GameObject* twin = scene.FindByName("Twin")) out.firstTwin = twin->GetInstanceID();
        const Mark* m = menu->GetComponent<Mark>();
        out.journal = Journal();
        // Adds the final state of both links to the journal, so the comparison of journals covers
        // them; "-" stands for an unbound link.
        out.journal.push_back(std::string("link ") + (m->link ? m->link->name : "-"));
        out.journal.push_back(std::string("peer ") + (m->peer ? m->peer->GetGameObject()->name : "-"));
        // Comes last because walking the tree looks inside objects, which is itself a reason to
        // build.
        Describe(root, out.tree);
        Mark::linker = nullptr;
        return out;
    }

    Assets assets;
    std::shared_ptr<LogCatcher> log;
};

// The first Play must come before RememberSize: with no size known it builds at once and gives the
// outcome the later runs are held against.
TEST_F(DeferredBuildTest, BuiltOnFirstNeedAsItWouldHaveBeenBuiltAtOnce) {
    const Outcome atOnce = Play([](GameObject&) {});
    EXPECT_FALSE(atOnce.pendingAtStart) << "no size known: built at once";
    RememberSize();
    // Keeps the comparison from passing on two stunted trees. The full tree has nine lines: Scene,
    // Menu, Before, the screen's four, After and its Twin.
    ASSERT_TRUE(atOnce.tree.size() > 5u);

    const struct {
        const char* need;
        std::function<void(GameObject&)> poke;
        bool builds;  // before the switch-on
    } needs[] = {
        {"its first switch-on", [](GameObject&) {}, false},
        {"a path through it",
         [](GameObject& s) { EXPECT_NE(s.GetParent()->FindChild("Screen/Panel/Button"), nullptr); }, true},
        {"its children", [](GameObject& s) { EXPECT_EQ(s.ChildCount(), 2u); }, true},
        {"its components", [](GameObject& s) { EXPECT_NE(s.GetComponent<Mark>(), nullptr); }, true},
        {"switched-off components below an ancestor",
         [](GameObject& s) {
             // Marks on Menu and Before, five in the screen, and two on After and its Twin: nine.
             // A search that passed over the placeholder would find four.
             std::vector<Mark*> marks;
             s.GetParent()->GetComponentsInChildren<Mark>(marks, true);
             EXPECT_EQ(marks.size(), 1u + 1u + 5u + 2u);
         },
         true},
        {"switching it off again", [](GameObject& s) { s.SetActive(false); }, false},
    };
    for (const auto& n : needs) {
        SCOPED_TRACE(n.need);
        const Outcome late = Play(n.poke);
        EXPECT_TRUE(late.pendingAtStart);
        // A poke that needs nothing from inside must leave the screen waiting, and one that looks
        // inside must have built it before the switch-on.
        EXPECT_EQ(late.pendingAfterPoke, !n.builds);
        EXPECT_EQ(late.tree, atOnce.tree) << "the same objects, ids and components";
        EXPECT_EQ(late.journal, atOnce.journal) << "the same hooks in the same order, links bound before Awake";
        EXPECT_EQ(late.laterId, atOnce.laterId) << "what is made afterwards keeps its id";
        EXPECT_EQ(late.firstTwin, atOnce.firstTwin) << "the screen's objects stand before later ones in the scene";
    }
    // The measured size fits what was built, so no late build had a mismatch to report.
    EXPECT_TRUE(log->errors.empty());
    // The links into the screen are there when its components wake.
    EXPECT_NE(std::find(atOnce.journal.begin(), atOnce.journal.end(), "awake Panel (linked)"), atOnce.journal.end());
}

// The size is remembered first, so in the last two cases the spawn options are the one thing that
// prevents waiting.
TEST_F(DeferredBuildTest, BuiltAtOnceWithoutASizeInChecksAndWhenNotOffered) {
    RememberSize();
    const struct {
        const char* why;
        bool forget;
        SpawnOptions options;
    } cases[] = {
        {"the size is not known", true, {}},
        {"a check build", false, [] {
             SpawnOptions o;
             o.activate = false;
             return o;
         }()},
        {"deferral not offered", false, [] {
             SpawnOptions o;
             o.allowDeferred = false;
             return o;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Saved and put back around each case, as the cases after the first need the size. After a
        // fatal failure nothing has to be restored, since the templates belong to this test.
        const auto kept = Tpl("Screen").buildSize;
        if (c.forget) Tpl("Screen").buildSize.reset();
        Scene scene;
        LoadErrors errors;
        GameObject* menu = Instantiate(scene, Tpl("Menu"), c.options, &errors);
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(errors.Empty()) << errors.Joined();
        GameObject* pending = nullptr;
        GameObject* button = menu->FindBuiltChild("Screen/Panel/Button", pending);
        EXPECT_NE(button, nullptr);
        // Stays null when no placeholder stood on the way, so the path was walked through finished
        // objects.
        EXPECT_EQ(pending, nullptr);
        // Holds without any switch-on: in a build at once the link is bound when Instantiate
        // returns.
        EXPECT_EQ(menu->GetComponent<Mark>()->link.Get(), button);
        Tpl("Screen").buildSize = kept;
    }
}

// The menu is replaced by one whose link asks for Knob, while Panel has only a Button. The size is
// known, so the check must look inside a screen that a normal start would leave waiting.
TEST_F(DeferredBuildTest, ABadPathIntoADeferredScreenIsStillReportedByTheCheck) {
    Add("Menu", R"({
      "name": "Menu", "components": [ { "type": "Mark", "link": "@Screen/Panel/Knob" } ],
      "children": [ { "name": "Screen", "template": "Screen", "active": false, "deferred": true } ]
    })");
    RememberSize();
    LoadErrors errors;
    assets.ValidateTemplates(errors);
    EXPECT_NE(errors.Joined().find("Menu.json: field 'components[0](Mark).link': no object at \"@Screen/Panel/Knob\""),
              std::string::npos)
        << errors.Joined();
}

// The cases in turn: no template to put off, a switch left at its default of on, a switch set on,
// a child added at the node itself, and a value that is not a boolean.
TEST_F(DeferredBuildTest, OnlyASwitchedOffNestedTemplateOfItsOwnCanWait) {
    const struct {
        const char* node;
        const char* says;
    } cases[] = {
        {R"({ "name": "S", "deferred": true, "active": false })", "only a nested template switched off"},
        {R"({ "name": "S", "template": "Screen", "deferred": true })", "only a nested template switched off"},
        {R"({ "name": "S", "template": "Screen", "deferred": true, "active": true })", "only a nested template"},
        {R"({ "name": "S", "template": "Screen", "deferred": true, "active": false,
              "children": [ { "name": "Extra" } ] })",
         "with no components or children of its own"},
        {R"({ "name": "S", "template": "Screen", "deferred": "yes", "active": false })", "expected true or false"},
    };
    // With the size known, a refusal to wait comes from the form of the node and not from a
    // missing size.
    RememberSize();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        json menu = json::parse(R"({ "name": "Menu", "children": [] })");
        menu["children"].push_back(json::parse(c.node));
        // Replaces the template of the case before under the same name.
        assets.AddTemplate("Odd", menu, "Odd.json");
        LoadErrors errors;
        assets.ValidateTemplate(Tpl("Odd"), errors);
        const std::string told = errors.Joined();
        EXPECT_NE(told.find("Odd.json: field 'children[0].deferred': "), std::string::npos) << told;
        EXPECT_NE(told.find(c.says), std::string::npos) << told;
        // Built at once all the same.
        Scene scene;
        // Passed in to take the messages of this build; the wording was already tested on
        // `errors`.
        LoadErrors quiet;
        GameObject* built = Instantiate(scene, Tpl("Odd"), {}, &quiet);
        // The fault is reported but does not stop the build, so the object exists and its child
        // can be asked.
        ASSERT_NE(built, nullptr);
        EXPECT_FALSE(built->GetChild(0)->BuildPending());
    }
}

// Each half has a scene of its own. The first removes the asker and keeps the placeholder, the
// second does the opposite.
TEST_F(DeferredBuildTest, APlaceholderOrALinkerGoneBeforeTheBuildLeavesNothingBehind) {
    RememberSize();
    {
        // The linking component is destroyed first: the link it asked for is not made.
        Scene scene;
        GameObject* menu = Instantiate(scene, Tpl("Menu"));
        GameObject* pending = nullptr;
        GameObject* screen = menu->FindBuiltChild("Screen", pending);
        ASSERT_TRUE(screen && screen->BuildPending());
        scene.Destroy(menu->GetComponent<Mark>());
        // A frame is run so that the destruction has taken effect before the screen is switched
        // on.
        scene.Frame(1 / 60.f);
        screen->SetActive(true);
        EXPECT_FALSE(screen->BuildPending());
        // Losing the linker cancels the link alone; the screen itself is still built in full.
        EXPECT_NE(screen->FindChild("Panel/Button"), nullptr);
    }
    {
        // The placeholder is destroyed unbuilt: nothing of it is ever made.
        Scene scene;
        GameObject* menu = Instantiate(scene, Tpl("Menu"));
        const size_t objects = scene.ObjectCount();
        GameObject* pending = nullptr;
        GameObject* screen = menu->FindBuiltChild("Screen", pending);
        ASSERT_NE(screen, nullptr);
        scene.Destroy(screen);
        scene.Frame(1 / 60.f);
        // Before its build the whole screen counts as one object. Had it been built on the way to
        // being destroyed, the count would not simply drop by one.
        EXPECT_EQ(scene.ObjectCount(), objects - 1);
        EXPECT_EQ(menu->FindChild("Screen"), nullptr);
        // The path never led to an object, and the link reads as null.
        EXPECT_EQ(menu->GetComponent<Mark>()->link.Get(), nullptr);
    }
    EXPECT_TRUE(log->errors.empty());
}

TEST_F(DeferredBuildTest, ASizeThatNoLongerFitsIsTold) {
    RememberSize();
    // Claims three ids more than the build will use, as a size kept from before the template
    // changed might.
    Tpl("Screen").buildSize->ids += 3;
    Scene scene;
    GameObject* menu = Instantiate(scene, Tpl("Menu"));
    // The switch-on makes the build happen, and that is when the difference can be noticed.
    menu->FindChild("Screen")->SetActive(true);
    // Fatal, because the next line reads the first entry.
    ASSERT_EQ(log->errors.size(), 1u);
    EXPECT_NE(log->errors[0].find("'Screen' was built when first needed with"), std::string::npos) << log->errors[0];
}

}  // namespace
}  // namespace tf
