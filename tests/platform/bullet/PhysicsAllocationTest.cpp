// An idle physics step, with the ray casts a frame makes, allocates nothing: every allocation of
// this program, ours and Bullet's, is counted while the counter is armed.
#include "platform/physics/bullet/PhysicsWorld.h"

#include "platform/bullet/PhysicsTestBodies.h"

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace {

bool armed = false;
long allocations = 0;

void* Counted(size_t size) {
    if (armed) ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* BulletAlloc(size_t size) {
    if (armed) ++allocations;
    return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }

}  // namespace

void* operator new(size_t size) { return Counted(size); }
void* operator new[](size_t size) { return Counted(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace tf {
namespace {

using namespace tf::test;

TEST(Allocation, IdleStepAndRaysAllocateNothing) {
    // Bullet's allocator hooks wrap malloc like its defaults, so blocks taken before or after
    // are freed alike.
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    {
        PhysicsWorld world;
        std::vector<BodyId> runners;
        for (int x = 0; x < 10; ++x)
            for (int z = 0; z < 10; ++z)
                world.Create(PrismTile(6), kTileCentre + Vector3(x * 1.8f, 0, z * 1.6f), IdentityRotation());
        world.Create(Trigger({20, 1, 20}), {8, -5, 8}, IdentityRotation());
        for (int i = 0; i < 10; ++i)
            runners.push_back(world.Create(Runner(), {i * 1.8f, 0.1f, i * 1.6f}, IdentityRotation()));
        int rayHits = 0;
        auto frame = [&] {
            world.Step(kStep);
            for (BodyId r : runners) {
                PhysicsWorld::RayHit hit;
                rayHits += world.RayCast(world.GetPosition(r), kDown, kInf, hit);
            }
        };
        // Settling in: the first contacts and the first ray take their buffers.
        for (int i = 0; i < 200; ++i) frame();

        rayHits = 0;
        armed = true;
        for (int i = 0; i < 100; ++i) frame();
        armed = false;
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(rayHits, 100 * 10);
        EXPECT_TRUE(world.NewContacts().empty());
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
}

// The winning tiles grow for seconds while runners stand on them: rescaling every step, each
// kind of shape, with its pairs touching, takes nothing from the heap either.
TEST(Allocation, RescalingEveryStepAllocatesNothing) {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    {
        PhysicsWorld world;
        BodyDesc pillar = Runner();
        pillar.dynamic = false;
        const BodyDesc shapes[] = {BoxTile({0.8f, kTileHeight / 2, 0.8f}), PrismTile(6), PrismTile(3), pillar,
                                   Ball(0.5f)};
        std::vector<BodyId> tiles;
        for (size_t i = 0; i < std::size(shapes); ++i) {
            BodyDesc d = shapes[i];
            d.dynamic = false;
            tiles.push_back(world.Create(d, kTileCentre + Vector3(i * 3.0f, 0, 0), IdentityRotation()));
            world.Create(Runner(), {i * 3.0f, 0.1f, 0}, IdentityRotation());
        }
        int step = 0;
        auto frame = [&] {
            ++step;
            for (BodyId t : tiles) world.SetScale(t, {1, 1, 1 + 0.002f * static_cast<float>(step)});
            world.Step(kStep);
        };
        for (int i = 0; i < 100; ++i) frame();
        armed = true;
        for (int i = 0; i < 100; ++i) frame();
        armed = false;
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(world.GetScale(tiles[0]).z, 1 + 0.002f * 200);
    }
    btAlignedAllocSetCustom(nullptr, nullptr);
}

}  // namespace
}  // namespace tf
