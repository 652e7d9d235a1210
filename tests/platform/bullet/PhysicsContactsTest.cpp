// First-contact and trigger-enter reports: once per pair while it touches, again after it parted,
// from static, kinematic and trigger bodies alike.
#include "platform/physics/bullet/PhysicsWorld.h"

#include "platform/bullet/PhysicsTestBodies.h"

#include <gtest/gtest.h>

namespace tf {
namespace {

using namespace tf::test;

// A runner that has come to rest on a box tile, with its first contact already reported.
class RunnerOnTile : public testing::Test {
protected:
    void SetUp() override {
        tile = world.Create(BoxTile(), kTileCentre, IdentityRotation());
        runner = world.Create(Runner(), {0, 0.5f, 0}, IdentityRotation());
        ASSERT_EQ(StepsCountingPair(world, 100, tile, runner), 1);
    }

    PhysicsWorld world;
    BodyId tile = 0;
    BodyId runner = 0;
};

TEST_F(RunnerOnTile, RestingPairIsReportedOnce) {
    EXPECT_EQ(StepsCountingPair(world, 300, tile, runner), 0);
    EXPECT_NEAR(world.GetPosition(runner).y, 0, 2e-3f);
}

TEST_F(RunnerOnTile, ReportedAgainAfterAJump) {
    world.SetVelocity(runner, {0, 4, 0});
    int reports = 0;
    float highest = 0;
    for (int i = 0; i < 100; ++i) {
        reports += StepsCountingPair(world, 1, tile, runner);
        highest = std::max(highest, world.GetPosition(runner).y);
    }
    EXPECT_GT(highest, 0.5f);
    EXPECT_EQ(reports, 1);
}

TEST_F(RunnerOnTile, EventNamesThePairInIdOrder) {
    world.SetVelocity(runner, {0, 3, 0});
    for (int i = 0; i < 100; ++i) {
        world.Step(kStep);
        for (const auto& e : world.NewContacts()) {
            EXPECT_EQ(e.a, tile);
            EXPECT_EQ(e.b, runner);
            EXPECT_FALSE(e.trigger);
            return;
        }
    }
    FAIL() << "the runner never landed again";
}

TEST_F(RunnerOnTile, SwitchingTheTileOffAndOnReportsAgain) {
    world.SetEnabled(tile, false);
    world.SetEnabled(tile, true);
    EXPECT_EQ(StepsCountingPair(world, 20, tile, runner), 1);
}

TEST_F(RunnerOnTile, RescalingTheTileUnderItIsNoNewContact) {
    for (int i = 1; i <= 20; ++i) {
        world.SetScale(tile, {1, 1, 1 + 0.05f * i});
        EXPECT_EQ(StepsCountingPair(world, 1, tile, runner), 0);
    }
    EXPECT_NEAR(world.GetPosition(runner).y, 0, 2e-3f);
}

TEST_F(RunnerOnTile, DestroyedRunnerLeavesNoStalePair) {
    world.Destroy(runner);
    Steps(world, 5);
    const BodyId second = world.Create(Runner(), {0, 0.2f, 0}, IdentityRotation());
    EXPECT_EQ(StepsCountingPair(world, 50, tile, second), 1);
}

TEST(Contacts, StaticTilesDoNotReportEachOther) {
    PhysicsWorld world;
    world.Create(BoxTile(), kTileCentre, IdentityRotation());
    world.Create(BoxTile(), kTileCentre + Vector3(1.5f, 0, 0), IdentityRotation());  // overlapping
    Steps(world, 10);
    EXPECT_TRUE(world.NewContacts().empty());
}

// Bullet keeps a pair (and an empty manifold) for bodies whose bounds overlap; that is no contact.
TEST(Contacts, OverlappingBoundsAloneAreNoContact) {
    PhysicsWorld world;
    const BodyId tile = world.Create(BoxTile({3, kTileHeight / 2, 3}), kTileCentre, IdentityRotation());
    // A long thin wall along the diagonal x = -z: its bounds cover the runner's, its body is 1.4 away.
    const BodyId wall = world.Create(BoxTile({2, 0.25f, 0.05f}), {0, 0.5f, 0}, FromEuler({0, 45, 0}));
    const BodyId runner = world.Create(Runner(), {1, 0.1f, 1}, IdentityRotation());
    int reports = 0;
    for (int i = 0; i < 50; ++i) {
        world.Step(kStep);
        for (const auto& e : world.NewContacts()) {
            EXPECT_EQ(e.a, tile);
            EXPECT_EQ(e.b, runner);
            ++reports;
        }
    }
    EXPECT_EQ(reports, 1);
    PhysicsWorld::RayHit hit;
    ASSERT_TRUE(world.RayCast({1, 3, -1}, kDown, kInf, hit));
    EXPECT_EQ(hit.body, wall);
}

TEST(Contacts, KinematicPlatformCarriesAndReports) {
    PhysicsWorld world;
    BodyDesc lift = BoxTile();
    lift.kinematic = true;
    const BodyId platform = world.Create(lift, kTileCentre, IdentityRotation());
    const BodyId runner = world.Create(Runner(), {0, 0.3f, 0}, IdentityRotation());
    EXPECT_EQ(StepsCountingPair(world, 60, platform, runner), 1);
    EXPECT_NEAR(world.GetPosition(runner).y, 0, 2e-3f);

    // Raised step by step, the platform lifts the runner with it.
    for (int i = 1; i <= 50; ++i) {
        world.SetPose(platform, kTileCentre + Vector3(0, 0.02f * i, 0), IdentityRotation());
        world.Step(kStep);
    }
    EXPECT_NEAR(world.GetPosition(runner).y, 1.0f, 0.03f);
}

TEST(Contacts, DynamicBodiesReportEachOther) {
    PhysicsWorld world({0, 0, 0});
    const BodyId a = world.Create(Runner(), {0, 0, 0}, IdentityRotation());
    const BodyId b = world.Create(Runner(), {1, 0, 0}, IdentityRotation());
    world.SetVelocity(b, {-3, 0, 0});
    EXPECT_EQ(StepsCountingPair(world, 30, a, b), 1);
}

// A water volume below where the runner starts.
class FallIntoWater : public testing::Test {
protected:
    PhysicsWorld world;
    BodyId water = world.Create(Trigger({5, 1, 5}), {0, -5, 0}, IdentityRotation());
};

TEST_F(FallIntoWater, OneEnterAndTheRunnerPassesThrough) {
    const BodyId runner = world.Create(Runner(), {0, 0, 0}, IdentityRotation());
    int enters = 0;
    constexpr int kSteps = 100;
    for (int i = 0; i < kSteps; ++i) {
        world.Step(kStep);
        for (const auto& e : world.NewContacts()) {
            EXPECT_TRUE(e.trigger);
            EXPECT_EQ(e.a, water);
            EXPECT_EQ(e.b, runner);
            ++enters;
        }
    }
    EXPECT_EQ(enters, 1);
    // The water pushed nothing: the runner is in free fall and below the volume.
    EXPECT_NEAR(world.GetVelocity(runner).y, -9.81f * kStep * kSteps, 1e-3f);
    EXPECT_LT(world.GetPosition(runner).y, -6);
}

TEST_F(FallIntoWater, EnterIsReportedWhileTheRunnerIsStillInside) {
    const BodyId runner = world.Create(Runner(), {0, 0, 0}, IdentityRotation());
    for (int i = 0; i < 100; ++i) {
        world.Step(kStep);
        if (!world.NewContacts().empty()) break;
    }
    ASSERT_FALSE(world.NewContacts().empty());
    const float feet = world.GetPosition(runner).y;
    EXPECT_LT(feet, -4 + 0.4f);  // reached the surface (with at most one step of travel)
    EXPECT_GT(feet, -6);
}

TEST_F(FallIntoWater, KinematicBodyEntersToo) {
    BodyDesc d = Runner();
    d.kinematic = true;
    const BodyId runner = world.Create(d, {0, 0, 0}, IdentityRotation());
    int enters = 0;
    for (int i = 1; i <= 40; ++i) {
        world.SetPose(runner, {0, -0.2f * i, 0}, IdentityRotation());
        world.Step(kStep);
        enters += int(world.NewContacts().size());
    }
    EXPECT_EQ(enters, 1);
}

// A trigger is its shape, not its bounds: a diamond-turned volume is missed by a runner falling
// past its corner.
TEST(TriggerShape, FallingThroughTheBoundsButNotTheVolumeIsNoEnter) {
    PhysicsWorld world;
    world.Create(Trigger({2, 0.5f, 2}), {0, -5, 0}, FromEuler({0, 45, 0}));
    // The volume's corner points along +X at x = 2.83; its bounds' corner at (2.83, 2.83) is empty.
    const BodyId outside = world.Create(Runner(), {2.2f, 0, 2.2f}, IdentityRotation());
    const BodyId inside = world.Create(Runner(), {2.2f, 0, 0}, IdentityRotation());
    int outsideEnters = 0, insideEnters = 0;
    for (int i = 0; i < 100; ++i) {
        world.Step(kStep);
        for (const auto& e : world.NewContacts()) {
            outsideEnters += e.b == outside;
            insideEnters += e.b == inside;
        }
    }
    EXPECT_EQ(outsideEnters, 0);
    EXPECT_EQ(insideEnters, 1);
}

TEST_F(FallIntoWater, StaticTileInsideTheWaterIsNoEnter) {
    world.Create(BoxTile(), {0, -5, 0}, IdentityRotation());
    Steps(world, 10);
    EXPECT_TRUE(world.NewContacts().empty());
}

}  // namespace
}  // namespace tf
