// Hook order, activity, destroy timing and weak references of the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/tween/Scheduler.h"
#include "platform/tween/Tween.h"

namespace tf {
namespace {

// Hooks reach the current test through this pointer, so a recorder needs no link to its fixture.
// It is null outside a SceneTest.
std::vector<std::string>* journal = nullptr;

// Writes every hook it receives into the journal, tagged with its name.
class Recorder : public Component {
public:
    // Tests that watch a single recorder keep the default tag and look for entries such as
    // "R.Update". Tests with several give each its own tag to tell them apart.
    explicit Recorder(std::string tag = "R") : tag(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    std::string tag;

private:
    void Note(const char* hook) {
        // An entry is the tag, a dot and the hook name, for example "Late.OnDestroy". With no
        // journal set the hook is dropped without a trace.
        if (journal) journal->push_back(tag + "." + hook);
    }
};

class SceneTest : public ::testing::Test {
protected:
    // The scene is a local of the test body and dies before TearDown runs, so hooks fired while it
    // is torn down still find a live vector here.
    void SetUp() override { journal = &log; }
    void TearDown() override { journal = nullptr; }
    std::vector<std::string> log;
};

TEST_F(SceneTest, AwakeAndEnableRunAtAddStartBeforeFirstUpdate) {
    Scene scene;
    GameObject* o = scene.CreateGameObject("A");
    o->AddComponent<Recorder>("A");
    // The parentheses around the vector are needed: without them the preprocessor would split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(log, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    log.clear();
    // The physics step is made as long as the frame, so exactly one FixedUpdate is expected and
    // the whole frame can be compared as one list.
    scene.time.fixedDeltaTime = 0.02f;
    scene.Frame(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(SceneTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    Scene scene;
    // Creates B from inside the scene's own update pass, the moment when a new object could
    // wrongly be swept into the running frame.
    struct Spawner : Component {
        void Update() override {
            // Spawns once only. Without the flag the second frame would create another B, and its
            // Awake would mix into the entries checked there.
            if (done) return;
            done = true;
            GetScene().CreateGameObject("B")->AddComponent<Recorder>("B");
        }
        bool done = false;
    };
    scene.CreateGameObject("S")->AddComponent<Spawner>();
    scene.Frame(1 / 60.f);
    // Awake and OnEnable come at once, inside AddComponent, while Start, Update and LateUpdate
    // must all be absent from the frame that created B.
    EXPECT_EQ(log, (std::vector<std::string>{"B.Awake", "B.OnEnable"}));
    log.clear();
    scene.Frame(1 / 60.f);
    // Only the first entry and the presence of Update are checked, so the number of physics steps
    // that fall into this frame does not matter.
    EXPECT_EQ(log.front(), "B.Start");
    EXPECT_NE(std::find(log.begin(), log.end(), "B.Update"), log.end());
}

TEST_F(SceneTest, DestroyWaitsForFrameEndButImmediateDestroyDoesNot) {
    Scene scene;
    GameObject* late = scene.CreateGameObject("Late");
    late->AddComponent<Recorder>("Late");
    GameObject* now = scene.CreateGameObject("Now");
    now->AddComponent<Recorder>("Now");
    Ref<GameObject> lateRef(late), nowRef(now);
    // Drops the Awake and OnEnable entries of both recorders, leaving only what the two kinds of
    // destroying cause.
    log.clear();

    scene.Destroy(late);
    EXPECT_TRUE(lateRef);  // still there until the frame ends
    scene.DestroyImmediate(now);
    EXPECT_FALSE(nowRef);
    EXPECT_EQ(log, (std::vector<std::string>{"Now.OnDisable", "Now.OnDestroy"}));
    log.clear();
    scene.Frame(1 / 60.f);
    EXPECT_FALSE(lateRef);
    // Guards the index below: with fewer than two entries, size() - 2 would wrap around to a huge
    // unsigned number.
    ASSERT_GE(log.size(), 2u);
    // Late may receive other hooks earlier in this frame, so only the tail of the journal is
    // compared: disabling, then destroying, as the very last things.
    EXPECT_EQ(log[log.size() - 2], "Late.OnDisable");
    EXPECT_EQ(log.back(), "Late.OnDestroy");
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneTest, DestroyTakesChildrenAndClearsTheirReferences) {
    Scene scene;
    GameObject* root = scene.CreateGameObject("Level");
    GameObject* child = scene.CreateGameObject("Tile", root);
    Recorder* r = child->AddComponent<Recorder>("Tile");
    // The reference is to a component of the child, two steps away from the object destroyed, so
    // it clears only if destruction goes down through children and their components.
    Ref<Recorder> ref(r);
    scene.DestroyImmediate(root);
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);
}

// Objects take the room of destroyed ones again; over several blocks of rooms and rounds of
// destroying and making, every live object keeps a room of its own and its own state.
TEST_F(SceneTest, ObjectsMadeWhereOthersWereDestroyedKeepTheirOwnState) {
    Scene scene;
    std::vector<GameObject*> live;
    std::vector<Ref<GameObject>> gone;
    int made = 0;
    // The serial number goes into both the name and the x position, so a mix-up between objects
    // shows as a mismatch between the two. The counter runs on over all rounds, which keeps names
    // unique.
    auto make = [&](int count) {
        for (int i = 0; i < count; ++i, ++made) {
            GameObject* o = scene.CreateGameObject("object " + std::to_string(made));
            o->transform.SetLocalPosition({static_cast<float>(made), 0, 0});
            live.push_back(o);
        }
    };
    make(600);
    // The live count goes 600, 650, 675, 687: the rounds destroy 300, 325 and 338 objects and make
    // 350 each. As more are made than freed, each round needs both freed rooms and further ones.
    for (int round = 0; round < 3; ++round) {
        // Every other object goes at the frame's end, then as many new ones take their rooms.
        std::vector<GameObject*> kept;
        for (size_t i = 0; i < live.size(); ++i) {
            // Even positions go in rounds 0 and 2, odd ones in round 1, so the holes left behind
            // are scattered among survivors.
            if (i % 2 == static_cast<size_t>(round % 2)) {
                gone.emplace_back(live[i]);
                scene.Destroy(live[i]);
            } else {
                kept.push_back(live[i]);
            }
        }
        // Destroy only marks the objects, so this frame has to pass before make runs. Otherwise no
        // room would be free to be taken again.
        scene.Frame(1 / 60.f);
        live = kept;
        make(350);
    }
    EXPECT_EQ(scene.ObjectCount(), live.size());
    // By now many of these rooms hold newer objects. A reference to the former occupant must still
    // read as empty and not come back to life with the new one.
    for (const Ref<GameObject>& g : gone) EXPECT_FALSE(g);
    std::vector<GameObject*> rooms = live;
    // Sorting brings equal addresses next to each other, so adjacent_find reports a pair exactly
    // when two entries of live are the same object.
    std::sort(rooms.begin(), rooms.end());
    EXPECT_EQ(std::adjacent_find(rooms.begin(), rooms.end()), rooms.end()) << "two live objects share a room";
    for (GameObject* o : live) {
        // The serial number is read back from the position, where a float holds numbers this small
        // exactly, and must lead to the same name and, through the name, to the same object.
        const int n = static_cast<int>(o->transform.GetLocalPosition().x);
        EXPECT_EQ(o->name, "object " + std::to_string(n));
        EXPECT_EQ(scene.FindByName(o->name), o);
    }
}

TEST_F(SceneTest, FindByTypeSkipsInactiveAndFindsDerivedInCreationOrder) {
    struct Base : Component {};
    struct Derived : Base {};
    Scene scene;
    // The inactive object is created first on purpose for the check: a search that failed to skip
    // it would return its component ahead of d1 and count three instead of two.
    GameObject* off = scene.CreateGameObject("Off");
    off->AddComponent<Derived>();
    off->SetActive(false);
    GameObject* first = scene.CreateGameObject("First");
    Derived* d1 = first->AddComponent<Derived>();
    scene.CreateGameObject("Second")->AddComponent<Derived>();
    // The search is for Base though only Derived was ever added, so it has to match by inheritance
    // and not by exact type.
    EXPECT_EQ(scene.FindObjectOfType<Base>(), d1);
    EXPECT_EQ(scene.FindObjectsOfType<Base>().size(), 2u);
}

TEST_F(SceneTest, FindAfterOldLevelDestroyedReturnsNewOne) {
    struct LevelMarker : Component {};
    Scene scene;
    GameObject* oldLevel = scene.CreateGameObject("Old");
    oldLevel->AddComponent<LevelMarker>();
    // The old marker comes earlier in creation order, so an entry left behind for it would be
    // found before the fresh one.
    scene.DestroyImmediate(oldLevel);
    GameObject* newLevel = scene.CreateGameObject("New");
    LevelMarker* fresh = newLevel->AddComponent<LevelMarker>();
    EXPECT_EQ(scene.FindObjectOfType<LevelMarker>(), fresh);
}

TEST_F(SceneTest, SwitchingParentOffDisablesChildrenAndBackOnEnablesThem) {
    Scene scene;
    GameObject* parent = scene.CreateGameObject("P");
    GameObject* child = scene.CreateGameObject("C", parent);
    child->AddComponent<Recorder>("C");
    log.clear();
    parent->SetActive(false);
    // The child's own flag stays on; only its state in the hierarchy follows the parent. That is
    // what lets it come back by itself when the parent is switched on again.
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"C.OnDisable", "C.OnEnable"}));
}

TEST_F(SceneTest, AwakeWaitsUntilAnInactiveObjectIsFirstSwitchedOn) {
    Scene scene;
    GameObject* o = scene.CreateGameObject("Pooled");
    // Switched off before the component is added, so the add itself must fire no hook at all. Both
    // Awake and OnEnable are held back until the first SetActive(true).
    o->SetActive(false);
    o->AddComponent<Recorder>("P");
    EXPECT_TRUE(log.empty());
    o->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"P.Awake", "P.OnEnable"}));
}

