#include "platform/random/Random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>

namespace tf {

namespace {

constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

uint64_t SplitMix64(uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

struct SeedSource {
    std::mutex mutex;
    bool fixed = false;
    uint64_t seed = 0;
    uint64_t index = 0;  // seeds handed out since the fixed seed was set
    uint64_t clockCounter = 0;
};

SeedSource& Source() {
    static SeedSource source;
    return source;
}

}  // namespace

Random::Random(uint64_t seed) {
    // Two splitmix64 outputs from consecutive states can never both be zero, so the state is valid.
    const uint64_t a = SplitMix64(seed + kGolden);
    const uint64_t b = SplitMix64(seed + 2 * kGolden);
    state = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
             static_cast<uint32_t>(b >> 32)};
}

Random Random::FromClock() { return Random(RandomSeeds::Next()); }

Random& Random::Global() {
    static Random global(RandomSeeds::Next());
    return global;
}

void Random::SetState(const State& s) {
    assert((s[0] | s[1] | s[2] | s[3]) != 0 && "xoshiro128** cannot leave the all-zero state");
    state = s;
}

uint32_t Random::NextUInt32() {
    const uint32_t result = Rotl(state[1] * 5, 7) * 9;
    const uint32_t t = state[1] << 9;
    state[2] ^= state[0];
    state[3] ^= state[1];
    state[1] ^= state[2];
    state[0] ^= state[3];
    state[2] ^= t;
    state[3] = Rotl(state[3], 11);
    return result;
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // Lemire's multiply-and-reject: unbiased for any span up to 2^32 - 1 without a division per draw.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    uint64_t m = static_cast<uint64_t>(NextUInt32()) * span;
    if (static_cast<uint32_t>(m) < span) {
        const uint32_t threshold = static_cast<uint32_t>((uint64_t{1} << 32) % span);
        while (static_cast<uint32_t>(m) < threshold) m = static_cast<uint64_t>(NextUInt32()) * span;
    }
    return static_cast<int>(a + static_cast<int64_t>(m >> 32));
}

float Random::Value() {
    // 24 bits, the float mantissa, spread over [0, 1] so that both 0 and 1 are drawn.
    constexpr float kMax = 16777215.0f;
    return static_cast<float>(NextUInt32() >> 8) / kMax;
}

float Random::Range(float a, float b) {
    // std::lerp is exact at both ends and stays between them, which a + (b - a) * t does not promise.
    return std::lerp(a, b, Value());
}

void RandomSeeds::SetFixedSeed(uint64_t seed) {
    // Created first, so that its own first seed is not taken from the new fixed sequence.
    Random& global = Random::Global();
    {
        SeedSource& s = Source();
        std::lock_guard lock(s.mutex);
        s.fixed = true;
        s.seed = seed;
        s.index = 0;
    }
    global = Random(Next());
}

void RandomSeeds::ClearFixedSeed() {
    SeedSource& s = Source();
    std::lock_guard lock(s.mutex);
    s.fixed = false;
}

bool RandomSeeds::HasFixedSeed() {
    SeedSource& s = Source();
    std::lock_guard lock(s.mutex);
    return s.fixed;
}

RandomSeeds::Hold::Hold() {
    SeedSource& s = Source();
    std::lock_guard lock(s.mutex);
    index = s.index;
}

RandomSeeds::Hold::~Hold() {
    SeedSource& s = Source();
    std::lock_guard lock(s.mutex);
    s.index = index;
}

uint64_t RandomSeeds::Drawn() {
    SeedSource& s = Source();
    std::lock_guard lock(s.mutex);
    return s.fixed ? s.index : s.clockCounter;
}

void RandomSeeds::Skip(uint64_t count) {
    SeedSource& s = Source();
    std::lock_guard lock(s.mutex);
    if (s.fixed)
        s.index += count;
    else
        s.clockCounter += count;
}

uint64_t RandomSeeds::Next() {
    SeedSource& s = Source();
    std::lock_guard lock(s.mutex);
    if (s.fixed) return SplitMix64(s.seed + ++s.index * kGolden);
    // The counter keeps two seeds taken within one clock tick apart.
    const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    return SplitMix64(now ^ SplitMix64(++s.clockCounter * kGolden));
}

}  // namespace tf
