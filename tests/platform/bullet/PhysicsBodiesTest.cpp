// Bodies as the game drives them: tiles switched off under runners, velocities written directly,
// velocity changes, kinematic bodies, ids, and bad descriptions that must not crash.
#include "platform/physics/bullet/PhysicsWorld.h"

#include "platform/bullet/PhysicsTestBodies.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tf {
namespace {

using namespace tf::test;

// A runner resting on a hexagon tile long enough that Bullet would have put it to sleep.
class RunnerAtRest : public testing::Test {
protected:
    // At 50 steps a second this is four seconds, past the two that Bullet by default lets a still
    // body stay awake.
    void SetUp() override { Steps(world, 200); }

    // Must be declared before the two ids: members are initialised in order of declaration, and
    // both initialisers create bodies in this world.
    PhysicsWorld world;
    BodyId tile = world.Create(PrismTile(6), kTileCentre, IdentityRotation());
    // Starts 0.2 above its resting place. At rest its position reads y = 0, which is how the tests
    // below tell standing from falling.
    BodyId runner = world.Create(Runner(), {0, 0.2f, 0}, IdentityRotation());
};

TEST_F(RunnerAtRest, FallsWhenTheTileIsSwitchedOff) {
    ASSERT_NEAR(world.GetPosition(runner).y, 0, 2e-3f);
    // Bullet does not by itself wake a sleeper whose support vanishes, so the switch has to, or
    // the runner would hang in the air.
    world.SetEnabled(tile, false);
    Steps(world, 25);
    // Half a second of free fall covers about 1.2 and reaches about 4.9 per second; the limits
    // leave some room below both.
    EXPECT_LT(world.GetPosition(runner).y, -1);
    EXPECT_LT(world.GetVelocity(runner).y, -4);
}

TEST_F(RunnerAtRest, TileSwitchedBackOnCarriesAgain) {
    world.SetEnabled(tile, false);
    // No step runs between the two switches, so the contact has to be found again before the
    // runner sinks in.
    world.SetEnabled(tile, true);
    EXPECT_TRUE(world.IsEnabled(tile));
    Steps(world, 50);
    EXPECT_NEAR(world.GetPosition(runner).y, 0, 2e-3f);
}

TEST_F(RunnerAtRest, SwitchedOffRunnerStaysPutAndReturnsAwake) {
    world.SetEnabled(runner, false);
    // With the tile gone too, nothing but being switched off can hold the runner up during these
    // steps.
    world.SetEnabled(tile, false);
    Steps(world, 25);
    EXPECT_NEAR(world.GetPosition(runner).y, 0, 2e-3f);
    // If it came back still asleep it would stay at y = 0 with nothing beneath it.
    world.SetEnabled(runner, true);
    Steps(world, 25);
    EXPECT_LT(world.GetPosition(runner).y, -1);
}

TEST_F(RunnerAtRest, VelocitySetDirectlyHoldsForTheNextStep) {
    const Vector3 before = world.GetPosition(runner);
    world.SetVelocity(runner, {2, 0, 1});
    // Read back before any step, so the value must be exact.
    EXPECT_EQ(world.GetVelocity(runner), Vector3(2, 0, 1));
    world.Step(kStep);
    const Vector3 moved = world.GetPosition(runner) - before;
    // Friction takes a little off during the step.
    EXPECT_NEAR(moved.x, 2 * kStep, 0.05f * 2 * kStep);
    // One step of 0.02 s at speed 1 moves 0.02; the tolerance is five percent of that. A body left
    // asleep would not move at all.
    EXPECT_NEAR(moved.z, 1 * kStep, 0.05f * kStep);
}

// The two frictions given to the bodies, and the one expected to act between them.
struct FrictionCase {
    float tile, runner, pair;
    // GoogleTest finds this by argument lookup and prints it for a failing case instead of the raw
    // bytes.
    friend void PrintTo(const FrictionCase& c, std::ostream* os) {
        *os << "tile " << c.tile << ", runner " << c.runner;
    }
};

class SlidingFriction : public testing::TestWithParam<FrictionCase> {};

TEST_P(SlidingFriction, PairSlidesWithTheMeanOfBoth) {
    const FrictionCase& c = GetParam();
    PhysicsWorld world;
    BodyDesc tile = BoxTile({5, kTileHeight / 2, 5});
    tile.friction = c.tile;
    BodyDesc runnerDesc = Runner();
    runnerDesc.friction = c.runner;
    world.Create(tile, kTileCentre, IdentityRotation());
    const BodyId runner = world.Create(runnerDesc, {0, 0, 0}, IdentityRotation());
    // Lets the contact form and settle first, so that friction acts from the first sliding step.
    Steps(world, 20);
    world.SetVelocity(runner, {3, 0, 0});
    Steps(world, 10);
    // Sliding loses friction * g * time. For the pair 0 and 0.6 the mean is 0.3, so after 0.2 s
    // the speed is 3 - 0.3 * 9.81 * 0.2 = 2.41. Bullet's own rule multiplies the two, which would
    // give 0 and leave the speed at 3.
    EXPECT_NEAR(world.GetVelocity(runner).x, 3 - c.pair * 9.81f * kStep * 10, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Pairs, SlidingFriction,
                         testing::Values(FrictionCase{0.5f, 0.5f, 0.5f}, FrictionCase{0, 0.6f, 0.3f},
                                         FrictionCase{0, 0, 0}, FrictionCase{1, 0.2f, 0.6f}));

TEST(Velocity, SetVelocityWakesABodyAsleepInEmptySpace) {
    // Without gravity or neighbours nothing else can wake the ball, so the movement must come from
    // the velocity write itself.
    PhysicsWorld world({0, 0, 0});
    const BodyId ball = world.Create(Ball(0.5f), {0, 0, 0}, IdentityRotation());
    // Six seconds of stillness, well past Bullet's default time to sleep.
    Steps(world, 300);
    world.SetVelocity(ball, {0, 0, 3});
    Steps(world, 10);
    // 3 * 0.02 * 10 = 0.6; losing even the first step to sleep would leave it 0.06 short.
    EXPECT_NEAR(world.GetPosition(ball).z, 3 * kStep * 10, 1e-5f);
}

class VelocityChange : public testing::TestWithParam<float> {};

// Run from 0.05 to 5000 in mass: a change applied as an impulse without multiplying by the mass
// would be off in every case but mass 1.
TEST_P(VelocityChange, IsAddedWhateverTheMass) {
    PhysicsWorld world({0, 0, 0});
    const BodyId body = world.Create(Runner(GetParam()), {0, 0, 0}, IdentityRotation());
    world.SetVelocity(body, {1, 0, 0});
    world.AddVelocityChange(body, {0.5f, 0, 2});
    EXPECT_EQ(world.GetVelocity(body), Vector3(1.5f, 0, 2));
    // Added to the (1.5, 0, 2) already there, this makes (2, 0, 2). The step that follows must
    // move the body by the whole sum, 0.04 along x and z.
    world.AddVelocityChange(body, {0.5f, 0, 0});
    world.Step(kStep);
    EXPECT_NEAR(glm::length(world.GetVelocity(body) - Vector3(2, 0, 2)), 0, 1e-6f);
    EXPECT_NEAR(glm::length(world.GetPosition(body) - Vector3(2, 0, 2) * kStep), 0, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Masses, VelocityChange, testing::Values(0.05f, 1.0f, 70.0f, 5000.0f));

TEST(Velocity, AngularVelocityTurnsAFreeBodyAndNotAFrozenOne) {
    PhysicsWorld world({0, 0, 0});
    BodyDesc free = BoxTile({0.5f, 0.5f, 0.5f});
    // BoxTile describes a static body by default, and a static one would ignore the spin.
    free.dynamic = true;
    BodyDesc frozen = free;
    frozen.freezeRotation = true;
    const BodyId a = world.Create(free, {0, 0, 0}, IdentityRotation());
    const BodyId b = world.Create(frozen, {5, 0, 0}, IdentityRotation());
    world.SetAngularVelocity(a, {0, 1, 0});
    world.SetAngularVelocity(b, {0, 1, 0});
    EXPECT_NEAR(world.GetAngularVelocity(a).y, 1, 1e-6f);
    // The write is dropped for a frozen body, not merely kept from turning it, so zero is read
    // back exactly.
    EXPECT_EQ(world.GetAngularVelocity(b), Vector3(0, 0, 0));
    Steps(world, 50);  // one second
    Vector3 position;
    Quaternion rotation;
    world.GetPose(a, position, rotation);
    // One radian per second for one second turns it by one radian.
    EXPECT_NEAR(glm::angle(rotation), 1, 1e-3f);
    world.GetPose(b, position, rotation);
    EXPECT_NEAR(glm::angle(rotation), 0, 1e-6f);
}

TEST(Velocity, StaticAndKinematicBodiesIgnoreVelocityWrites) {
    PhysicsWorld world;
    BodyDesc lift = BoxTile();
    lift.kinematic = true;
    const BodyId tile = world.Create(BoxTile(), {0, 0, 0}, IdentityRotation());
    const BodyId platform = world.Create(lift, {5, 0, 0}, IdentityRotation());
    // The two kinds that velocity does not move. The writes must be harmless calls, since callers
    // may make them without asking what kind a body is.
    for (BodyId id : {tile, platform}) {
        world.SetVelocity(id, {1, 2, 3});
        world.AddVelocityChange(id, {1, 2, 3});
        world.SetAngularVelocity(id, {1, 2, 3});
    }
    Steps(world, 10);
    EXPECT_EQ(world.GetPosition(tile), Vector3(0, 0, 0));
    EXPECT_EQ(world.GetPosition(platform), Vector3(5, 0, 0));
    // A stored velocity would show here even though the body stays in place, so both readings must
    // be zero.
    EXPECT_EQ(world.GetVelocity(tile), Vector3(0, 0, 0));
    EXPECT_EQ(world.GetVelocity(platform), Vector3(0, 0, 0));
}

TEST(Kinematic, NotMovedByGravityAndFollowsSetPose) {
    PhysicsWorld world;
    BodyDesc d = Runner();
    d.kinematic = true;
    const BodyId body = world.Create(d, {0, 3, 0}, IdentityRotation());
    EXPECT_TRUE(world.IsKinematic(body));
    Steps(world, 50);
    // Exact on purpose: a second of gravity may not shift a kinematic body even by rounding.
    EXPECT_EQ(world.GetPosition(body), Vector3(0, 3, 0));

    const Quaternion turn = FromEuler({0, 90, 0});
    world.SetPose(body, {1, 2, 3}, turn);
    Steps(world, 10);
    Vector3 position;
    Quaternion rotation;
    world.GetPose(body, position, rotation);
    EXPECT_NEAR(glm::length(position - Vector3(1, 2, 3)), 0, 1e-5f);
    // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
    // -1.
    EXPECT_NEAR(std::abs(glm::dot(rotation, turn)), 1, 1e-6f);
}

TEST(Kinematic, SwitchingFlagStopsAndRestartsTheFall) {
    PhysicsWorld world;
    const BodyId body = world.Create(Runner(), {0, 10, 0}, IdentityRotation());
    Steps(world, 25);
    // Makes sure there is a fall to stop; otherwise the checks below would prove nothing.
    ASSERT_LT(world.GetVelocity(body).y, -4);

    world.SetKinematic(body, true);
    const float held = world.GetPosition(body).y;
    Steps(world, 25);
    // Neither the speed it had nor gravity may carry it on while it is kinematic.
    EXPECT_FLOAT_EQ(world.GetPosition(body).y, held);

    // Back to dynamic it starts at rest, whatever it did while kinematic.
    world.SetPose(body, {0, 50, 0}, IdentityRotation());
    // The body goes from about 8.7 to 50 within one step, so it reads a speed of about 2000. That
    // leaves a large velocity for the switch back to clear.
    world.Step(kStep);
    ASSERT_GT(world.GetVelocity(body).y, 100);  // the speed of that move
    world.SetKinematic(body, false);
    EXPECT_FALSE(world.IsKinematic(body));
    EXPECT_EQ(world.GetVelocity(body), Vector3(0, 0, 0));
    world.Step(kStep);
    // One step of gravity from rest gives -9.81 * 0.02 = -0.196. Anything left from the move or
    // from the first fall would show here.
    EXPECT_NEAR(world.GetVelocity(body).y, -9.81f * kStep, 1e-5f);
    EXPECT_LT(world.GetPosition(body).y, 50);
}

TEST(Kinematic, ReadsTheVelocityOfItsMoves) {
    PhysicsWorld world;
    BodyDesc d = BoxTile();
    d.kinematic = true;
    const BodyId body = world.Create(d, {0, 0, 0}, IdentityRotation());
    for (int i = 1; i <= 5; ++i) {
        world.SetPose(body, {0.1f * i, 0, 0}, IdentityRotation());
        world.Step(kStep);
        // 0.1 in a step of 0.02 s is a speed of 5. The pose is set before each step, because the
        // step is what turns the move into a velocity.
        EXPECT_NEAR(world.GetVelocity(body).x, 0.1f / kStep, 1e-3f);
    }
    // A step without a new pose: the speed must drop to zero and not linger from the last move.
    world.Step(kStep);
    EXPECT_NEAR(world.GetVelocity(body).x, 0, 1e-6f);
}

// Moved while out of the world, it reappears there without rushing at what it meets.
TEST(Kinematic, PoseSetWhileSwitchedOffIsATeleport) {
    PhysicsWorld world;
    BodyDesc d = BoxTile();
    d.kinematic = true;
    const BodyId body = world.Create(d, {0, 0, 0}, IdentityRotation());
    world.SetEnabled(body, false);
    // Counted as a move, 10 in one step would read as a speed of 500, and the tile would strike
    // whatever stands there with it.
    world.SetPose(body, {10, 0, 0}, IdentityRotation());
    world.SetEnabled(body, true);
    world.Step(kStep);
    EXPECT_EQ(world.GetVelocity(body), Vector3(0, 0, 0));
}

TEST(Kinematic, CreatedKinematicFallsOnceMadeDynamic) {
    PhysicsWorld world;
    BodyDesc d = Runner();
    d.kinematic = true;
    const BodyId body = world.Create(d, {0, 0, 0}, IdentityRotation());
    // Its mass has to survive being created kinematic: Bullet treats a body of zero mass as
    // static, and it would never fall.
    world.SetKinematic(body, false);
    Steps(world, 25);
    EXPECT_LT(world.GetPosition(body).y, -1);
}

TEST(Pose, TeleportKeepsVelocityAndWakes) {
    PhysicsWorld world({0, 0, 0});
    const BodyId ball = world.Create(Ball(0.5f), {0, 0, 0}, IdentityRotation());
    world.SetVelocity(ball, {1, 0, 0});
    world.SetPose(ball, {0, 7, 0}, IdentityRotation());
    world.Step(kStep);
    // The new pose replaces the old one while the velocity carries on: one step at speed 1 adds
    // 0.02 along x to the new place.
    EXPECT_NEAR(glm::length(world.GetPosition(ball) - Vector3(kStep, 7, 0)), 0, 1e-6f);
}

TEST(Pose, MovedStaticTileCarriesWhereItNowIs) {
    PhysicsWorld world;
    const BodyId tile = world.Create(BoxTile(), kTileCentre, IdentityRotation());
    // The collision bounds have to follow the pose. The runner then lands at x = 10, and the ray
    // at the old place finds nothing.
    world.SetPose(tile, kTileCentre + Vector3(10, 0, 0), IdentityRotation());
    const BodyId runner = world.Create(Runner(), {10, 0.2f, 0}, IdentityRotation());
    Steps(world, 50);
    EXPECT_NEAR(world.GetPosition(runner).y, 0, 2e-3f);
    PhysicsWorld::RayHit hit;
    EXPECT_FALSE(world.RayCast({0, 5, 0}, kDown, kInf, hit));
}

TEST(Ids, NeverReusedAndStaleOnesAreKnownDead) {
    PhysicsWorld world;
    // Just an address to recognise: the world hands the pointer back as it was given.
    int owner = 0;
    BodyDesc d = BoxTile();
    d.user = &owner;
    const BodyId first = world.Create(d, {0, 0, 0}, IdentityRotation());
    // Zero is kept to mean "no body", so a zeroed id never names a real one.
    EXPECT_NE(first, 0u);
    EXPECT_EQ(world.UserData(first), &owner);
    EXPECT_TRUE(world.Contains(first));
    world.Destroy(first);
    EXPECT_FALSE(world.Contains(first));
    EXPECT_FALSE(world.Contains(0));
    const BodyId second = world.Create(d, {0, 0, 0}, IdentityRotation());
    // Ids go up even after a body is destroyed, so an old id cannot come to mean a newer body.
    EXPECT_GT(second, first);
    EXPECT_FALSE(world.Contains(second + 1));  // never handed out
    // The largest possible id must be answered with false, not looked up out of range.
    EXPECT_FALSE(world.Contains(~BodyId(0)));
    // Zero is allowed here, unlike the id of a destroyed body, which the death test below shows to
    // be a mistake.
    world.Destroy(0);  // no body: nothing happens
    EXPECT_EQ(world.BodyCount(), 1u);
}

TEST(Ids, CountIncludesSwitchedOffBodiesAndDestroyRemovesFromTheWorld) {
    PhysicsWorld world;
    const BodyId tile = world.Create(BoxTile(), kTileCentre, IdentityRotation());
    const BodyId off = world.Create(BoxTile(), kTileCentre, IdentityRotation());
    world.SetEnabled(off, false);
    // Both tiles share one place and one is out of the simulation; the count follows existence,
    // not whether a body takes part.
    EXPECT_EQ(world.BodyCount(), 2u);
    // This body already left the simulation when it was switched off, so destroying it must not
    // depend on its still being there.
    world.Destroy(off);  // destroying a switched-off body
    world.Destroy(tile);
    EXPECT_EQ(world.BodyCount(), 0u);
    PhysicsWorld::RayHit hit;
    // An empty count alone would not show that the collision object is gone too; the ray does.
    EXPECT_FALSE(world.RayCast({0, 5, 0}, kDown, kInf, hit));
}

// GoogleTest runs suites named DeathTest first. In debug builds each statement must die with the
// message; in builds with NDEBUG it simply runs here, so it must also return without harm.
TEST(IdsDeathTest, UsingADeadIdIsAProgrammerMistake) {
    PhysicsWorld world;
    const BodyId id = world.Create(BoxTile(), {0, 0, 0}, IdentityRotation());
    world.Destroy(id);
    EXPECT_DEBUG_DEATH(world.SetEnabled(id, false), "no live body");
    EXPECT_DEBUG_DEATH(world.Destroy(id), "no live body");
    // An id never handed out must be caught like a destroyed one.
    EXPECT_DEBUG_DEATH(world.GetVelocity(id + 100), "no live body");
}

TEST(IdsDeathTest, MakingAStaticBodyKinematicIsAProgrammerMistake) {
    PhysicsWorld world;
    const BodyId tile = world.Create(BoxTile(), {0, 0, 0}, IdentityRotation());
    EXPECT_DEBUG_DEATH(world.SetKinematic(tile, true), "static body");
    // In a debug build the call above dies in a child process and this world is untouched; with
    // NDEBUG the call runs here and must leave the tile as it was.
    EXPECT_FALSE(world.IsKinematic(tile));
}

TEST(MoveWorld, BodiesTravelWithIt) {
    PhysicsWorld first;
    const BodyId tile = first.Create(BoxTile(), kTileCentre, IdentityRotation());
    // Ids stay valid in the world moved to. The old world is not used again after this.
    PhysicsWorld second = std::move(first);
    // Created after the move and landing on a tile made before it, so the old body and the new one
    // must share one working simulation.
    const BodyId runner = second.Create(Runner(), {0, 0.2f, 0}, IdentityRotation());
    Steps(second, 50);
    EXPECT_NEAR(second.GetPosition(runner).y, 0, 2e-3f);
    EXPECT_TRUE(second.Contains(tile));
}

struct BadDesc {
    // Also becomes the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    std::string name;
    BodyDesc desc;
    friend void PrintTo(const BadDesc& c, std::ostream* os) { *os << c.name; }
};

BadDesc Bad(std::string name, BodyDesc d) { return {std::move(name), d}; }

class BadDescriptions : public testing::TestWithParam<BadDesc> {};

// Bad content is reported by FindProblem and still builds a body that collides.
TEST_P(BadDescriptions, AreNamedAndStillBuildAUsableBody) {
    const BodyDesc& d = GetParam().desc;
    // The text itself is left open; what matters is that a problem is named at all.
    EXPECT_NE(FindProblem(d), nullptr);
    PhysicsWorld world;
    const BodyId id = world.Create(d, {0, 0, 0}, IdentityRotation());
    // The dynamic bodies among these fall about 0.06 in five steps, so they are still under the
    // ray.
    Steps(world, 5);
    PhysicsWorld::RayHit hit;
    // The ray needs a shape of finite, real size to hit, so a zero, negative or NaN dimension must
    // have been replaced before the body was built.
    ASSERT_TRUE(world.RayCast({0, 10, 0}, kDown, kInf, hit));
    EXPECT_EQ(hit.body, id);
}

// Works on a copy and returns it, so a case can start from a good description and spoil one field
// inside an expression. The plain function pointer takes lambdas that capture nothing.
BodyDesc With(BodyDesc d, void (*change)(BodyDesc&)) {
    change(d);
    return d;
}

// Each case spoils one thing in an otherwise good description, so a failure points at the check
// for that field. The last argument names the tests after their cases.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadDescriptions,
    testing::Values(Bad("NegativeHalfExtent", BoxTile({1, -1, 1})), Bad("ZeroHalfExtent", BoxTile({1, 0, 1})),
                    Bad("TwoSides", PrismTile(2)), Bad("NoRadius", PrismTile(6, 0)),
                    Bad("PrismNoHeight", With(PrismTile(6), [](BodyDesc& d) { d.shape.height = 0; })),
                    Bad("CapsuleNaNRadius", With(Runner(), [](BodyDesc& d) { d.shape.radius = NAN; })),
                    Bad("SphereNegativeRadius", With(Ball(1), [](BodyDesc& d) { d.shape.radius = -1; })),
                    Bad("UnknownKind",
                        With(BoxTile(), [](BodyDesc& d) { d.shape.kind = ShapeDesc::Kind(17); })),
                    Bad("ZeroMass", With(Runner(), [](BodyDesc& d) { d.mass = 0; })),
                    Bad("InfiniteScale", With(BoxTile(),
                                              [](BodyDesc& d) {
                                                  // One bad axis is enough, so every component has to
                                                  // be checked.
                                                  d.scale = {1, INFINITY, 1};
                                              })),
                    Bad("NaNCentre", With(BoxTile(),
                                          [](BodyDesc& d) {
                                              // NaN compares false with everything, so a check
                                              // written as "too small or too large" lets it
                                              // through.
                                              d.shape.center = {NAN, 0, 0};
                                          })),
                    Bad("NegativeFriction", With(BoxTile(), [](BodyDesc& d) { d.friction = -1; })),
                    Bad("DampingAboveOne", With(Runner(), [](BodyDesc& d) { d.linearDamping = 2; }))),
    [](const auto& info) { return info.param.name; });

// The counterpart of the bad cases: without it, a FindProblem that complained about everything
// would pass them all.
TEST(GoodDescriptions, HaveNoProblem) {
    BodyDesc kinematicNoMass = Runner();
    kinematicNoMass.kinematic = true;
    kinematicNoMass.mass = 0;  // a kinematic body needs no mass
    for (const BodyDesc& d :
         {BoxTile(), PrismTile(3), PrismTile(6), Runner(), Ball(0.1f), Trigger({1, 1, 1}), kinematicNoMass})
        EXPECT_EQ(FindProblem(d), nullptr);
}

TEST(BadPoses, AreReplacedBySafeOnes) {
    PhysicsWorld world;
    // One NaN coordinate makes the whole position fall back to the origin. A quaternion of zeros
    // has no length to normalise by, so it becomes the identity, where w is 1 or -1.
    const BodyId id = world.Create(BoxTile(), {0, NAN, 0}, Quaternion(0, 0, 0, 0));
    Vector3 position;
    Quaternion rotation;
    world.GetPose(id, position, rotation);
    EXPECT_EQ(position, Vector3(0, 0, 0));
    EXPECT_NEAR(std::abs(rotation.w), 1, 1e-6f);
    world.SetPose(id, {INFINITY, 0, 0}, IdentityRotation());  // ignored
    world.SetVelocity(id, {NAN, 0, 0});
    // Still the origin: the infinite pose was dropped whole and the earlier one kept.
    EXPECT_EQ(world.GetPosition(id), Vector3(0, 0, 0));
}

}  // namespace
}  // namespace tf