TEST_F(SceneTest, DelayedStepsDieWithTheirOwnerAndWhenSwitchedOff) {
    Scene scene;
    GameObject* a = scene.CreateGameObject("A");
    Recorder* ra = a->AddComponent<Recorder>();
    GameObject* b = scene.CreateGameObject("B");
    Recorder* rb = b->AddComponent<Recorder>();
    // Both delayed steps raise the same counter: one loses its owner by destruction, the other by
    // switching off, and neither may fire.
    int fired = 0;
    ra->StartDelayed(0.1f, [&] { ++fired; });
    rb->StartDelayed(0.1f, [&] { ++fired; });
    scene.DestroyImmediate(a);
    b->SetActive(false);
    // Twenty frames of 1/60 s make about 0.33 s, well past the 0.1 s delay.
    for (int i = 0; i < 20; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(fired, 0);
}

TEST_F(SceneTest, GameTimeStandsStillAtRateZeroWhileRealTimeRuns) {
    Scene scene;
    Recorder* r = scene.CreateGameObject("A")->AddComponent<Recorder>();
    bool gameStep = false, realStep = false;
    float gameValue = 0, realValue = 0;
    r->StartDelayed(0.5f, [&] { gameStep = true; });
    // The last argument puts this delay on real time. The one above leaves it out and so follows
    // game time.
    r->StartDelayed(0.5f, [&] { realStep = true; }, true);
    r->Tweens().TweenFloat([&] { return gameValue; }, [&](float v) { gameValue = v; }, 1, 0.5f)->SetOwner(r->OwnerId());
    r->Tweens()
        .TweenFloat([&] { return realValue; }, [&](float v) { realValue = v; }, 1, 0.5f)
        ->SetRealTime(true)
        .SetOwner(r->OwnerId());
    // Set only after everything is scheduled, so what is tested is the stopping of steps and
    // tweens already waiting.
    scene.time.timeScale = 0;
    // Sixty frames give one second of real time, twice the 0.5 s that the delays and tweens need,
    // while game time gains nothing.
    for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);
    EXPECT_FALSE(gameStep);
    EXPECT_TRUE(realStep);
    EXPECT_FLOAT_EQ(gameValue, 0);
    EXPECT_FLOAT_EQ(realValue, 1);
    // No physics step runs while paused either.
    EXPECT_EQ(std::count(log.begin(), log.end(), "R.FixedUpdate"), 0);
}

