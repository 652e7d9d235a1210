// Bodies and colliders as scene components: transforms follow the simulation, switched-off
// objects leave the world, contacts and trigger enters reach the components on both objects.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/physics/Physics.h"
#include "platform/tween/FieldTween.h"

namespace tf {
namespace {

struct ContactCounter : Component {
    int collisions = 0, triggers = 0;
    GameObject* lastOther = nullptr;
    void OnCollisionEnter(const Collision& c) override {
        ++collisions;
        lastOther = c.gameObject;
    }
    void OnTriggerEnter(Collider& other) override {
        ++triggers;
        lastOther = other.GetGameObject();
    }
};

class PhysicsComponentsTest : public ::testing::Test {
protected:
    GameObject* Tile(const Vector3& at) {
        GameObject* t = scene.CreateGameObject("Tile");
        t->tag = "Platform";
        t->transform.SetLocalPosition(at);
        auto box = std::make_unique<BoxCollider>();
        box->size = {1, 0.2f, 1};
        t->AttachComponentSilently(std::move(box));
        scene.Activate(t);
        return t;
    }
    GameObject* Runner(const Vector3& at) {
        GameObject* r = scene.CreateGameObject("Runner");
        r->transform.SetLocalPosition(at);
        // Fields are set before the collider goes live, as a template does.
        auto rb = std::make_unique<Rigidbody>();
        rb->freezeRotation = true;
        r->AttachComponentSilently(std::move(rb));
        auto cap = std::make_unique<CapsuleCollider>();
        cap->radius = 0.25f;
        cap->height = 1.0f;
        cap->center = {0, 0.5f, 0};
        r->AttachComponentSilently(std::move(cap));
        scene.Activate(r);
        return r;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) scene.Frame(1 / 60.f);
    }
    Scene scene;
};

TEST_F(PhysicsComponentsTest, RunnerRestsOnATileAndFallsWhenItIsSwitchedOff) {
    GameObject* tile = Tile({0, 0, 0});
    GameObject* runner = Runner({0, 0.5f, 0});
    Run(1.5f);
    EXPECT_NEAR(runner->transform.GetPosition().y, 0.1f, 0.03f);  // capsule bottom on the tile top
    tile->SetActive(false);
    Run(0.5f);
    EXPECT_LT(runner->transform.GetPosition().y, -0.5f);
    EXPECT_LT(runner->GetComponent<Rigidbody>()->GetVelocity().y, -2.5f);
}

TEST_F(PhysicsComponentsTest, FirstContactReachesBothObjectsOnce) {
    GameObject* tile = Tile({0, 0, 0});
    auto* onTile = tile->AddComponent<ContactCounter>();
    GameObject* runner = Runner({0, 0.4f, 0});
    auto* onRunner = runner->AddComponent<ContactCounter>();
    Run(1.0f);
    EXPECT_EQ(onTile->collisions, 1);
    EXPECT_EQ(onRunner->collisions, 1);
    EXPECT_EQ(onTile->lastOther, runner);
    EXPECT_EQ(onRunner->lastOther, tile);
}

TEST_F(PhysicsComponentsTest, TriggerVolumeReportsTheEnteringBodyAndDoesNotStopIt) {
    GameObject* water = scene.CreateGameObject("Water");
    water->transform.SetLocalPosition({0, -3, 0});
    auto box = std::make_unique<BoxCollider>();
    box->size = {20, 1, 20};
    box->isTrigger = true;
    water->AttachComponentSilently(std::move(box));
    auto* counter = water->AddComponent<ContactCounter>();
    scene.Activate(water);
    GameObject* runner = Runner({0, 0, 0});
    Run(1.5f);
    EXPECT_EQ(counter->triggers, 1);
    EXPECT_EQ(counter->lastOther, runner);
    EXPECT_LT(runner->transform.GetPosition().y, -4.0f);
}

TEST_F(PhysicsComponentsTest, MovingATransformTeleportsItsBody) {
    Tile({5, 0, 0});
    GameObject* runner = Runner({0, 0.2f, 0});
    scene.Frame(1 / 60.f);
    runner->transform.SetPosition({5, 0.3f, 0});
    Run(1.0f);
    EXPECT_NEAR(runner->transform.GetPosition().x, 5, 0.05f);
    EXPECT_NEAR(runner->transform.GetPosition().y, 0.1f, 0.03f);
}

TEST_F(PhysicsComponentsTest, RaycastFindsTheFirstActiveColliderBelow) {
    GameObject* tile = Tile({0, 0, 0});
    scene.Frame(1 / 60.f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, tile);
    EXPECT_NEAR(hit.point.y, 0.1f, 1e-3);
    tile->SetActive(false);
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit));
    tile->SetActive(true);  // back in the world where it was
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, tile);
}

