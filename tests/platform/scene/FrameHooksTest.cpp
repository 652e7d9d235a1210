// Which components each frame hook reaches, and in what order, while the frame itself adds,
// removes, switches on and off the objects and components it walks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"

namespace tf {
namespace {

std::vector<std::string>* journal = nullptr;

void Note(const std::string& line) {
    if (journal) journal->push_back(line);
}

// Journals its per-frame hooks; `onStart` / `onUpdate` let a test change the scene mid-pass.
class Probe : public Component {
public:
    explicit Probe(std::string tag) : tag(std::move(tag)) {}
    void Start() override {
        Note(tag + ".Start");
        if (onStart) onStart();
    }
    void FixedUpdate() override { Note(tag + ".FixedUpdate"); }
    void Update() override {
        Note(tag + ".Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Note(tag + ".LateUpdate"); }
    std::string tag;
    std::function<void()> onStart, onUpdate;
};

// Hook overrides at several depths of a hierarchy, and ones the scene cannot see.
struct NoHooks : Component {
    void Awake() override {}
};
struct OnlyLate : Component {
    void LateUpdate() override {}
};
struct InheritsLate : OnlyLate {};
struct StartAndFixed : Component {
    void Start() override {}
    void FixedUpdate() override {}
};
class PrivateUpdate : public Component {
    void Update() override {}
};
struct ReExposesBase : Component {
    using Component::Update;
};

TEST(FrameHooksOfTest, FindsTheHooksATypeOverridesAtAnyDepth) {
    EXPECT_EQ(FrameHooksOf<NoHooks>(), 0);
    EXPECT_EQ(FrameHooksOf<OnlyLate>(), kHookLateUpdate);
    EXPECT_EQ(FrameHooksOf<InheritsLate>(), kHookLateUpdate);
    EXPECT_EQ(FrameHooksOf<StartAndFixed>(), kHookStart | kHookFixedUpdate);
    EXPECT_EQ(FrameHooksOf<Probe>(), kAllFrameHooks);
    // A hook declared where it cannot be seen from outside is taken as overridden: calling it costs
    // a little, missing it would be a fault.
    EXPECT_EQ(FrameHooksOf<PrivateUpdate>(), kHookUpdate);
    EXPECT_EQ(FrameHooksOf<ReExposesBase>(), 0);
}

class FrameHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal = &log;
        scene.time.fixedDeltaTime = 0.02f;
    }
    void TearDown() override { journal = nullptr; }
    Probe* Add(GameObject* o, const std::string& tag) { return o->AddComponent<Probe>(tag); }
    GameObject* Make(const std::string& name) { return scene.CreateGameObject(name); }
    // One frame that holds exactly one fixed step; returns its journal.
    std::vector<std::string> Frame() {
        log.clear();
        scene.Frame(0.02f);
        return log;
    }
    std::vector<std::string> log;
    Scene scene;
};

using Lines = std::vector<std::string>;

TEST_F(FrameHooksTest, HooksRunInObjectCreationOrderThenAttachOrder) {
    GameObject* a = Make("A");
    GameObject* b = Make("B");
    Add(b, "B1");
    Add(a, "A1");  // attached later, but its object is older
    Add(b, "B2");
    Frame();
    EXPECT_EQ(Frame(), (Lines{"A1.FixedUpdate", "B1.FixedUpdate", "B2.FixedUpdate", "A1.Update", "B1.Update",
                              "B2.Update", "A1.LateUpdate", "B1.LateUpdate", "B2.LateUpdate"}));
}

TEST_F(FrameHooksTest, AComponentWhoseTypeWasNotKnownStillGetsEveryHook) {
    std::unique_ptr<Component> made = std::make_unique<Probe>("P");
    Make("A")->AttachComponent(std::move(made));
    EXPECT_EQ(Frame(), (Lines{"P.Start", "P.FixedUpdate", "P.Update", "P.LateUpdate"}));
}

TEST_F(FrameHooksTest, ObjectMadeByAStartStartsInTheSamePassAndOneBehindItWaits) {
    GameObject* early = Make("Early");
    GameObject* late = Make("Late");
    Probe* starter = Add(late, "L");
    starter->onStart = [&] {
        Add(Make("New"), "N");     // ahead of the pass
        Add(early, "E");           // behind it
        Add(late, "L2");           // on the object being started, after the current component
    };
    EXPECT_EQ(Frame(), (Lines{"L.Start", "L2.Start", "N.Start", "L.FixedUpdate", "L2.FixedUpdate", "N.FixedUpdate",
                              "L.Update", "L2.Update", "N.Update", "L.LateUpdate", "L2.LateUpdate", "N.LateUpdate"}));
    EXPECT_EQ(Frame().front(), "E.Start");
}

TEST_F(FrameHooksTest, AStartThatSwitchesItsObjectOffDefersTheRestOfThatObject) {
    GameObject* o = Make("O");
    Probe* first = Add(o, "O1");
    Add(o, "O2");
    Add(Make("Next"), "X");
    first->onStart = [o] { o->SetActive(false); };
    EXPECT_EQ(Frame(), (Lines{"O1.Start", "X.Start", "X.FixedUpdate", "X.Update", "X.LateUpdate"}));
    o->SetActive(true);
    const Lines next = Frame();
    ASSERT_GE(next.size(), 2u);
    EXPECT_EQ(next[0], "O2.Start");
    EXPECT_EQ(next[1], "O1.FixedUpdate");  // O1 has started already and does not start again
}

TEST_F(FrameHooksTest, SwitchingOnMidFrameStartsNextFrameAndOffStopsHooksAtOnce) {
    GameObject* waiting = Make("W");
    waiting->SetActive(false);
    Add(waiting, "W");
    Probe* driver = Add(Make("D"), "D");
    GameObject* later = Make("Later");
    Add(later, "Z");
    Frame();
    driver->onUpdate = [&] {
        waiting->SetActive(true);
        later->SetActive(false);  // its Update, still ahead in this pass, must not run
    };
    EXPECT_EQ(Frame(), (Lines{"D.FixedUpdate", "Z.FixedUpdate", "D.Update", "D.LateUpdate"}));
    driver->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (Lines{"W.Start", "W.FixedUpdate", "D.FixedUpdate", "W.Update", "D.Update", "W.LateUpdate",
                              "D.LateUpdate"}));
}

TEST_F(FrameHooksTest, AnUpdateThatSwitchesItsObjectOffSkipsItsLaterComponentsOnly) {
    GameObject* o = Make("O");
    Probe* first = Add(o, "O1");
    Add(o, "O2");
    Add(Make("Next"), "X");
    Frame();
    first->onUpdate = [o] {
        o->SetActive(false);
        o->SetActive(true);  // back on at once: the rest of the object still runs, as it is on
    };
    EXPECT_EQ(Frame(), (Lines{"O1.FixedUpdate", "O2.FixedUpdate", "X.FixedUpdate", "O1.Update", "O2.Update", "X.Update",
                              "O1.LateUpdate", "O2.LateUpdate", "X.LateUpdate"}));
    first->onUpdate = [o] { o->SetActive(false); };
    EXPECT_EQ(Frame(), (Lines{"O1.FixedUpdate", "O2.FixedUpdate", "X.FixedUpdate", "O1.Update", "X.Update",
                              "X.LateUpdate"}));
}

TEST_F(FrameHooksTest, AComponentFirstStartedLateRunsInItsCreationPlaceNotWhereItStarted) {
    GameObject* a = Make("A");
    Add(a, "A1");
    a->SetActive(false);  // before its first frame: never started
    Add(Make("B"), "B1");
    Frame();
    Frame();
    a->SetActive(true);
    EXPECT_EQ(Frame(), (Lines{"A1.Start", "A1.FixedUpdate", "B1.FixedUpdate", "A1.Update", "B1.Update",
                              "A1.LateUpdate", "B1.LateUpdate"}));
}

TEST_F(FrameHooksTest, ComponentsAddedDuringAnUpdateWaitForTheNextFrameStart) {
    GameObject* later = Make("Later");
    Add(later, "Z");
    Probe* driver = Add(Make("D"), "D");
    Frame();
    driver->onUpdate = [&] {
        Add(later, "Z2");
        Add(driver->GetGameObject(), "D2");
        driver->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Lines{"Z.FixedUpdate", "D.FixedUpdate", "Z.Update", "D.Update", "Z.LateUpdate", "D.LateUpdate"}));
    EXPECT_EQ(Frame(), (Lines{"Z2.Start", "D2.Start", "Z.FixedUpdate", "Z2.FixedUpdate", "D.FixedUpdate",
                              "D2.FixedUpdate", "Z.Update", "Z2.Update", "D.Update", "D2.Update", "Z.LateUpdate",
                              "Z2.LateUpdate", "D.LateUpdate", "D2.LateUpdate"}));
}