TEST_F(SceneTest, FixedStepsFollowGameTime) {
    Scene scene;
    scene.CreateGameObject("A")->AddComponent<Recorder>();
    log.clear();
    for (int i = 0; i < 60; ++i) scene.Frame(1 / 60.f);  // one second of game time
    // The test leaves the fixed step at its default, so 50 steps in one second mean a default of
    // 0.02 s. Updates follow frames instead, hence 60.
    EXPECT_EQ(std::count(log.begin(), log.end(), "R.FixedUpdate"), 50);
    EXPECT_EQ(std::count(log.begin(), log.end(), "R.Update"), 60);
}

TEST_F(SceneTest, TweensOwnedByADestroyedComponentStop) {
    Scene scene;
    GameObject* o = scene.CreateGameObject("A");
    Recorder* r = o->AddComponent<Recorder>();
    float v = 0;
    auto t = r->Tweens().TweenFloat([&] { return v; }, [&](float x) { v = x; }, 1, 1.0f);
    // The owner id is what ties the tween to the component; destroying the object is expected to
    // end the tween through it.
    t->SetOwner(r->OwnerId());
    scene.Frame(0.25f);
    // The value a quarter of the way through. The next frame must leave it alone, since the setter
    // would otherwise go on writing for a dead owner.
    float before = v;
    scene.DestroyImmediate(o);
    scene.Frame(0.25f);
    EXPECT_FALSE(t->IsActive());
    EXPECT_FLOAT_EQ(v, before);
}

