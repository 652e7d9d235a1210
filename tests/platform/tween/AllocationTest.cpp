// Counts heap allocations made by this test program, to hold the tween and delay machinery to
// "a frame that only advances what already exists allocates nothing".
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <memory>
#include <vector>

#include "platform/tween/Scheduler.h"
#include "platform/tween/Tween.h"
#include "support/CountedNew.h"

namespace tf {
namespace {

using testing_support::AllocationsDuring;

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

// What the end of a countdown does in one frame: every tile starts tweens whose callbacks hold
// handles (too big for std::function's own room), sequences gather steps, delayed steps wait.
// Once room was made for them, none of it touches the heap.
TEST(TweenAllocation, StartingReservedTweensAndStepsAllocatesNothing) {
    constexpr int kTiles = 60;
    TweenManager tweens;
    Scheduler scheduler;
    tweens.Reserve(4 * kTiles);
    scheduler.Reserve(kTiles);
    auto handle = std::make_shared<float>(0.0f);
    std::vector<float> depth(kTiles, 1.0f);
    std::array<char, 100> large{};  // a capture too big for any callable's own room
    int fired = 0, completed = 0;
    std::shared_ptr<Sequence> seq;
    float a = 0;  // outlives the sequence's steps, which run after the lambda below has returned

    const long made = AllocationsDuring([&] {
        for (int i = 0; i < kTiles; ++i) {
            float* d = &depth[static_cast<size_t>(i)];
            tweens.TweenFloat([handle, d, i] { return *handle + *d + static_cast<float>(i) * 0; },
                              [handle, d](float v) { *d = v + *handle; }, 2.0f, 0.5f)
                ->OnComplete([handle, &completed] { completed += handle ? 1 : 0; });
            scheduler.StartDelayed(1, 0.25f, [handle, &fired, i] { fired += i >= 0 ? 1 : 0; });
        }
        seq = tweens.CreateSequence();
        seq->Append(tweens.TweenProgress(0.2f, [&a](float e) { a = e; }))
            .Join(tweens.TweenProgress(0.2f, [large](float) { (void)large; }))
            .AppendCallback([large, &fired] { fired += large[0] == 0 ? 1 : 0; });
    });
    EXPECT_EQ(made, 0);

    for (int i = 0; i < 60; ++i) {
        scheduler.Update(1 / 60.f, 1 / 60.f);
        tweens.Update(1 / 60.f, 1 / 60.f);
    }
    EXPECT_EQ(fired, kTiles + 1);
    EXPECT_EQ(completed, kTiles);
    for (float d : depth) EXPECT_FLOAT_EQ(d, 2.0f);
    EXPECT_TRUE(seq->IsComplete());
    EXPECT_FLOAT_EQ(a, 1.0f);
}

// Without any reservation, the second wave of the same tweens reuses what the first one left.
TEST(TweenAllocation, FinishedTweensLeaveTheirRoomToTheNextOnes) {
    TweenManager tweens;
    Scheduler scheduler;
    auto handle = std::make_shared<float>(0.0f);
    std::vector<float> values(40, 0.0f);
    auto wave = [&] {
        for (float& v : values) {
            float* at = &v;
            tweens.TweenFloat([handle, at] { return *at; }, [handle, at](float x) { *at = x; }, 1.0f, 0.1f);
            scheduler.StartDelayed(7, 0.05f, [handle, at] { *at += 0; });
        }
        for (int i = 0; i < 10; ++i) {
            scheduler.Update(0.05f, 0.05f);
            tweens.Update(0.05f, 0.05f);
        }
    };
    wave();
    ASSERT_EQ(tweens.ActiveCount(), 0u);
    EXPECT_EQ(AllocationsDuring(wave), 0);
    for (float v : values) EXPECT_FLOAT_EQ(v, 1.0f);
}

}  // namespace
}  // namespace tf
