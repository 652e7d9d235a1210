// Deterministic random numbers of our own (xoshiro128**), identical on every platform and standard
// library, so a fixed seed replays a run exactly. Integer draws exclude the upper bound, float draws
// include both ends. Generators "seeded from the clock" take their seed from RandomSeeds, which --seed fixes.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <climits>
#include <cstdint>
#include <vector>

namespace tf {

class Random {
public:
    using State = std::array<uint32_t, 4>;

    explicit Random(uint64_t seed);
    // A generator seeded by the next value of the process-wide seed source.
    static Random FromClock();
    // The shared generator for one-off draws; reseeded whenever a fixed seed is set.
    static Random& Global();

    // Uniform integer in [a, b); a when b <= a.
    int Range(int a, int b);
    // Uniform float between a and b, both ends included.
    float Range(float a, float b);
    // Uniform float in [0, 1], both ends included.
    float Value();
    uint32_t NextUInt32();

    // For saving and restoring a generator mid-run; a state of all zeros is invalid.
    State GetState() const { return state; }
    void SetState(const State& s);

private:
    State state;
};

// Where clock-seeded generators get their seeds. With a fixed seed, the k-th seed after SetFixedSeed
// depends only on (seed, k), so the same seed gives the same sequence of generators.
class RandomSeeds {
public:
    // Also reseeds Random::Global() from the first seed of the new sequence.
    static void SetFixedSeed(uint64_t seed);
    static void ClearFixedSeed();
    static bool HasFixedSeed();
    static uint64_t Next();
    // How many seeds the sequence has given so far, and a way past seeds that work done elsewhere
    // would have drawn (a start that skips building content for checking draws what building drew).
    static uint64_t Drawn();
    static void Skip(uint64_t count);

    // While one lives, the seeds drawn are given back when it ends: work that only looks (checking
    // content by building it) must not move the sequence a fixed seed gives the game.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        uint64_t index;
    };
};

// Fisher–Yates from the last entry down: entry j swaps with a uniform entry in [0, j].
template <class T>
void Shuffle(std::vector<T>& items, Random& random) {
    assert(items.size() <= static_cast<size_t>(INT_MAX));
    for (int j = static_cast<int>(items.size()) - 1; j >= 1; --j) {
        const int k = random.Range(0, j + 1);
        std::iter_swap(items.begin() + j, items.begin() + k);
    }
}

}  // namespace tf
