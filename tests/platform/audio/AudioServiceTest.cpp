// The audio service without a device: what it records, time passing for its voices as frames go
// by, the device taking over the clock, pausing; and sounds loaded from a content folder.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "platform/assets/Assets.h"
#include "platform/audio/AudioService.h"
#include "support/TempDir.h"

namespace tf {
namespace {

// The length is cut to whole samples: at 22050 per second, 0.25 s is 5512.5 and becomes 5512.
std::shared_ptr<const Sound> Constant(const char* name, int16_t value, double seconds) {
    auto s = std::make_shared<Sound>();
    s->name = name;
    s->samples.assign(static_cast<size_t>(seconds * Sound::kSampleRate), value);
    return s;
}

TEST(AudioService, RecordsEachSoundAskedForWithItsFrameAndTime) {
    AudioService audio;
    PlayOptions loop;
    loop.loop = true;
    // The last argument holds the frame and the time to be recorded with the sound.
    audio.Play(Constant("splash", 100, 0.5), {}, {12, 0.2});
    audio.Play(Constant("step", 100, 0.5), loop, {13, 0.25});
    auto music = Constant("music-play", 100, 2);
    audio.PlayMusic(music, {14, 0.3});
    audio.PlayMusic(music, {20, 0.4});  // already playing: not asked for again
    // A null sound is accepted and leaves no record.
    audio.Play(nullptr, {}, {21, 0.5});
    auto played = audio.Played();
    // Five calls leave three records. ASSERT guards the indexing below.
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].name, "splash");
    EXPECT_EQ(played[0].frame, 12);
    EXPECT_DOUBLE_EQ(played[0].time, 0.2);
    EXPECT_FALSE(played[0].music);
    EXPECT_TRUE(played[1].loop);
    EXPECT_EQ(played[2].name, "music-play");
    EXPECT_TRUE(played[2].music);
    EXPECT_EQ(audio.MusicName(), "music-play");
    audio.ClearPlayed();
    EXPECT_TRUE(audio.Played().empty());
}

TEST(AudioService, WithoutADeviceSoundsEndAsTheFramesGoBy) {
    AudioService audio;
    // The sound is 5512 samples long and a frame passes 367.5. Fourteen frames make 5145 and
    // sixteen 5880, clear of the end on both sides, so rounding within a frame cannot change the
    // result.
    VoiceId coin = audio.Play(Constant("coin", 100, 0.25), {});
    for (int frame = 0; frame < 14; ++frame) audio.Advance(1 / 60.0);  // 0.233 s
    EXPECT_TRUE(audio.IsPlaying(coin));
    for (int frame = 0; frame < 2; ++frame) audio.Advance(1 / 60.0);  // 0.267 s
    EXPECT_FALSE(audio.IsPlaying(coin));
}

TEST(AudioService, AnOpenDeviceKeepsTheClockAndAPauseHoldsEveryVoice) {
    AudioService audio;
    VoiceId coin = audio.Play(Constant("coin", 1000, 0.01), {});
    audio.SetDeviceOpen(true);
    // A full second is a hundred times the coin's length, so it would have ended if frames still
    // moved the clock.
    audio.Advance(1.0);  // the device pulls; frames do not
    EXPECT_TRUE(audio.IsPlaying(coin));

    audio.SetPaused(true);
    // Filled with 7 so that a Render that leaves the buffer untouched fails the comparison: a
    // pause must write silence.
    std::vector<int16_t> out(1000, 7);
    audio.Render(out.data(), out.size());
    EXPECT_EQ(out, std::vector<int16_t>(1000, 0));
    EXPECT_TRUE(audio.IsPlaying(coin));

    audio.SetPaused(false);
    audio.Render(out.data(), out.size());
    // The first sample is already heard, so the voice took up where the pause held it and lost
    // nothing.
    EXPECT_NE(out[0], 0);
    EXPECT_FALSE(audio.IsPlaying(coin));  // 220 samples long, all heard now
}

TEST(AudioService, InstalledServiceIsTheCurrentOne) {
    auto audio = std::make_shared<AudioService>();
    AudioService::Install(audio);
    EXPECT_EQ(AudioService::Current(), audio.get());
    // The installed service is global, so it is taken out again before other tests run. The local
    // pointer still holds a share, so the object lives to the end of this test.
    AudioService::Install(nullptr);
    EXPECT_EQ(AudioService::Current(), nullptr);
}

TEST(SoundAssets, ContentSoundsLoadByNameAndABrokenOneIsReportedWithItsFile) {
    testing::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "sounds");
    {
        // 22050 Hz mono 16-bit, two samples.
        const unsigned char good[] = {'R', 'I', 'F', 'F', 40, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                      16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x44, 0xAC, 0, 0,
                                      2, 0, 16, 0, 'd', 'a', 't', 'a', 4, 0, 0, 0, 0x10, 0, 0x20, 0};
        std::ofstream(dir.Path() / "sounds" / "pop.wav", std::ios::binary)
            .write(reinterpret_cast<const char*>(good), sizeof good);
        // The suffix marks it as a sound but the contents do not fit, so it must be reported; the
        // text file below is passed over because of its suffix.
        std::ofstream(dir.Path() / "sounds" / "hiss.wav") << "not a sound at all";
        std::ofstream(dir.Path() / "sounds" / "notes.txt") << "ignored";
    }
    Assets assets;
    LoadErrors errors;
    assets.Load(dir.Path(), errors);
    auto pop = assets.FindSound("pop");
    // One broken file must not keep the good one from loading. ASSERT protects the dereferences
    // below.
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->name, "pop");
    EXPECT_EQ(pop->samples, (std::vector<int16_t>{0x10, 0x20}));
    EXPECT_EQ(assets.FindSound("hiss"), nullptr);
    EXPECT_EQ(assets.FindSound("notes"), nullptr);
    bool reported = false;
    // File name and reason must stand in the same message. Searching the joined text could match
    // them in two different ones.
    for (const auto& m : errors.messages)
        reported = reported || (m.find("hiss.wav") != std::string::npos && m.find("is not a WAV file") != std::string::npos);
    EXPECT_TRUE(reported) << errors.Joined();
}

}  // namespace
}  // namespace tf
