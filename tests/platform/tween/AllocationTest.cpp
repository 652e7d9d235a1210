// Counts heap allocations made by this test program, to hold the tween and delay machinery to
// "a frame that only advances what already exists allocates nothing".
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/tween/Scheduler.h"
#include "platform/tween/Tween.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tf {
namespace {

long AllocationsDuring(const std::function<void()>& work) {
    const long before = allocations.load();
    work();
    return allocations.load() - before;
}

TEST(TweenAllocation, IdleUpdatesAllocateNothing) {
    TweenManager tweens;
    Scheduler scheduler;
    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 10; ++i) {
                      scheduler.Update(0.016f, 0.016f);
                      tweens.Update(0.016f, 0.016f);
                  }
              }),
              0);
}

TEST(TweenAllocation, AdvancingRunningTweensAllocatesNothing) {
    TweenManager tweens;
    Scheduler scheduler;
    float a = 0, b = 0;
    tweens.TweenFloat([&] { return a; }, [&](float v) { a = v; }, 1, 1)->SetLoops(-1, LoopType::Yoyo);
    auto seq = tweens.CreateSequence();
    seq->Append(tweens.TweenFloat([&] { return b; }, [&](float v) { b = v; }, 1, 0.5f))
        .AppendInterval(0.25f)
        .AppendCallback([] {})
        .SetLoops(-1);
    scheduler.StartDelayed(1, 100, [] {});
    tweens.Update(0.016f, 0.016f);  // first update: tweens capture their start and settle in
    scheduler.Update(0.016f, 0.016f);

    EXPECT_EQ(AllocationsDuring([&] {
                  for (int i = 0; i < 200; ++i) {
                      scheduler.Update(0.016f, 0.016f);
                      tweens.Update(0.016f, 0.016f);
                  }
              }),
              0);
    EXPECT_GT(a + b, 0);
}

TEST(TweenAllocation, FinishedWorkLeavesNothingToAllocateFor) {
    TweenManager tweens;
    Scheduler scheduler;
    float a = 0;
    tweens.TweenFloat([&] { return a; }, [&](float v) { a = v; }, 1, 0.1f);
    scheduler.StartDelayed(1, 0.1f, [] {});
    for (int i = 0; i < 3; ++i) {
        tweens.Update(0.1f, 0.1f);
        scheduler.Update(0.1f, 0.1f);
    }
    ASSERT_EQ(tweens.ActiveCount(), 0u);
    ASSERT_EQ(scheduler.PendingCount(), 0u);
    EXPECT_EQ(AllocationsDuring([&] {
                  tweens.Update(0.1f, 0.1f);
                  scheduler.Update(0.1f, 0.1f);
              }),
              0);
}

TEST(TweenAllocation, ReplayingAPathAllocatesNothing) {
    // An endless hint replays one path lap after lap: the lap reuses its tween and the path's
    // working storage, so only the first lap pays for them.
    TweenManager tweens;
    Vector3 at(0, 0, 0);
    const std::vector<Vector3> points{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    for (PathType type : {PathType::Linear, PathType::CatmullRom}) {
        std::shared_ptr<Tween> lap = tweens.TweenPath([&] { return at; }, [&](const Vector3& p) { at = p; }, points, 0.5f, type, 5);
        lap->OnComplete([&] { tweens.Restart(*lap); });
        for (int i = 0; i < 40; ++i) tweens.Update(0.1f, 0.1f);  // the first laps settle in
        EXPECT_EQ(AllocationsDuring([&] {
                      for (int i = 0; i < 200; ++i) tweens.Update(0.1f, 0.1f);
                  }),
                  0);
        EXPECT_TRUE(lap->IsActive());
        lap->OnComplete({});
        lap->Kill();
    }
}

}  // namespace
}  // namespace tf
