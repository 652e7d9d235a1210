// Ray casts as the runners use them to find the tile underfoot: the first hit decides, switched-off
// tiles and triggers are passed through, and a ray from inside a runner does not stop at the runner.
#include "platform/physics/bullet/PhysicsWorld.h"

#include "platform/bullet/PhysicsTestBodies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace tf {
namespace {

using namespace tf::test;

// Two tiles stacked with a trigger between the upper one and the ray origin at y = 5.
class StackedTiles : public testing::Test {
protected:
    // Members are initialised in declaration order, so the world has to stay above the bodies
    // created in it. No test on this fixture steps the world, so rays must see a body as soon as
    // it is created or switched.
    PhysicsWorld world;
    // Its top lies at y = -3, straight under the upper tile, so a ray reaches it only once the
    // upper one is out of the way.
    BodyId lower = world.Create(BoxTile(), kTileCentre + Vector3(0, -3, 0), IdentityRotation());
    BodyId upper = world.Create(BoxTile(), kTileCentre, IdentityRotation());
    // Half a unit either way of y = 2, so a ray from above enters at y = 2.5, before it gets to
    // the upper tile.
    BodyId trigger = world.Create(Trigger({1, 0.5f, 1}), {0, 2, 0}, IdentityRotation());
    PhysicsWorld::RayHit hit;
};

TEST_F(StackedTiles, FirstHitIsTheClosest) {
    // Off-centre on purpose: the hit point has to keep the ray's x and z, which a ray through the
    // middle could not show.
    ASSERT_TRUE(world.RayCast({0.2f, 5, 0.3f}, kDown, kInf, hit));
    EXPECT_EQ(hit.body, upper);
    EXPECT_NEAR(hit.distance, 5, 1e-5f);
    EXPECT_NEAR(glm::length(hit.point - Vector3(0.2f, 0, 0.3f)), 0, 1e-5f);
    EXPECT_NEAR(glm::length(hit.normal - Vector3(0, 1, 0)), 0, 1e-5f);
}

TEST_F(StackedTiles, SwitchedOffTileIsPassedThroughUntilSwitchedOn) {
    world.SetEnabled(upper, false);
    EXPECT_FALSE(world.IsEnabled(upper));
    ASSERT_TRUE(world.RayCast({0, 5, 0}, kDown, kInf, hit));
    EXPECT_EQ(hit.body, lower);
    // From y = 5 down to the lower top at y = -3 is 8; stopping at the switched-off tile would
    // give 5.
    EXPECT_NEAR(hit.distance, 8, 1e-5f);

    world.SetEnabled(upper, true);
    ASSERT_TRUE(world.RayCast({0, 5, 0}, kDown, kInf, hit));
    EXPECT_EQ(hit.body, upper);
}

TEST_F(StackedTiles, TriggersAreHitOnlyWhenAsked) {
    // The last argument lets triggers count. The same ray without it goes on to the upper tile at
    // distance 5; here it ends at 5 - 2.5 = 2.5.
    ASSERT_TRUE(world.RayCast({0, 5, 0}, kDown, kInf, hit, true));
    EXPECT_EQ(hit.body, trigger);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-5f);
}

TEST_F(StackedTiles, MaxDistanceCutsTheRay) {
    // The upper top is 5 away, so 4.9 ends 0.1 short and 5.1 just reaches it. A length of zero is
    // accepted but hits nothing, as the origin is in free space.
    EXPECT_FALSE(world.RayCast({0, 5, 0}, kDown, 4.9f, hit));
    EXPECT_TRUE(world.RayCast({0, 5, 0}, kDown, 5.1f, hit));
    EXPECT_FALSE(world.RayCast({0, 5, 0}, kDown, 0, hit));
}

TEST_F(StackedTiles, DirectionLengthDoesNotScaleTheDistance) {
    // The direction is 10 long, yet both the limit of 6 and the result are in world units.
    // Measured in multiples of the direction, the distance would come out as 0.5.
    ASSERT_TRUE(world.RayCast({0, 5, 0}, {0, -10, 0}, 6, hit));
    EXPECT_NEAR(hit.distance, 5, 1e-5f);
}

