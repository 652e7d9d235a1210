// The callable that tweens and delayed steps keep their callbacks in: it behaves as std::function
// does for the things the game relies on, whether the capture fits in place or not.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/tween/BlockPool.h"
#include "platform/tween/InlineFunction.h"

namespace tf {
namespace {

// A capture of the given size that counts how many copies of itself are alive.
template <std::size_t Bytes>
struct Counted {
    // Each copy of the capture holds one share, so the use count equals the number of live copies.
    std::shared_ptr<int> alive;
    std::array<char, Bytes> padding{};
    // Adding the padding size ties the result to the capture type: with 8 bytes of padding, an
    // argument of 1 gives 9.
    int operator()(int x) const { return x + static_cast<int>(padding.size()); }
};

// Follows one capture through construction, move and reassignment, checking the number of owners
// after each step. The name appears in failure messages, since the same lines run for several
// sizes.
template <class F>
void ExpectOwnsExactlyOneCopy(F capture, const char* name) {
    // A weak pointer watches the count without adding a share of its own.
    std::weak_ptr<int> watch = capture.alive;
    {
        InlineFunction<int(int)> f(std::move(capture));
        // Drops any share the local parameter still has, so what remains belongs to the callable
        // alone.
        capture.alive.reset();
        EXPECT_EQ(watch.use_count(), 1) << name << ": one copy, held by the callable";
        EXPECT_EQ(f(1), 1 + static_cast<int>(sizeof(capture.padding))) << name;

        InlineFunction<int(int)> moved(std::move(f));
        EXPECT_FALSE(f) << name << ": a moved-from callable is empty";
        EXPECT_TRUE(moved) << name;
        EXPECT_EQ(watch.use_count(), 1) << name << ": moving does not copy the capture";
        EXPECT_EQ(moved(2), 2 + static_cast<int>(sizeof(capture.padding))) << name;

        // The new lambda captures nothing, so the old capture has to be destroyed during the
        // assignment and not when the callable goes out of scope.
        moved = [](int x) { return -x; };
        EXPECT_TRUE(watch.expired()) << name << ": assigning releases the old capture";
        EXPECT_EQ(moved(3), -3) << name;
    }
}

TEST(InlineFunction, KeepsMovesAndReleasesCapturesOfAnySize) {
    ExpectOwnsExactlyOneCopy(Counted<8>{std::make_shared<int>(0)}, "in place");
    ExpectOwnsExactlyOneCopy(Counted<300>{std::make_shared<int>(0)}, "pooled");
    ExpectOwnsExactlyOneCopy(Counted<2000>{std::make_shared<int>(0)}, "larger than any pooled block");
}

// An empty std::function or a null function pointer must not be wrapped as if it were a target:
// the callable would then test true and fail only when called.
TEST(InlineFunction, EmptyWhereStdFunctionWouldBeEmpty) {
    EXPECT_FALSE(InlineFunction<void()>());
    EXPECT_FALSE(InlineFunction<void()>(nullptr));
    EXPECT_FALSE(InlineFunction<void()>(std::function<void()>()));
    void (*none)() = nullptr;
    EXPECT_FALSE(InlineFunction<void()>(none));
    // The first pair of parentheses builds an empty callable, the second calls it.
    EXPECT_THROW(InlineFunction<void()>()(), std::bad_function_call);

    InlineFunction<void()> f = [] {};
    EXPECT_TRUE(f);
    f = nullptr;
    EXPECT_FALSE(f);
}

TEST(InlineFunction, PassesArgumentsAndResultsThrough) {
    std::string seen;
    InlineFunction<std::string(const std::string&, int)> f = [&seen](const std::string& s, int n) {
        seen = s;
        return std::string(static_cast<std::size_t>(n), s.front());
    };
    EXPECT_EQ(f("abc", 3), "aaa");
    EXPECT_EQ(seen, "abc");
    // A std::function that already holds something is kept whole.
    std::function<int(int)> twice = [](int x) { return 2 * x; };
    InlineFunction<int(int)> g(twice);
    EXPECT_EQ(g(21), 42);
}

// Requests for 100 and 120 bytes share a block size, and the block freed last is handed out first.
// Counts are compared with an earlier reading, not with fixed numbers, because the pool is reached
// through the class itself and earlier tests may have left blocks in it.
TEST(BlockPool, AFreedBlockServesTheNextRequestOfItsSize) {
    void* a = BlockPool::Allocate(100);
    BlockPool::Deallocate(a, 100);
    const std::size_t free = BlockPool::FreeCount(100);
    EXPECT_GE(free, 1u);
    void* b = BlockPool::Allocate(120);  // the same size of block
    EXPECT_EQ(b, a);
    EXPECT_EQ(BlockPool::FreeCount(100), free - 1);
    BlockPool::Deallocate(b, 120);

    BlockPool::Reserve(700, free + 5);
    // Only a lower bound is checked, as the pool may already hold more blocks of this size.
    EXPECT_GE(BlockPool::FreeCount(700), free + 5);
    EXPECT_EQ(BlockPool::FreeCount(BlockPool::kLargestBlock + 1), 0u) << "larger requests go to the heap";
    void* big = BlockPool::Allocate(BlockPool::kLargestBlock + 1);
    BlockPool::Deallocate(big, BlockPool::kLargestBlock + 1);
}

}  // namespace
}  // namespace tf