TEST_F(FrameHooksTest, DestroyedComponentsLeaveEveryHookAndTheirPlacesAreReused) {
    GameObject* doomed = Make("Doomed");
    Add(doomed, "X");
    Probe* driver = Add(Make("D"), "D");
    GameObject* gone = Make("Gone");
    Add(gone, "G");
    Frame();
    driver->onUpdate = [&] {
        scene.DestroyImmediate(gone);  // ahead in this pass: skipped at once
        scene.Destroy(doomed);         // at the frame's end: its late update still runs
        driver->onUpdate = nullptr;
    };
    EXPECT_EQ(Frame(), (Lines{"X.FixedUpdate", "D.FixedUpdate", "G.FixedUpdate", "X.Update", "D.Update",
                              "X.LateUpdate", "D.LateUpdate"}));
    // Freed at the end of that frame; new objects made afterwards run after the survivor.
    for (int i = 0; i < 50; ++i) scene.Destroy(Add(Make("Churn"), "C")->GetGameObject());
    Add(Make("Fresh"), "F");
    Frame();
    EXPECT_EQ(Frame(), (Lines{"D.FixedUpdate", "F.FixedUpdate", "D.Update", "F.Update", "D.LateUpdate", "F.LateUpdate"}));
}

TEST_F(FrameHooksTest, ADeferredDestroyLetsTheFrameRunButAnImmediateOneCancelsTheStart) {
    GameObject* o = Make("O");
    Probe* p = Add(o, "P");
    Add(o, "Q");
    scene.Destroy(static_cast<Component*>(p));
    // The end-of-frame destroy comes after this frame's hooks.
    EXPECT_EQ(Frame(), (Lines{"P.Start", "Q.Start", "P.FixedUpdate", "Q.FixedUpdate", "P.Update", "Q.Update",
                              "P.LateUpdate", "Q.LateUpdate"}));
    Probe* r = Add(o, "R");
    r->onStart = [] { Note("never"); };
    scene.DestroyImmediate(o);
    EXPECT_EQ(Frame(), Lines{});
}

}  // namespace
}  // namespace tf