TEST_F(StackedTiles, EndlessRayFromFarAway) {
    ASSERT_TRUE(world.RayCast({0, 1000, 0}, kDown, kInf, hit));
    EXPECT_EQ(hit.body, upper);
    // Looser than the 1e-5 used elsewhere, because neighbouring floats just below 1000 are already
    // about 6e-5 apart.
    EXPECT_NEAR(hit.distance, 1000, 1e-3f);
    EXPECT_FALSE(world.RayCast({0, 1000, 0}, {0, 1, 0}, kInf, hit));
    // The tiles end at x = 1, so this ray passes beside them and has to report a miss although it
    // has no end.
    EXPECT_FALSE(world.RayCast({5, 1000, 0}, kDown, kInf, hit));
}

TEST_F(StackedTiles, UnusableRaysHitNothing) {
    // A zero direction cannot be normalised, and NaN would spread through the arithmetic. Such
    // rays and negative lengths must come back as a plain miss.
    EXPECT_FALSE(world.RayCast({0, 5, 0}, {0, 0, 0}, kInf, hit));
    EXPECT_FALSE(world.RayCast({0, NAN, 0}, kDown, kInf, hit));
    EXPECT_FALSE(world.RayCast({0, 5, 0}, {0, NAN, 0}, kInf, hit));
    EXPECT_FALSE(world.RayCast({0, 5, 0}, kDown, -1, hit));
}

TEST(RayFromARunner, FindsTheTileNotTheRunner) {
    PhysicsWorld world;
    const BodyId tile = world.Create(PrismTile(6), kTileCentre, IdentityRotation());
    const BodyId runner = world.Create(Runner(), {0, 0.2f, 0}, IdentityRotation());
    // Two seconds of simulated time, enough for the runner to drop 0.2 and settle with its feet at
    // y = 0.
    Steps(world, 100);
    PhysicsWorld::RayHit hit;
    // From the runner's middle, inside its capsule.
    ASSERT_TRUE(world.RayCast(world.GetPosition(runner) + Vector3(0, 0.8f, 0), kDown, kInf, hit));
    EXPECT_EQ(hit.body, tile);
    // The ray starts 0.8 above the feet. The tolerance leaves room for the small depth at which a
    // resting body settles.
    EXPECT_NEAR(hit.distance, 0.8f, 3e-3f);
    // From its feet, which rest on (and a hair into) the tile top.
    ASSERT_TRUE(world.RayCast(world.GetPosition(runner), kDown, kInf, hit));
    EXPECT_EQ(hit.body, tile);
    // An origin a hair below the surface must still find the tile, at a distance of about zero;
    // otherwise a standing runner would lose the tile underfoot.
    EXPECT_NEAR(hit.distance, 0, 3e-3f);
    // From above its head the runner is the first thing below.
    ASSERT_TRUE(world.RayCast({0, 5, 0}, kDown, kInf, hit));
    EXPECT_EQ(hit.body, runner);
    EXPECT_NEAR(hit.point.y, kRunnerHeight, 3e-3f);
}

TEST(RayIntoATile, OriginDeepInsideMissesIt) {
    PhysicsWorld world;
    world.Create(BoxTile(), kTileCentre, IdentityRotation());
    PhysicsWorld::RayHit hit;
    // The tile spans y = -0.5 to 0, so this origin is 0.1 under the top. Neither the way down nor
    // the way up reports the face through which the ray leaves.
    EXPECT_FALSE(world.RayCast({0, -0.1f, 0}, kDown, kInf, hit));
    EXPECT_FALSE(world.RayCast({0, -0.1f, 0}, {0, 1, 0}, kInf, hit));
}

// The step computes bounds before it moves bodies; a body knocked away in that step must still be
// found where it went.
TEST(RayAfterAStep, FindsABodyWhereTheStepLeftIt) {
    // Without gravity the ball stays put until it is struck, so its movement comes from the bat
    // alone.
    PhysicsWorld world({0, 0, 0});
    BodyDesc paddle = BoxTile({0.5f, 0.5f, 0.5f});
    paddle.kinematic = true;
    const BodyId bat = world.Create(paddle, {-1, 0, 0}, IdentityRotation());
    const BodyId ball = world.Create(Ball(0.2f), {0, 0, 0}, IdentityRotation());
    for (int i = 1; i <= 10; ++i) {
        // The bat advances 0.4 per step. After the first its front face is at -0.6 + 0.5 = -0.1,
        // already past the ball's near side at -0.2, so the ball is knocked on from the start.
        world.SetPose(bat, {-1 + 0.4f * i, 0, 0}, IdentityRotation());
        world.Step(kStep);
        PhysicsWorld::RayHit hit;
        ASSERT_TRUE(world.RayCast(world.GetPosition(ball) + Vector3(0, 5, 0), kDown, kInf, hit))
            << "step " << i;
        // The bat's top is at 0.5 and the ball's at 0.2, so this also fails if the ball's centre
        // is left under the bat.
        EXPECT_EQ(hit.body, ball);
    }
    EXPECT_GT(world.GetPosition(ball).x, 2);
}