TEST(TransformTest, WorldPoseComposesThroughParents) {
    Scene scene;
    GameObject* holder = scene.CreateGameObject("Holder");
    holder->transform.SetLocalPosition({1, 0, 1});
    holder->transform.SetLocalScale({2, 1, 2});
    GameObject* tile = scene.CreateGameObject("Tile");
    tile->transform.SetPosition({2, 0, 3});
    // Passing true keeps the world pose, so the local one is worked out: x is (2 - 1) / 2 = 0.5, z
    // is (3 - 1) / 2 = 1, and the local scale becomes 0.5 on x and z.
    tile->SetParent(holder, true);
    EXPECT_NEAR(tile->transform.GetPosition().x, 2, 1e-5);
    EXPECT_NEAR(tile->transform.GetPosition().z, 3, 1e-5);
    // Scaling the holder scales the tile's offset from it.
    holder->transform.SetLocalScale({4, 1, 4});
    // The kept local offset is scaled anew: x is 1 + 4 * 0.5 = 3 and z is 1 + 4 * 1 = 5. The
    // tile's world scale is 4 * 0.5 = 2.
    EXPECT_NEAR(tile->transform.GetPosition().x, 1 + 2 * 1.0f, 1e-5);
    EXPECT_NEAR(tile->transform.GetPosition().z, 1 + 2 * 2.0f, 1e-5);
    EXPECT_NEAR(tile->transform.GetLossyScale().x, 2, 1e-5);
}