TEST_F(PhysicsComponentsTest, GrowingATileGrowsItsCollider) {
    GameObject* tile = Tile({0, 0, 0});
    scene.Frame(1 / 60.f);
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 2, 0.8f}, {0, -1, 0}, hit));
    tile->transform.SetLocalScale({1, 1, 2});
    scene.Frame(0.02f);
    ASSERT_TRUE(Physics::Raycast({0, 2, 0.8f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, tile);
}

TEST_F(PhysicsComponentsTest, ATileGrownWhileSwitchedOffComesBackAtItsNewSize) {
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* tile = Tile({0, 0, 0});
    tile->SetParent(holder, true);
    scene.Frame(0.02f);
    tile->SetActive(false);
    holder->transform.SetLocalScale({1, 1, 3});
    scene.Frame(0.02f);
    tile->SetActive(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 1.2f}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, tile);
}

TEST_F(PhysicsComponentsTest, MovingOrScalingAParentMovesTheCollidersBelowIt) {
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* tile = Tile({0, 0, 0});
    tile->SetParent(holder, true);
    scene.Frame(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit));
    holder->transform.SetLocalPosition({3, 0, 0});
    scene.Frame(0.02f);
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({3, 2, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, tile);
    holder->transform.SetLocalScale({1, 1, 3});
    scene.Frame(0.02f);
    EXPECT_TRUE(Physics::Raycast({3, 2, 1.2f}, {0, -1, 0}, hit));
}

TEST_F(PhysicsComponentsTest, VelocityChangeIgnoresMassAndKinematicBodiesStayPut) {
    GameObject* runner = Runner({0, 5, 0});
    Rigidbody* rb = runner->GetComponent<Rigidbody>();
    rb->mass = 50;
    rb->SetVelocity({0, 0, 0});
    rb->AddVelocityChange({2, 0, 0});
    EXPECT_NEAR(rb->GetVelocity().x, 2, 1e-5);
    rb->SetKinematic(true);
    Run(0.5f);
    EXPECT_NEAR(runner->transform.GetPosition().y, 5, 1e-4);
}

// Where a down ray from high above (x, z) first meets a collider, or nullptr.
GameObject* HitBelow(float x, float z) {
    RaycastHit hit;
    return Physics::Raycast({x, 5, z}, {0, -1, 0}, hit) ? hit.gameObject : nullptr;
}

TEST_F(PhysicsComponentsTest, ASharedParentMovedWhileOneTileWasOffMovesBothOnceItIsBack) {
    GameObject* holder = scene.CreateGameObject("Holder");
    GameObject* a = Tile({0, 0, 0});
    GameObject* b = Tile({0, 0, 2});
    a->SetParent(holder, true);
    b->SetParent(holder, true);
    scene.Frame(0.02f);
    a->SetActive(false);
    holder->transform.SetLocalPosition({4, 0, 0});
    scene.Frame(0.02f);  // b sees the move alone
    EXPECT_EQ(HitBelow(4, 2), b);
    a->SetActive(true);
    scene.Frame(0.02f);
    EXPECT_EQ(HitBelow(4, 0), a);
    EXPECT_EQ(HitBelow(0, 0), nullptr);
    holder->transform.SetLocalPosition({8, 0, 0});  // and both follow the next move
    scene.Frame(0.02f);
    EXPECT_EQ(HitBelow(8, 0), a);
    EXPECT_EQ(HitBelow(8, 2), b);
}

// A body takes its transform's world pose whichever part of it changed: the tile's own turn, a
// move two parents up, or a move that was undone before the step saw it (the body stays put).
TEST_F(PhysicsComponentsTest, ATileFollowsEveryChangeOfItsWorldPoseAndNothingElse) {
    GameObject* top = scene.CreateGameObject("Top");
    GameObject* holder = scene.CreateGameObject("Holder", top);
    GameObject* tile = Tile({0, 0, 0});
    tile->SetParent(holder, true);
    scene.Frame(0.02f);
    // A quarter of a square's width past its edge is inside it once it is turned by 45 degrees.
    ASSERT_EQ(HitBelow(0.6f, 0), nullptr);
    tile->transform.SetLocalRotation(FromEuler({0, 45, 0}));
    scene.Frame(0.02f);
    EXPECT_EQ(HitBelow(0.6f, 0), tile) << "a turn alone";

    top->transform.SetLocalPosition({0, 0, 6});
    scene.Frame(0.02f);
    EXPECT_EQ(HitBelow(0, 6), tile) << "a move of the grandparent";
    EXPECT_EQ(HitBelow(0, 0), nullptr);

    // Moved and put back within one frame: read in between, so its world pose was composed anew.
    holder->transform.SetLocalPosition({3, 0, 0});
    EXPECT_EQ(tile->transform.GetPosition().x, 3);
    holder->transform.SetLocalPosition({0, 0, 0});
    scene.Frame(0.02f);
    EXPECT_EQ(HitBelow(0, 6), tile) << "a move undone";
    EXPECT_EQ(HitBelow(3, 6), nullptr);
    holder->transform.SetLocalPosition({3, 0, 0});
    scene.Frame(0.02f);
    EXPECT_EQ(HitBelow(3, 6), tile) << "the next move after it";
}