struct SurfaceCase {
    std::string name;
    BodyDesc body;
    Quaternion rotation;
    // The body is placed at the world origin, so the ray and the expected point and normal are all
    // in world coordinates.
    Vector3 origin, direction;
    Vector3 point, normal;
    // GoogleTest finds this by argument lookup and shows the case name in failures instead of the
    // bytes of the struct.
    friend void PrintTo(const SurfaceCase& c, std::ostream* os) { *os << c.name; }
};

class RaySurface : public testing::TestWithParam<SurfaceCase> {};

// Hits land on the authored surface, not on a collision skin around it.
TEST_P(RaySurface, HitPointAndNormalAreExact) {
    const SurfaceCase& c = GetParam();
    PhysicsWorld world({0, 0, 0});
    const BodyId id = world.Create(c.body, {0, 0, 0}, c.rotation);
    PhysicsWorld::RayHit hit;
    ASSERT_TRUE(world.RayCast(c.origin, c.direction, kInf, hit));
    EXPECT_EQ(hit.body, id);
    EXPECT_NEAR(glm::length(hit.point - c.point), 0, 1e-4f)
        << hit.point.x << " " << hit.point.y << " " << hit.point.z;
    EXPECT_NEAR(glm::length(hit.normal - c.normal), 0, 1e-4f)
        << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    // Ties the distance to the reported point, so the two cannot drift apart even where both pass
    // their own check.
    EXPECT_NEAR(hit.distance, glm::length(hit.point - c.origin), 1e-4f);
}

// The x and y parts of a unit vector at 45 degrees, which is the normal of the turned box's upper
// right face.
const float kS = std::sqrt(0.5f);

// Expected values follow from the shapes. On the unit sphere x = 0.6 gives y = sqrt(1 - 0.36) =
// 0.8, and the normal equals the point. The turned box peaks at sqrt(2) and falls one for one, so
// at x = 0.5 it is sqrt(2) - 0.5 high. The hexagon's flat side is cos 30 = sqrt(0.75) from its
// centre, and its underside half of 0.5 below it. Case names become test names, so they must be
// unique and contain no spaces.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RaySurface,
    testing::Values(
        SurfaceCase{"SphereOffCentre",
                    Ball(1),
                    IdentityRotation(),
                    {0.6f, 5, 0},
                    kDown,
                    {0.6f, 0.8f, 0},
                    {0.6f, 0.8f, 0}},
        SurfaceCase{"CapsuleSide",
                    Runner(),
                    IdentityRotation(),
                    {3, 0.8f, 0},
                    {-1, 0, 0},
                    {0.3f, 0.8f, 0},
                    {1, 0, 0}},
        SurfaceCase{"CapsuleTop", Runner(), IdentityRotation(), {0, 5, 0}, kDown, {0, 1.6f, 0}, {0, 1, 0}},
        SurfaceCase{"CapsuleBottomCapFromBelow",
                    Runner(),
                    IdentityRotation(),
                    {0, -3, 0},
                    {0, 1, 0},
                    {0, 0, 0},
                    {0, -1, 0}},
        SurfaceCase{"BoxTurnedFace",
                    BoxTile({1, 1, 1}),
                    FromEuler({0, 0, 45}),
                    {0.5f, 5, 0},
                    kDown,
                    {0.5f, std::sqrt(2.0f) - 0.5f, 0},
                    {kS, kS, 0}},
        SurfaceCase{"HexagonSide",
                    PrismTile(6),
                    IdentityRotation(),
                    {5, 0, 0},
                    {-1, 0, 0},
                    {std::sqrt(0.75f), 0, 0},
                    {1, 0, 0}},
        SurfaceCase{"HexagonUnderside",
                    PrismTile(6),
                    IdentityRotation(),
                    {0.3f, -5, 0.1f},
                    {0, 1, 0},
                    {0.3f, -0.25f, 0.1f},
                    {0, -1, 0}}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tf
