// Cost of the bare physics world under a level: a floor of hexagon tiles with runners standing on
// it, one fixed step at a time, and the down rays the runners cast to find their tiles.
#include "platform/physics/bullet/PhysicsWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace tf;

constexpr float kStep = 0.02f;
constexpr float kTileRadius = 1.0f;
constexpr float kTileHeight = 0.5f;

struct Floor {
    PhysicsWorld world;
    std::vector<BodyId> runners;

    // side × side hexagons, first corner along +Z, in offset rows; `runnerCount` runners on tile centres.
    Floor(int side, int runnerCount) {
        BodyDesc tile;
        tile.shape.kind = ShapeDesc::Prism;
        tile.shape.sides = 6;
        tile.shape.radius = kTileRadius;
        tile.shape.height = kTileHeight;
        const float across = std::sqrt(3.0f) * kTileRadius;
        std::vector<Vector3> centres;
        for (int row = 0; row < side; ++row)
            for (int column = 0; column < side; ++column) {
                const Vector3 c{column * across + (row % 2) * across / 2, -kTileHeight / 2,
                                row * 1.5f * kTileRadius};
                world.Create(tile, c, IdentityRotation());
                centres.push_back(c);
            }

        BodyDesc water;
        water.shape.kind = ShapeDesc::Box;
        water.shape.halfExtents = {side * across, 1, side * 1.5f * kTileRadius};
        water.trigger = true;
        world.Create(water, {0, -5, 0}, IdentityRotation());

        BodyDesc runner;
        runner.shape.kind = ShapeDesc::Capsule;
        runner.shape.radius = 0.3f;
        runner.shape.height = 1.6f;
        runner.shape.center = {0, 0.8f, 0};
        runner.dynamic = true;
        runner.mass = 60;
        runner.freezeRotation = true;
        for (int i = 0; i < runnerCount; ++i) {
            const Vector3 c = centres[(i * 37) % centres.size()];
            runners.push_back(world.Create(runner, {c.x, 0.05f, c.z}, IdentityRotation()));
        }
        for (int i = 0; i < 100; ++i) world.Step(kStep);  // settle: every runner standing
    }
};

void BM_StepHexFloor(benchmark::State& state) {
    Floor floor(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        floor.world.Step(kStep);
        benchmark::DoNotOptimize(floor.world.NewContacts().data());
    }
}
// 10 × 10 tiles and 10 runners is a standard level (about 30 µs expected); the others show scaling.
BENCHMARK(BM_StepHexFloor)->Args({10, 10})->Args({20, 10})->Args({10, 40})->Unit(benchmark::kMicrosecond);

void BM_RunnerDownRays(benchmark::State& state) {
    Floor floor(10, 10);
    PhysicsWorld::RayHit hit;
    for (auto _ : state) {
        for (BodyId runner : floor.runners)
            benchmark::DoNotOptimize(
                floor.world.RayCast(floor.world.GetPosition(runner), {0, -1, 0}, INFINITY, hit));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(floor.runners.size()));
}
BENCHMARK(BM_RunnerDownRays)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
