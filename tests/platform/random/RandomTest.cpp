#include "platform/random/Random.h"

#include <algorithm>
#include <climits>
#include <map>
#include <numeric>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace tf {
namespace {

// Multiplicative inverse modulo 2^32 (Newton's iteration; a must be odd).
uint32_t Inverse(uint32_t a) {
    uint32_t inv = a;
    for (int i = 0; i < 5; ++i) inv *= 2 - a * inv;
    return inv;
}

// A generator whose next raw output is exactly `output`: xoshiro128** outputs rotl(s1 * 5, 7) * 9,
// which can be solved for s1; the other words only shape the outputs after it. Lets a test reach
// the extreme draws directly.
Random GeneratorWhoseNextOutputIs(uint32_t output) {
    const uint32_t y = output * Inverse(9);
    const uint32_t x = (y >> 7) | (y << 25);
    Random r(0);
    r.SetState({0x9E3779B9u, x * Inverse(5), 0x7F4A7C15u, 0x12345678u});
    return r;
}

TEST(RandomTest, RawOutputMatchesTheReferenceSequence) {
    // Replays with a fixed seed depend on these values never changing, on any platform.
    Random r(42);
    const std::vector<uint32_t> expected = {0x69e85a2a, 0xf843fad0, 0x0105185f, 0x8a1f1ea6, 0xa66be2a9};
    for (uint32_t e : expected) EXPECT_EQ(r.NextUInt32(), e);
    Random zero(0);
    EXPECT_EQ(zero.NextUInt32(), 0xdec9045du);
}

TEST(RandomTest, ControlledStateGivesTheRequestedOutput) {
    for (uint32_t out : {0u, 1u, 0x12345678u, 0xFFFFFFFFu}) {
        Random r = GeneratorWhoseNextOutputIs(out);
        EXPECT_EQ(r.NextUInt32(), out);
    }
}

TEST(RandomTest, SameSeedSameSequenceDifferentSeedDifferentSequence) {
    Random a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int va = a.Range(0, 1000);
        EXPECT_EQ(va, b.Range(0, 1000));
        EXPECT_EQ(a.Value(), b.Value());
        differs |= va != c.Range(0, 1000);
        c.Value();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, StateRoundTripResumesTheSequence) {
    Random a(7);
    a.NextUInt32();
    const Random::State saved = a.GetState();
    const uint32_t next = a.NextUInt32();
    Random b(99);
    b.SetState(saved);
    EXPECT_EQ(b.NextUInt32(), next);
}

struct IntRange {
    int a, b;
};

class RandomIntRangeTest : public ::testing::TestWithParam<IntRange> {};

TEST_P(RandomIntRangeTest, StaysInsideTheHalfOpenRange) {
    const auto [a, b] = GetParam();
    Random r(static_cast<uint64_t>(a) * 31 + static_cast<uint64_t>(b));
    int lo = INT_MAX, hi = INT_MIN;
    for (int i = 0; i < 20000; ++i) {
        const int v = r.Range(a, b);
        ASSERT_GE(v, a);
        ASSERT_LT(v, b);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    const int64_t span = static_cast<int64_t>(b) - a;
    if (span <= 50) {  // small ranges: every value, and the top one in particular, is drawn
        EXPECT_EQ(lo, a);
        EXPECT_EQ(hi, b - 1);
    }
}

TEST_P(RandomIntRangeTest, LargestRawOutputGivesTheTopValueNotTheBound) {
    const auto [a, b] = GetParam();
    Random r = GeneratorWhoseNextOutputIs(0xFFFFFFFFu);
    EXPECT_EQ(r.Range(a, b), b - 1);
}

INSTANTIATE_TEST_SUITE_P(Ranges, RandomIntRangeTest,
                         ::testing::Values(IntRange{0, 1}, IntRange{0, 2}, IntRange{0, 101}, IntRange{-5, 5},
                                           IntRange{3, 10}, IntRange{-1000000, 1000000},
                                           IntRange{INT_MIN, INT_MAX}, IntRange{INT_MIN, INT_MIN + 3},
                                           IntRange{INT_MAX - 3, INT_MAX}));

TEST(RandomTest, EmptyOrReversedIntRangeGivesTheLowerArgument) {
    Random r(5);
    EXPECT_EQ(r.Range(3, 3), 3);
    EXPECT_EQ(r.Range(5, 2), 5);
    EXPECT_EQ(r.Range(-1, -4), -1);
}

TEST(RandomTest, IntDrawsAreUniform) {
    // Ten buckets, 100000 draws: each holds 10000 ± a generous 4 %. A range that is off by one or a
    // reduction that favours some values shows up far beyond that.
    Random r(2024);
    std::vector<int> counts(10);
    for (int i = 0; i < 100000; ++i) ++counts[r.Range(0, 10)];
    for (int c : counts) {
        EXPECT_GT(c, 9600);
        EXPECT_LT(c, 10400);
    }
}

TEST(RandomTest, RejectsTheBiasedLowOutputs) {
    // For a span of 1000, raw outputs whose product's low word falls under 2^32 % 1000 = 296 are
    // redrawn; raw output 0 is one of them, so the draw must come from the next output instead.
    Random r = GeneratorWhoseNextOutputIs(0);
    Random reference = r;
    reference.NextUInt32();
    const int expected = reference.Range(0, 1000);
    ASSERT_NE(expected, 0) << "raw output 0 taken without rejection would also give 0";
    EXPECT_EQ(r.Range(0, 1000), expected);
}

TEST(RandomTest, FloatEndsAreReachedExactly) {
    struct Case {
        float a, b;
    };
    for (const Case c : {Case{0.f, 1.f}, Case{2.5f, 7.25f}, Case{-3.1f, 0.7f}, Case{0.1f, 0.3f}}) {
        Random top = GeneratorWhoseNextOutputIs(0xFFFFFFFFu);
        EXPECT_EQ(top.Range(c.a, c.b), c.b);
        Random bottom = GeneratorWhoseNextOutputIs(0);
        EXPECT_EQ(bottom.Range(c.a, c.b), c.a);
    }
    Random one = GeneratorWhoseNextOutputIs(0xFFFFFF00u);
    EXPECT_EQ(one.Value(), 1.0f);
    Random zero = GeneratorWhoseNextOutputIs(0x000000FFu);
    EXPECT_EQ(zero.Value(), 0.0f);
}

TEST(RandomTest, FloatDrawsStayInsideAndSpreadOverTheRange) {
    struct Case {
        float a, b;
    };
    for (const Case c : {Case{0.f, 1.f}, Case{-2.f, 3.f}, Case{10.f, 10.5f}, Case{5.f, 1.f}}) {
        Random r(77);
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        float seenLo = hi, seenHi = lo;
        double sum = 0;
        constexpr int kDraws = 50000;
        for (int i = 0; i < kDraws; ++i) {
            const float v = r.Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
            sum += v;
        }
        const float width = hi - lo;
        EXPECT_LT(seenLo, lo + width * 0.001f);
        EXPECT_GT(seenHi, hi - width * 0.001f);
        EXPECT_NEAR(sum / kDraws, (lo + hi) / 2.0, width * 0.01);
    }
}

TEST(RandomTest, EqualFloatBoundsGiveThatValue) {
    Random r(3);
    EXPECT_EQ(r.Range(4.5f, 4.5f), 4.5f);
}

// The seed source is process-wide; every test leaves it unfixed.
class RandomSeedsTest : public ::testing::Test {
protected:
    void TearDown() override { RandomSeeds::ClearFixedSeed(); }

    static std::vector<uint64_t> Seeds(int n) {
        std::vector<uint64_t> s;
        for (int i = 0; i < n; ++i) s.push_back(RandomSeeds::Next());
        return s;
    }
};

TEST_F(RandomSeedsTest, SeedsTakenUnderAHoldAreGivenBack) {
    RandomSeeds::SetFixedSeed(77);
    const uint64_t first = RandomSeeds::Next();
    const uint64_t second = RandomSeeds::Next();
    RandomSeeds::SetFixedSeed(77);
    EXPECT_EQ(RandomSeeds::Next(), first);
    {
        RandomSeeds::Hold hold;
        for (int i = 0; i < 5; ++i) RandomSeeds::Next();
    }
    EXPECT_EQ(RandomSeeds::Next(), second) << "the seeds drawn under the hold must not shift the sequence";
}

TEST_F(RandomSeedsTest, FixedSeedReplaysTheSameSeedSequence) {
    RandomSeeds::SetFixedSeed(12345);
    EXPECT_TRUE(RandomSeeds::HasFixedSeed());
    const auto first = Seeds(20);
    Seeds(3);  // drawing further must not matter after a reset
    RandomSeeds::SetFixedSeed(12345);
    EXPECT_EQ(Seeds(20), first);
    EXPECT_EQ(std::set<uint64_t>(first.begin(), first.end()).size(), first.size());

    RandomSeeds::SetFixedSeed(12346);
    EXPECT_NE(Seeds(20), first);
}

TEST_F(RandomSeedsTest, FixedSeedsDependOnlyOnTheSeedAndThePosition) {
    // The k-th seed is splitmix64 of (seed + k * golden ratio); position 0 went to the global generator.
    RandomSeeds::SetFixedSeed(12345);
    EXPECT_EQ(RandomSeeds::Next(), 0x346edce5f713f8edull);
    EXPECT_EQ(RandomSeeds::Next(), 0x1e9a57bc80e6721dull);
}

TEST_F(RandomSeedsTest, ClockSeededGeneratorsFollowTheFixedSeed) {
    auto draws = [] {
        std::vector<int> v;
        for (int g = 0; g < 5; ++g) {
            Random r = Random::FromClock();
            for (int i = 0; i < 4; ++i) v.push_back(r.Range(0, 1000000));
        }
        return v;
    };
    RandomSeeds::SetFixedSeed(99);
    const auto first = draws();
    RandomSeeds::SetFixedSeed(99);
    EXPECT_EQ(draws(), first);
}

TEST_F(RandomSeedsTest, GlobalGeneratorIsReseededBySetFixedSeed) {
    auto draws = [] {
        std::vector<int> v;
        for (int i = 0; i < 10; ++i) v.push_back(Random::Global().Range(0, 1000000));
        return v;
    };
    RandomSeeds::SetFixedSeed(555);
    const auto first = draws();
    Random::FromClock();  // another generator taking a seed must not disturb the global one
    RandomSeeds::SetFixedSeed(555);
    EXPECT_EQ(draws(), first);
    RandomSeeds::SetFixedSeed(556);
    EXPECT_NE(draws(), first);
}

TEST_F(RandomSeedsTest, UnfixedSeedsDifferEvenWhenTakenAtOnce) {
    RandomSeeds::SetFixedSeed(1);
    RandomSeeds::ClearFixedSeed();
    EXPECT_FALSE(RandomSeeds::HasFixedSeed());
    const auto seeds = Seeds(1000);
    EXPECT_EQ(std::set<uint64_t>(seeds.begin(), seeds.end()).size(), seeds.size());

    std::set<std::vector<uint32_t>> firstDraws;
    for (int g = 0; g < 100; ++g) {
        Random r = Random::FromClock();
        firstDraws.insert({r.NextUInt32(), r.NextUInt32()});
    }
    EXPECT_EQ(firstDraws.size(), 100u);
}

// The textbook algorithm, written out with the same generator, to compare draw by draw.
template <class T>
void ReferenceShuffle(std::vector<T>& v, Random& r) {
    for (int j = static_cast<int>(v.size()) - 1; j >= 1; --j) {
        const int k = r.Range(0, j + 1);
        std::swap(v[j], v[k]);
    }
}

TEST(ShuffleTest, MatchesFisherYatesFromTheLastEntryDown) {
    for (size_t n : {0u, 1u, 2u, 3u, 10u, 57u}) {
        std::vector<int> v(n), ref(n);
        std::iota(v.begin(), v.end(), 0);
        ref = v;
        Random a(n + 1), b(n + 1);
        Shuffle(v, a);
        ReferenceShuffle(ref, b);
        EXPECT_EQ(v, ref) << "n=" << n;
        EXPECT_EQ(a.GetState(), b.GetState()) << "same number of draws for n=" << n;
    }
}

TEST(ShuffleTest, KeepsEveryEntryIncludingDuplicates) {
    std::vector<std::string> bag = {"red", "red", "red", "blue", "blue", "green"};
    auto sorted = bag;
    Random r(8);
    Shuffle(bag, r);
    std::sort(sorted.begin(), sorted.end());
    auto after = bag;
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, sorted);
}

TEST(ShuffleTest, ShortListsDrawNothing) {
    for (size_t n : {0u, 1u}) {
        std::vector<int> v(n, 4);
        Random r(3);
        const auto before = r.GetState();
        Shuffle(v, r);
        EXPECT_EQ(r.GetState(), before);
        EXPECT_EQ(v, std::vector<int>(n, 4));
    }
}

TEST(ShuffleTest, EveryOrderOfThreeIsEquallyLikely) {
    // Swapping with any entry of the whole list (a common slip) favours some orders by 8/27 against 4/27.
    Random r(31337);
    std::map<std::vector<int>, int> counts;
    constexpr int kRuns = 60000;
    for (int i = 0; i < kRuns; ++i) {
        std::vector<int> v = {0, 1, 2};
        Shuffle(v, r);
        ++counts[v];
    }
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, c] : counts) {
        EXPECT_GT(c, kRuns / 6 * 0.95);
        EXPECT_LT(c, kRuns / 6 * 1.05);
    }
}

}  // namespace
}  // namespace tf
