// Time going by unheard: a mixer that skips samples must be left exactly where one that mixed
// them is (voices playing and ended at the same sample, fades, the music's duck level), so the
// samples mixed afterwards are identical.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

namespace tf {
namespace {

// Samples that differ from one place to the next, so a voice read from the wrong place shows.
std::shared_ptr<const Sound> Ramp(const char* name, size_t length, int step) {
    auto s = std::make_shared<Sound>();
    s->name = name;
    for (size_t i = 0; i < length; ++i) s->samples.push_back(static_cast<int16_t>((static_cast<int>(i) * step) % 20000 - 10000));
    return s;
}

const auto kShort = Ramp("short", 1000, 7);
const auto kLong = Ramp("long", 30000, 3);
const auto kSting = Ramp("sting", 9000, 11);
const auto kTrackA = Ramp("trackA", 5000, 5);
const auto kTrackB = Ramp("trackB", 7777, 13);

struct Step {
    size_t frames;                    // samples that pass before `act`
    std::function<void(Mixer&)> act;  // the same on both mixers, so voice ids agree
};

struct Script {
    std::string name;
    MixerSettings settings;
    std::vector<Step> steps;
};

PlayOptions Loop() {
    PlayOptions o;
    o.loop = true;
    return o;
}
PlayOptions Sting() {
    PlayOptions o;
    o.ducksMusic = true;
    o.priority = 5;
    return o;
}

MixerSettings TwoVoices() {
    MixerSettings s;
    s.maxVoices = 2;
    return s;
}

std::vector<Script> Scripts() {
    return {
        {"one-shots end and loops wrap",
         {},
         {{0, [](Mixer& m) { m.Play(kShort); }},
          {10, [](Mixer& m) { m.Play(kLong, Loop()); }},
          {999, [](Mixer& m) { m.Play(kShort); }},
          {70000, [](Mixer& m) { m.Play(kShort); }},
          {5000, {}}}},
        {"a stopped voice fades out, then everything stops",
         {},
         {{0, [](Mixer& m) { m.Play(kLong, Loop()); }},
          {0, [](Mixer& m) { m.Play(kLong); }},
          {4000, [](Mixer& m) { m.Stop(1); }},
          {100, [](Mixer& m) { m.StopEffects(); }},
          {3000, {}}}},
        {"a sting ducks the music and lets it come back",
         {},
         {{0, [](Mixer& m) { m.PlayMusic(kTrackA); }},
          {20000, [](Mixer& m) { m.Play(kSting, Sting()); }},
          {4000, [](Mixer& m) { m.Play(kSting, Sting()); }},
          {40000, {}}}},
        {"tracks cross-fade and fade out",
         {},
         {{0, [](Mixer& m) { m.PlayMusic(kTrackA); }},
          {3000, [](Mixer& m) { m.PlayMusic(kTrackB); }},
          {2000, [](Mixer& m) { m.PlayMusic(kTrackA); }},
          {500, [](Mixer& m) { m.PlayMusic(kTrackB); }},
          {30000, [](Mixer& m) { m.StopMusic(); }},
          {20000, {}}}},
        {"a full mixer steals and cuts voices",
         TwoVoices(),
         {{0, [](Mixer& m) { m.Play(kLong, Loop()); }},
          {5, [](Mixer& m) { m.Play(kLong, Loop()); }},
          {5, [](Mixer& m) { m.Play(kShort); }},
          {1, [](Mixer& m) { m.Play(kSting, Sting()); }},
          {1, [](Mixer& m) { m.Play(kShort); }},
          {20000, {}}}},
        {"instant fades and no ducking",
         [] {
             MixerSettings s;
             s.stopFade = 0;
             s.musicFade = 0;
             s.duckAttack = 0;
             s.duckRelease = 0;
             s.duckLevel = 1;
             return s;
         }(),
         {{0, [](Mixer& m) { m.PlayMusic(kTrackB); }},
          {0, [](Mixer& m) { m.Play(kSting, Sting()); }},
          {300, [](Mixer& m) { m.Stop(1); }},
          {1, [](Mixer& m) { m.PlayMusic(kTrackA); }},
          {8000, {}}}},
    };
}

void ExpectSame(const Mixer& heard, const Mixer& skipped, const std::string& where) {
    EXPECT_EQ(heard.ActiveVoices(), skipped.ActiveVoices()) << where;
    EXPECT_EQ(heard.MusicDuck(), skipped.MusicDuck()) << where;
    EXPECT_EQ(heard.Music(), skipped.Music()) << where;
    for (VoiceId id = 1; id <= 6; ++id) EXPECT_EQ(heard.IsPlaying(id), skipped.IsPlaying(id)) << where << " voice " << id;
}

// Time passes in pieces of these sizes, a game frame's worth and odd ones that end mid-fade.
const std::vector<size_t> kChunks = {367, 1, 1024, 13, 4999};

TEST(MixerSkip, LeavesEveryVoiceWhereMixingWould) {
    for (const Script& script : Scripts()) {
        Mixer heard(script.settings), skipped(script.settings);
        std::vector<int16_t> buffer;
        size_t chunk = 0, step = 0;
        for (const Step& s : script.steps) {
            for (size_t left = s.frames; left > 0;) {
                const size_t n = std::min(left, kChunks[chunk++ % kChunks.size()]);
                buffer.assign(n, 0);
                heard.Mix(buffer.data(), n);
                skipped.Skip(n);
                left -= n;
                ExpectSame(heard, skipped, script.name + ", step " + std::to_string(step));
            }
            if (s.act) {
                s.act(heard);
                s.act(skipped);
            }
            ++step;
        }
        // Whatever is still playing sounds the same from here on, sample for sample.
        std::vector<int16_t> a(50000), b(50000);
        heard.Mix(a.data(), a.size());
        skipped.Mix(b.data(), b.size());
        EXPECT_EQ(a, b) << script.name;
    }
}

TEST(MixerSkip, AVoiceEndsOnTheSameSample) {
    // Ending is found one sample at a time when mixing; skipping must not overshoot it.
    for (size_t before : {size_t{0}, size_t{1}, size_t{998}, size_t{999}, size_t{1000}, size_t{1001}}) {
        Mixer heard, skipped;
        heard.Play(kShort);
        skipped.Play(kShort);
        std::vector<int16_t> buffer(before);
        heard.Mix(buffer.data(), before);
        skipped.Skip(before);
        EXPECT_EQ(heard.IsPlaying(1), skipped.IsPlaying(1)) << before;
        EXPECT_EQ(heard.ActiveVoices(), skipped.ActiveVoices()) << before;
    }
    Mixer m;
    m.Play(kShort);
    m.Skip(1000);
    EXPECT_TRUE(m.IsPlaying(1));  // its last sample is read, it ends on the next
    m.Skip(1);
    EXPECT_FALSE(m.IsPlaying(1));
}

}  // namespace
}  // namespace tf
