// Shapes as the floor needs them: runners stand where tiles end, prisms point their first corner
// along +Z, and rescaling a tile rescales what it carries and what rays see.
#include "platform/physics/bullet/PhysicsWorld.h"

#include "platform/bullet/PhysicsTestBodies.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>

namespace tf {
namespace {

using namespace tf::test;

struct RestCase {
    std::string name;
    BodyDesc tile;
    BodyDesc faller;
    float restHeight;  // expected height of the faller's origin above the tile top
    friend void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }
};

class RestingHeight : public testing::TestWithParam<RestCase> {};

// Hulls carry a collision skin; if it were not taken out, bodies would rest 4 cm high on prisms.
TEST_P(RestingHeight, FallerSettlesOnTheTileTop) {
    const RestCase& c = GetParam();
    PhysicsWorld world;
    world.Create(c.tile, kTileCentre, IdentityRotation());
    const BodyId faller = world.Create(c.faller, {0.1f, 1.0f, -0.05f}, IdentityRotation());
    Steps(world, 150);
    EXPECT_NEAR(world.GetPosition(faller).y, c.restHeight, 2e-3f);
    EXPECT_NEAR(world.GetVelocity(faller).y, 0, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Tiles, RestingHeight,
                         testing::Values(RestCase{"RunnerOnBox", BoxTile(), Runner(), 0},
                                         RestCase{"RunnerOnHexagon", PrismTile(6), Runner(), 0},
                                         RestCase{"RunnerOnTriangle", PrismTile(3), Runner(), 0},
                                         RestCase{"RunnerOnSquarePrism", PrismTile(4), Runner(), 0},
                                         RestCase{"BallOnHexagon", PrismTile(6), Ball(0.2f), 0.2f},
                                         RestCase{"BallOnBox", BoxTile(), Ball(0.2f), 0.2f}),
                         [](const auto& info) { return info.param.name; });

struct CornerCase {
    std::string name;
    int sides;
    float x, z;
    bool inside;
    friend void PrintTo(const CornerCase& c, std::ostream* os) { *os << c.name; }
};

class PrismCorners : public testing::TestWithParam<CornerCase> {};

// Rays and bodies must agree on where the prism is: a ray just inside or outside an edge or corner,
// and a small ball dropped there, which stays on top or falls past.
TEST_P(PrismCorners, RaysAndBodiesSeeTheSameOutline) {
    const CornerCase& c = GetParam();
    PhysicsWorld world;
    const BodyId tile = world.Create(PrismTile(c.sides, 1), kTileCentre, IdentityRotation());

    PhysicsWorld::RayHit hit;
    const bool hitTile = world.RayCast({c.x, 2, c.z}, kDown, kInf, hit);
    EXPECT_EQ(hitTile, c.inside);
    if (hitTile) {
        EXPECT_EQ(hit.body, tile);
        EXPECT_NEAR(hit.point.y, 0, 1e-5f);
        EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
    }

    // The ball's contact with the rounded hull skin needs a little room from the outline.
    const float inwards = c.inside ? 0.9f : 1.1f;
    const BodyId ball = world.Create(Ball(0.02f), {c.x * inwards, 0.1f, c.z * inwards}, IdentityRotation());
    Steps(world, 50);
    if (c.inside)
        EXPECT_NEAR(world.GetPosition(ball).y, 0.02f, 2e-3f);
    else
        EXPECT_LT(world.GetPosition(ball).y, -1);
}

// Radius 1: the hexagon's corner is at z = 1 and its flat side at x = 0.866; the triangle's
// corner at z = 1, its far side at z = -0.5, its other corners at (±0.866, -0.5).
INSTANTIATE_TEST_SUITE_P(Outlines, PrismCorners,
                         testing::Values(CornerCase{"HexagonInsideFirstCorner", 6, 0, 0.98f, true},
                                         CornerCase{"HexagonOutsideFirstCorner", 6, 0, 1.02f, false},
                                         CornerCase{"HexagonInsideFlatSide", 6, 0.85f, 0, true},
                                         CornerCase{"HexagonOutsideFlatSide", 6, 0.88f, 0, false},
                                         CornerCase{"TriangleInsideFirstCorner", 3, 0, 0.97f, true},
                                         CornerCase{"TriangleOutsideFirstCorner", 3, 0, 1.02f, false},
                                         CornerCase{"TriangleInsideFarSide", 3, 0, -0.49f, true},
                                         CornerCase{"TriangleOutsideFarSide", 3, 0, -0.52f, false},
                                         CornerCase{"TriangleInsideRightCorner", 3, 0.84f, -0.48f, true},
                                         CornerCase{"TriangleOutsideLeftCorner", 3, -0.88f, -0.5f, false}),
                         [](const auto& info) { return info.param.name; });

struct SideCase {
    std::string name;
    BodyDesc tile;
    Vector3 towards;     // unit direction from the tile centre to the side
    float sideDistance;  // from the tile centre to that side
    friend void PrintTo(const SideCase& c, std::ostream* os) { *os << c.name; }
};

class SideFaces : public testing::TestWithParam<SideCase> {};

// Runners also meet tiles side on (falling past a neighbour). With gravity pulling towards a side,
// a ball comes to rest on it where the tile ends.
TEST_P(SideFaces, CarryABodyWhereTheTileEnds) {
    const SideCase& c = GetParam();
    PhysicsWorld world(-c.towards * 9.81f);
    world.Create(c.tile, {0, 0, 0}, IdentityRotation());
    constexpr float kRadius = 0.1f;
    const BodyId ball = world.Create(Ball(kRadius), c.towards * 1.5f, IdentityRotation());
    Steps(world, 100);
    EXPECT_NEAR(glm::dot(world.GetPosition(ball), c.towards), c.sideDistance + kRadius, 2e-3f);
}

INSTANTIATE_TEST_SUITE_P(Tiles, SideFaces,
                         testing::Values(SideCase{"BoxX", BoxTile(), {1, 0, 0}, 1},
                                         SideCase{
                                             "HexagonFlatSide", PrismTile(6), {1, 0, 0}, std::sqrt(0.75f)},
                                         SideCase{"TriangleFarSide", PrismTile(3), {0, 0, -1}, 0.5f},
                                         SideCase{"HexagonTop", PrismTile(6), {0, 1, 0}, kTileHeight / 2}),
                         [](const auto& info) { return info.param.name; });

TEST(PrismShape, RotationTurnsTheOutline) {
    PhysicsWorld world;
    // Turned a quarter about Y, the hexagon's first corner points along +X.
    world.Create(PrismTile(6, 1), kTileCentre, FromEuler({0, 90, 0}));
    PhysicsWorld::RayHit hit;
    EXPECT_TRUE(world.RayCast({0.98f, 2, 0}, kDown, kInf, hit));
    EXPECT_FALSE(world.RayCast({0, 2, 0.9f}, kDown, kInf, hit));
}

struct ScaleCase {
    std::string name;
    BodyDesc tile;
    float newlyCoveredZ;  // covered after the tile doubles along Z, not before
    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class TileScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(TileScale, GrowingAlongZCoversMore) {
    const ScaleCase& c = GetParam();
    PhysicsWorld world;
    const BodyId tile = world.Create(c.tile, kTileCentre, IdentityRotation());
    PhysicsWorld::RayHit hit;
    ASSERT_FALSE(world.RayCast({0, 2, c.newlyCoveredZ}, kDown, kInf, hit));

    world.SetScale(tile, {1, 1, 2});
    EXPECT_EQ(world.GetScale(tile), Vector3(1, 1, 2));
    ASSERT_TRUE(world.RayCast({0, 2, c.newlyCoveredZ}, kDown, kInf, hit));
    EXPECT_EQ(hit.body, tile);
    EXPECT_NEAR(hit.point.y, 0, 1e-5f);

    // The collision shape grew with it: a runner there stands on the tile.
    const BodyId runner = world.Create(Runner(), {0, 0.3f, c.newlyCoveredZ}, IdentityRotation());
    Steps(world, 100);
    EXPECT_NEAR(world.GetPosition(runner).y, 0, 2e-3f);

    // And shrinks back: the runner falls.
    world.SetScale(tile, {1, 1, 1});
    Steps(world, 50);
    EXPECT_LT(world.GetPosition(runner).y, -1);
}

INSTANTIATE_TEST_SUITE_P(Tiles, TileScale,
                         testing::Values(ScaleCase{"Box", BoxTile({0.5f, kTileHeight / 2, 0.5f}), 0.8f},
                                         ScaleCase{"Hexagon", PrismTile(6, 0.5f), 0.8f},
                                         ScaleCase{"Triangle", PrismTile(3, 0.5f), 0.8f}),
                         [](const auto& info) { return info.param.name; });

// A body rescaled in place collides and is hit by rays exactly as one made at that scale, after
// any number of rescales through other sizes (a tile grows frame by frame, then shrinks).
TEST(TileRescale, MatchesAShapeMadeAtThatScale) {
    BodyDesc pillar = Runner();
    pillar.dynamic = false;
    const std::pair<const char*, BodyDesc> shapes[] = {
        {"box", BoxTile({0.5f, kTileHeight / 2, 0.5f})}, {"hexagon", PrismTile(6, 0.5f)},
        {"triangle", PrismTile(3, 0.5f)}, {"capsule", pillar}, {"sphere", Ball(0.5f)}};
    const Vector3 target{1.3f, 0.7f, 2.1f};
    for (const auto& [name, desc] : shapes) {
        SCOPED_TRACE(name);
        BodyDesc fixed = desc;
        fixed.dynamic = false;
        fixed.shape.center = {0.1f, 0, -0.2f};
        PhysicsWorld made, grown;
        BodyDesc atTarget = fixed;
        atTarget.scale = target;
        made.Create(atTarget, kTileCentre, IdentityRotation());
        const BodyId b = grown.Create(fixed, kTileCentre, IdentityRotation());
        for (float z : {1.5f, 3.0f, 0.0f}) grown.SetScale(b, {1, 1, z});
        grown.SetScale(b, target);

        for (float x = -1.5f; x <= 1.5f; x += 0.25f)
            for (float z = -2; z <= 2; z += 0.25f) {
                PhysicsWorld::RayHit ha, hb;
                const bool hitA = made.RayCast({x, 3, z}, {0.1f, -1, 0.05f}, kInf, ha);
                ASSERT_EQ(grown.RayCast({x, 3, z}, {0.1f, -1, 0.05f}, kInf, hb), hitA) << x << " " << z;
                if (!hitA) continue;
                EXPECT_EQ(ha.distance, hb.distance);
                EXPECT_EQ(ha.normal, hb.normal);
            }
        // A ball dropped off-centre bounces and rolls off the same way, to the bit.
        const BodyId ballA = made.Create(Ball(0.2f), {0.35f, 1.5f, 0.6f}, IdentityRotation());
        const BodyId ballB = grown.Create(Ball(0.2f), {0.35f, 1.5f, 0.6f}, IdentityRotation());
        for (int i = 0; i < 150; ++i) {
            made.Step(kStep);
            grown.Step(kStep);
            ASSERT_EQ(made.NewContacts().size(), grown.NewContacts().size()) << "step " << i;
        }
        EXPECT_EQ(made.GetPosition(ballA), grown.GetPosition(ballB));
        EXPECT_EQ(made.GetVelocity(ballA), grown.GetVelocity(ballB));
        EXPECT_GT(glm::length(made.GetPosition(ballA) - Vector3(0.35f, 1.5f, 0.6f)), 0.1f) << "the ball moved";
    }
}

TEST(TileScaleHeight, ScalingYKeepsTheCentreAndMovesTheTop) {
    PhysicsWorld world;
    const BodyId tile = world.Create(PrismTile(6), kTileCentre, IdentityRotation());
    world.SetScale(tile, {1, 3, 1});  // 1.5 high, centred at -0.25: top at 0.5
    PhysicsWorld::RayHit hit;
    ASSERT_TRUE(world.RayCast({0, 2, 0}, kDown, kInf, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-5f);
}

TEST(TileScaleHeight, ScaleZeroLeavesAUsableSliver) {
    PhysicsWorld world;
    const BodyId tile = world.Create(PrismTile(6), kTileCentre, IdentityRotation());
    const BodyId ball = world.Create(Ball(0.2f), {0.3f, 1, 0.2f}, IdentityRotation());
    world.SetScale(tile, {0, 0, 0});
    Steps(world, 50);
    EXPECT_LT(world.GetPosition(ball).y, -1);
    world.SetScale(tile, {1, 1, 1});
    PhysicsWorld::RayHit hit;
    ASSERT_TRUE(world.RayCast({0, 2, 0}, kDown, kInf, hit));
    EXPECT_NEAR(hit.point.y, 0, 1e-5f);
}

TEST(ShapeCentre, OffsetShapeTurnsWithTheBody) {
    PhysicsWorld world;
    BodyDesc d = BoxTile({0.25f, 0.25f, 0.25f});
    d.shape.center = {0, 1, 0};
    // A quarter turn about Z carries the offset from +Y to -X.
    const BodyId id = world.Create(d, {0, 0, 0}, FromEuler({0, 0, 90}));
    PhysicsWorld::RayHit hit;
    ASSERT_TRUE(world.RayCast({-1, 2, 0}, kDown, kInf, hit));
    EXPECT_EQ(hit.body, id);
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-5f);
    EXPECT_FALSE(world.RayCast({0, 2, 0}, kDown, kInf, hit));

    // The pose is the body origin's, not the shape centre's.
    Vector3 position;
    Quaternion rotation;
    world.GetPose(id, position, rotation);
    EXPECT_NEAR(glm::length(position), 0, 1e-6f);
    EXPECT_NEAR(std::abs(glm::dot(rotation, FromEuler({0, 0, 90}))), 1, 1e-6f);
}

TEST(ShapeCentre, ScaleMovesTheCentre) {
    PhysicsWorld world;
    BodyDesc d = BoxTile({0.25f, 0.25f, 0.25f});
    d.shape.center = {0, 0, 1};
    const BodyId id = world.Create(d, {0, 0, 0}, IdentityRotation());
    world.SetScale(id, {1, 1, 2});  // centre at z = 2, half depth 0.5
    PhysicsWorld::RayHit hit;
    EXPECT_TRUE(world.RayCast({0, 2, 2.4f}, kDown, kInf, hit));
    EXPECT_FALSE(world.RayCast({0, 2, 1.4f}, kDown, kInf, hit));
    EXPECT_NEAR(glm::length(world.GetPosition(id)), 0, 1e-6f);
}

}  // namespace
}  // namespace tf