// A tween writes the transform as game code does, so the collider follows it: its holder's
// position, scale or turn driven to a new value takes the tile along.
TEST_F(PhysicsComponentsTest, ATileFollowsATweenOfItsHoldersTransform) {
    struct Case {
        const char* what;
        std::function<void(GameObject*)> start;
        Vector2 newlyCovered;  // (x, z) under the tile only once the tween is done
    };
    auto tween = [this](auto field, auto to) {
        return [this, field, to](GameObject* h) { TweenField(scene.Tweens(), Ref<GameObject>(h), field, to, 0.1f); };
    };
    const Case cases[] = {
        {"position", tween(kLocalPosition, Vector3(4, 0, 0)), {4, 0}},
        {"scale", tween(kLocalScale, Vector3(1, 1, 3)), {0, 1.2f}},
        {"rotation", tween(kLocalRotation, FromEuler({0, 45, 0})), {0.6f, 0}},
    };
    for (const Case& c : cases) {
        GameObject* holder = scene.CreateGameObject("Holder");
        GameObject* tile = Tile({0, 0, 0});
        tile->SetParent(holder, true);
        scene.Frame(0.02f);
        ASSERT_EQ(HitBelow(c.newlyCovered.x, c.newlyCovered.y), nullptr) << c.what;
        c.start(holder);
        Run(0.2f);
        EXPECT_EQ(HitBelow(c.newlyCovered.x, c.newlyCovered.y), tile) << c.what;
        scene.DestroyImmediate(holder);
        scene.Frame(0.02f);
    }
}

TEST_F(PhysicsComponentsTest, AReparentedTileFollowsItsNewParentAndOutlivesTheOldOne) {
    GameObject* oldParent = scene.CreateGameObject("Old");
    GameObject* newParent = scene.CreateGameObject("New");
    newParent->transform.SetLocalPosition({0, 0, 5});
    GameObject* tile = Tile({0, 0, 0});
    tile->SetParent(oldParent, true);
    scene.Frame(0.02f);
    tile->SetParent(newParent, false);  // its local pose now counts from the new parent
    scene.DestroyImmediate(oldParent);
    scene.Frame(0.02f);
    scene.Frame(0.02f);  // the old parent is freed at the end of a frame
    EXPECT_EQ(HitBelow(0, 5), tile);
    EXPECT_EQ(HitBelow(0, 0), nullptr);
    newParent->transform.SetLocalPosition({3, 0, 5});
    scene.Frame(0.02f);
    EXPECT_EQ(HitBelow(3, 5), tile);
}

TEST_F(PhysicsComponentsTest, AColliderUnderAFallingBodyFallsWithIt) {
    GameObject* runner = Runner({0, 3, 0});
    GameObject* hat = scene.CreateGameObject("Hat", runner);
    hat->transform.SetLocalPosition({0, 1.2f, 0});  // clear of the capsule's top at 1.0
    auto box = std::make_unique<BoxCollider>();
    box->size = {0.4f, 0.2f, 0.4f};
    hat->AttachComponentSilently(std::move(box));
    scene.Activate(hat);
    Run(0.5f);
    const float y = runner->transform.GetPosition().y;
    ASSERT_LT(y, 2.0f);  // it fell
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject, hat);
    // The hat's body is placed before each step, so it trails the falling body by one step.
    EXPECT_NEAR(hit.point.y, y + 1.3f, 0.2f);
}

// The step checks only the colliders that are switched on; one switched off leaves a gap, one
// switched on again rejoins, one destroyed leaves for good. However that list is reshuffled, every
// tile still on follows the next move of its own transform, and no other.
TEST_F(PhysicsComponentsTest, TilesSwitchedOffOnAndDestroyedInAnyOrderEachKeepFollowingTheirOwnMoves) {
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 6; ++i) tiles.push_back(Tile({2.0f * i, 0, 0}));
    scene.Frame(0.02f);
    auto moveAll = [&](float z) {
        for (GameObject* t : tiles)
            if (t) t->transform.SetLocalPosition({t->transform.GetLocalPosition().x, t->transform.GetLocalPosition().y, z});
        scene.Frame(0.02f);
    };
    auto expectAt = [&](float z, const char* when) {
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (!tiles[i]) continue;
            const bool on = tiles[i]->activeInHierarchy();
            EXPECT_EQ(HitBelow(2.0f * i, z), on ? tiles[i] : nullptr) << when << ", tile " << i;
        }
    };
    tiles[1]->SetActive(false);
    tiles[3]->SetActive(false);
    scene.DestroyImmediate(tiles[4]);
    tiles[4] = nullptr;
    moveAll(3);
    expectAt(3, "two off, one destroyed");
    tiles[3]->SetActive(true);  // back in the reverse of the order they left in
    tiles[1]->SetActive(true);
    tiles[5]->SetActive(false);
    moveAll(6);
    expectAt(6, "back on in another order");
    tiles[0]->SetActive(false);
    scene.Destroy(tiles[2]);
    moveAll(9);  // the destroy takes effect at the end of this frame
    tiles[2] = nullptr;
    tiles[5]->SetActive(true);
    moveAll(12);
    expectAt(12, "after a second round");
    for (size_t i : {1, 3, 5}) EXPECT_EQ(HitBelow(2.0f * i, 9), nullptr) << "tile " << i << " left its old place";
}

}  // namespace
}  // namespace tf
