// The mixer on plain buffers: sums, ends and loops, the voice limit with its priorities, music
// stepping back under stings and cross-fading between tracks, and loud sums that never wrap.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <numeric>
#include <vector>

#include "platform/audio/Mixer.h"

namespace tf {
namespace {

std::shared_ptr<const Sound> Constant(const char* name, int16_t value, size_t length) {
    auto s = std::make_shared<Sound>();
    s->name = name;
    s->samples.assign(length, value);
    return s;
}

std::shared_ptr<const Sound> Samples(const char* name, std::vector<int16_t> samples) {
    auto s = std::make_shared<Sound>();
    s->name = name;
    s->samples = std::move(samples);
    return s;
}

// Unit gains everywhere, so an output sample is the plain sum of its voices (32767/32768 of it).
MixerSettings Plain() {
    MixerSettings s;
    s.masterVolume = 1;
    s.effectsVolume = 1;
    s.musicVolume = 1;
    s.musicFade = 0;
    return s;
}

std::vector<int16_t> MixFor(Mixer& m, size_t frames) {
    std::vector<int16_t> out(frames, -1);
    m.Mix(out.data(), frames);
    return out;
}

constexpr size_t kSecond = Sound::kSampleRate;

TEST(Mixer, VoicesAddUpScaledByTheirVolume) {
    Mixer m(Plain());
    m.Play(Constant("a", 1000, 100));
    PlayOptions half;
    half.volume = 0.5f;
    m.Play(Constant("b", 4000, 100), half);
    for (int16_t v : MixFor(m, 50)) EXPECT_EQ(v, 3000);
}

TEST(Mixer, AOneShotEndsAndFreesItsVoiceALoopWrapsAround) {
    Mixer m(Plain());
    VoiceId once = m.Play(Constant("once", 1000, 10));
    PlayOptions loop;
    loop.loop = true;
    VoiceId looped = m.Play(Samples("loop", {100, 200, 300}), loop);
    std::vector<int16_t> out = MixFor(m, 15);
    EXPECT_EQ(out[0], 1100);
    EXPECT_EQ(out[9], 1100);   // last sample of the one-shot, with the loop's first
    EXPECT_EQ(out[10], 200);   // the one-shot is over
    EXPECT_EQ(out[11], 300);
    EXPECT_EQ(out[12], 100);   // the loop starts again
    EXPECT_FALSE(m.IsPlaying(once));
    EXPECT_TRUE(m.IsPlaying(looped));
    EXPECT_EQ(m.ActiveVoices(), 1);
}

TEST(Mixer, AStoppedVoiceFadesOutInsteadOfClicking) {
    MixerSettings s = Plain();
    s.stopFade = 0.01f;  // 220 samples
    Mixer m(s);
    PlayOptions loop;
    loop.loop = true;
    VoiceId id = m.Play(Constant("hum", 10000, 64), loop);
    MixFor(m, 10);
    m.Stop(id);
    EXPECT_FALSE(m.IsPlaying(id));
    std::vector<int16_t> out = MixFor(m, 400);
    EXPECT_GT(out[0], 9900);
    EXPECT_GT(out[110], 4000);
    EXPECT_LT(out[110], 6000);
    for (size_t i = 1; i < out.size(); ++i) EXPECT_LE(std::abs(out[i] - out[i - 1]), 60) << i;
    EXPECT_EQ(out[300], 0);
    EXPECT_EQ(m.ActiveVoices(), 0);
}

TEST(Mixer, BeyondTheVoiceLimitTheOldestOfNoHigherPriorityGivesWay) {
    MixerSettings s = Plain();
    s.maxVoices = 2;
    Mixer m(s);
    PlayOptions sting;
    sting.priority = 2;
    VoiceId first = m.Play(Constant("first", 100, kSecond));
    VoiceId stingA = m.Play(Constant("win", 100, kSecond), sting);
    // Full: the new ambience sound takes the only voice of no higher priority, the oldest.
    VoiceId third = m.Play(Constant("coin", 100, kSecond));
    EXPECT_NE(third, 0u);
    EXPECT_FALSE(m.IsPlaying(first));
    EXPECT_TRUE(m.IsPlaying(stingA));
    EXPECT_TRUE(m.IsPlaying(third));
    // A second sting outranks the coin, and a coin cannot displace either sting.
    VoiceId stingB = m.Play(Constant("lose", 100, kSecond), sting);
    EXPECT_TRUE(m.IsPlaying(stingB));
    EXPECT_FALSE(m.IsPlaying(third));
    EXPECT_EQ(m.Play(Constant("coin", 100, kSecond)), 0u);
    EXPECT_TRUE(m.IsPlaying(stingA));
    EXPECT_EQ(m.ActiveVoices(), 2);
    // Once the displaced voices have faded, only the two stings sound.
    std::vector<int16_t> out = MixFor(m, 2000);
    EXPECT_EQ(out.back(), 200);
}

TEST(Mixer, ManyQuickPlaysNeverExceedTheLimitNorLoseTheNewest) {
    MixerSettings s = Plain();
    s.maxVoices = 3;
    Mixer m(s);
    VoiceId last = 0;
    for (int i = 0; i < 50; ++i) last = m.Play(Constant("tap", 10, kSecond));
    EXPECT_EQ(m.ActiveVoices(), 3);
    EXPECT_TRUE(m.IsPlaying(last));
    MixFor(m, 1000);
    EXPECT_EQ(m.ActiveVoices(), 3);
    EXPECT_TRUE(m.IsPlaying(last));
}

TEST(Mixer, NoVoicesAllowedPlaysNothing) {
    MixerSettings s = Plain();
    s.maxVoices = 0;
    Mixer m(s);
    EXPECT_EQ(m.Play(Constant("a", 1000, 10)), 0u);
    EXPECT_EQ(MixFor(m, 5), std::vector<int16_t>(5, 0));
}

TEST(Mixer, MusicStepsBackUnderAStingAndComesBackAfterIt) {
    MixerSettings s = Plain();
    s.duckLevel = 0.25f;
    s.duckAttack = 0.01f;   // 220 samples down
    s.duckRelease = 0.05f;  // 1102 samples up
    Mixer m(s);
    m.PlayMusic(Constant("music", 10000, kSecond));
    EXPECT_EQ(MixFor(m, 10).back(), 10000);

    // An ordinary effect leaves the music alone.
    m.Play(Constant("coin", 0, 500));
    EXPECT_EQ(MixFor(m, 400).back(), 10000);

    PlayOptions sting;
    sting.ducksMusic = true;
    m.Play(Constant("win", 0, 2000), sting);  // silent, so the output is the music alone
    std::vector<int16_t> under = MixFor(m, 1500);
    EXPECT_GT(under[100], 2600);  // still on its way down: a ramp, not a jump
    EXPECT_NEAR(under[400], 2500, 1);
    EXPECT_NEAR(m.MusicDuck(), 0.25f, 1e-4);
    std::vector<int16_t> after = MixFor(m, 2000);  // the sting ends 500 samples in
    EXPECT_NEAR(after[499], 2500, 1);
    EXPECT_GT(after[1000], 2500);
    EXPECT_LT(after[1000], 10000);
    EXPECT_EQ(after.back(), 10000);
    EXPECT_FLOAT_EQ(m.MusicDuck(), 1.0f);
}

TEST(Mixer, ANewTrackCrossFadesAndTheSameTrackDoesNotRestart) {
    MixerSettings s = Plain();
    s.musicFade = 0.01f;  // 220 samples
    Mixer m(s);
    std::vector<int16_t> ramp(1000);
    std::iota(ramp.begin(), ramp.end(), int16_t{0});
    auto menu = Samples("menu", ramp);
    m.PlayMusic(menu);
    MixFor(m, 500);
    m.PlayMusic(menu);  // the menu asks again on every visit
    EXPECT_EQ(MixFor(m, 1)[0], 500);

    auto level = Constant("level", 4000, kSecond);
    m.PlayMusic(level);
    EXPECT_EQ(m.Music(), level.get());
    std::vector<int16_t> out = MixFor(m, 400);
    // Half-way both are at half: the ramp is near 611, the new track at 4000.
    EXPECT_NEAR(out[110], (611 + 4000) / 2, 15);
    EXPECT_EQ(out.back(), 4000);

    m.StopMusic();
    EXPECT_EQ(m.Music(), nullptr);
    out = MixFor(m, 400);
    EXPECT_GT(out[50], 0);
    EXPECT_EQ(out.back(), 0);
}

TEST(Mixer, ALoudSumSaturatesSmoothlyAndNeverWraps) {
    Mixer m(Plain());
    int16_t previous = 0;
    for (int voices = 1; voices <= 6; ++voices) {
        m.Play(Constant("loud", 20000, 100));
        std::vector<int16_t> out = MixFor(m, 1);
        EXPECT_GE(out[0], previous) << voices << " voices";  // never folded over to negative
        if (voices == 2) {
            EXPECT_GT(out[0], 30000);
        }
        previous = out[0];
    }
    EXPECT_LE(previous, 32767);
    EXPECT_GT(previous, 32000);
}

TEST(MixerSettings, OutOfRangeValuesAreBroughtIntoRange) {
    MixerSettings s;
    s.maxVoices = -3;
    s.masterVolume = 7;
    s.duckLevel = -1;
    s.musicFade = -2;
    s.stopFade = std::numeric_limits<float>::quiet_NaN();
    MixerSettings c = s.Sanitized();
    EXPECT_EQ(c.maxVoices, 0);
    EXPECT_EQ(c.masterVolume, 1);
    EXPECT_EQ(c.duckLevel, 0);
    EXPECT_EQ(c.musicFade, 0);
    EXPECT_EQ(c.stopFade, 0);
}

}  // namespace
}  // namespace tf