// Every way of writing a transform counts as a change and lists it with its scene once, whatever
// else was written; a write of the value already held changes nothing; the list forgets an object
// destroyed while on it.
TEST(TransformTest, WritesAreCountedAndListedOnceAndRepeatsAreNot) {
    Scene scene;
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* o = scene.CreateGameObject("O", holder);
    Transform& t = o->transform;
    // Counts how often a transform stands on the scene's list, so a double entry shows as 2 and
    // not merely as present.
    auto listed = [&](const Transform& x) {
        const auto& w = scene.WrittenTransforms();
        return std::count(w.begin(), w.end(), &x);
    };
    struct Case {
        const char* what;
        std::function<void()> write;
        bool changes;
    };
    // The order matters: each case starts from the state the one before it left. A "same" row is a
    // repeat only because the row above wrote that very value or parent.
    const Case cases[] = {
        {"local position", [&] { t.SetLocalPosition({1, 2, 3}); }, true},
        {"same local position", [&] { t.SetLocalPosition({1, 2, 3}); }, false},
        {"local rotation", [&] { t.SetLocalRotation(FromEuler({0, 30, 0})); }, true},
        {"local scale", [&] { t.SetLocalScale({2, 2, 2}); }, true},
        {"same local scale", [&] { t.SetLocalScale({2, 2, 2}); }, false},
        {"local euler angles", [&] { t.SetLocalEulerAngles({0, 60, 0}); }, true},
        {"world position", [&] { t.SetPosition({5, 0, 5}); }, true},
        {"world rotation", [&] { t.SetRotation(FromEuler({0, 90, 0})); }, true},
        {"world pose", [&] {
             Vector3 p;
             Quaternion q;
             t.SetWorldPose({1, 1, 1}, FromEuler({0, 10, 0}), p, q);
         }, true},
        {"position and read", [&] { t.SetPositionAndRead({2, 1, 2}); }, true},
        {"new parent", [&] { o->SetParent(nullptr, false); }, true},
        {"same parent", [&] { o->SetParent(nullptr, false); }, false},
    };
    for (const Case& c : cases) {
        // Empties the list and then takes the counter, so both checks see this case's writes
        // alone. The counter is compared for being different, not for a certain step.
        scene.ClearWritten();
        const uint32_t before = t.Writes();
        c.write();
        c.write();  // a second write keeps it listed once
        EXPECT_EQ(t.Writes() != before, c.changes) << c.what;
        EXPECT_EQ(listed(t), c.changes ? 1 : 0) << c.what;
    }
    // Objects on the list may go before it is taken: it then holds only those still alive.
    scene.ClearWritten();
    // Three transforms are written and one object is destroyed, so two entries must remain. O has
    // had no parent since the "new parent" case, so the write to the holder is separate from it.
    GameObject* gone = scene.CreateGameObject("Gone");
    gone->transform.SetLocalPosition({1, 0, 0});
    holder->transform.SetLocalPosition({0, 0, 1});
    t.SetLocalPosition({0, 1, 0});
    scene.Destroy(gone);
    scene.Frame(0.02f);  // freed at the frame's end
    EXPECT_EQ(scene.WrittenTransforms().size(), 2u);
    EXPECT_EQ(listed(holder->transform), 1);
    EXPECT_EQ(listed(t), 1);
}

// The combined writes give bit for bit what the separate setters and getters give, under no
// parent, a turned and scaled one, and a chain of two, for poses the rounding does not keep.
TEST(TransformTest, CombinedWritesMatchTheSeparateStepsBitForBit) {
    // Compares raw bytes, which is stricter than ==: 0.0 and -0.0 are equal as numbers but differ
    // here.
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    Scene scene;
    GameObject* outer = scene.CreateGameObject("Outer");
    outer->transform.SetLocalPosition({0.3f, -1.7f, 2.9f});
    outer->transform.SetLocalRotation(FromEuler({10, 33, -7}));
    outer->transform.SetLocalScale({1.5f, 0.7f, 1.1f});
    GameObject* inner = scene.CreateGameObject("Inner", outer);
    inner->transform.SetLocalPosition({-0.4f, 0.25f, 0.6f});
    inner->transform.SetLocalRotation(FromEuler({0, -71, 4}));
    // The cast gives the list one element type; a bare nullptr beside GameObject pointers would
    // leave the loop's type undeducible.
    for (GameObject* parent : {static_cast<GameObject*>(nullptr), outer, inner}) {
        GameObject* a = scene.CreateGameObject("A", parent);
        GameObject* b = scene.CreateGameObject("B", parent);
        for (int i = 0; i < 5; ++i) {
            // Five poses with x from 0.1 to 5.3. At i = 0 the product for y is -0.0, a sign that
            // only the byte comparison can notice.
            const Vector3 p(0.1f + 1.3f * static_cast<float>(i), -0.35f * static_cast<float>(i), 0.77f);
            const Quaternion q = FromEuler({3.0f * static_cast<float>(i), 41.0f + 17.0f * static_cast<float>(i), 0.5f});
            a->transform.SetPosition(p);
            a->transform.SetRotation(q);
            const Vector3 wantPosition = a->transform.GetPosition();
            const Quaternion wantRotation = a->transform.GetRotation();
            Vector3 gotPosition;
            Quaternion gotRotation;
            // Under the same parent, b gets in one call what a got in two writes and two reads.
            // The locals and the poses read back must both agree.
            b->transform.SetWorldPose(p, q, gotPosition, gotRotation);
            EXPECT_TRUE(same(a->transform.GetLocalPosition(), b->transform.GetLocalPosition())) << i;
            EXPECT_TRUE(same(a->transform.GetLocalRotation(), b->transform.GetLocalRotation())) << i;
            EXPECT_TRUE(same(wantPosition, gotPosition)) << i;
            EXPECT_TRUE(same(wantRotation, gotRotation)) << i;
            // A small shift after the full pose, so the position-only call is tested on a
            // transform that already carries a rotation.
            const Vector3 moved = p + Vector3(0.013f, 0, -0.021f);
            a->transform.SetPosition(moved);
            EXPECT_TRUE(same(a->transform.GetPosition(), b->transform.SetPositionAndRead(moved))) << i;
            EXPECT_TRUE(same(a->transform.GetLocalPosition(), b->transform.GetLocalPosition())) << i;
        }
    }
}

// A world rotation set again with a remembered last setting: whatever changed since (the local
// rotation written straight, the parent turned, a new rotation asked for, another transform set),
// the local rotation is the one a plain setting gives.
TEST(TransformTest, SettingARotationAgainAnswersForWhatChangedSince) {
    auto same = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    Scene scene;
    GameObject* holder = scene.CreateGameObject("Holder");
    holder->transform.SetLocalRotation(FromEuler({0, 25, 0}));
    GameObject* tag = scene.CreateGameObject("Tag", holder);
    GameObject* plain = scene.CreateGameObject("Plain", holder);
    GameObject* other = scene.CreateGameObject("Other");
    other->transform.SetLocalRotation(FromEuler({5, -40, 0}));
    GameObject* beside = scene.CreateGameObject("Beside", other);
    const Quaternion facing = FromEuler({12, 200, 3});
    // Shared by all cases and both objects, so each setting meets what the previous one
    // remembered. In the first case nothing has been remembered yet.
    Transform::RotationSet last;

    struct Case {
        const char* what;
        std::function<void()> change;
        GameObject* object;
        Quaternion world;
    };
    // The rows build on each other and vary one thing at a time. The row with another transform
    // repeats the world rotation of the row before, so only the object and its parent can reveal
    // that the remembered setting does not apply.
    const Case cases[] = {
        {"first", [] {}, tag, facing},
        {"again", [] {}, tag, facing},
        {"local rotation written straight", [&] { tag->transform.SetLocalRotation(IdentityRotation()); }, tag, facing},
        {"parent turned", [&] { holder->transform.SetLocalRotation(FromEuler({0, 80, 0})); }, tag, facing},
        {"parent turned back", [&] { holder->transform.SetLocalRotation(FromEuler({0, 25, 0})); }, tag, facing},
        {"another rotation", [] {}, tag, FromEuler({0, 10, 0})},
        {"another transform, another parent", [] {}, beside, FromEuler({0, 10, 0})},
        {"the first again", [] {}, tag, facing},
    };
    for (const Case& c : cases) {
        c.change();
        c.object->transform.SetRotation(c.world, last);
        // The plain object is moved under the same parent first, since the local rotation depends
        // on the parent's. It then uses the overload that remembers nothing and so gives the
        // expected value.
        plain->SetParent(c.object->GetParent(), false);
        plain->transform.SetRotation(c.world);
        EXPECT_TRUE(same(c.object->transform.GetLocalRotation(), plain->transform.GetLocalRotation())) << c.what;
    }
}

}  // namespace
}  // namespace tf
