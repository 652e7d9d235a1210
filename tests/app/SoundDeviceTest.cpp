// The speaker end to end: SDL's file-writing audio driver stands in for a sound card, so what the
// service mixes can be read back; and a machine with no device is a reason, not a failure.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/audio/AudioService.h"
#include "platform/audio/sdl/SdlAudioDevice.h"
#include "support/TempDir.h"

namespace tf {
namespace {

TEST(SoundDevice, WhatTheServiceMixesReachesTheDevice) {
    testing::TempDir dir;
    const std::string file = (dir.Path() / "speaker.raw").string();
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    AudioService audio;
    auto tone = std::make_shared<Sound>();
    tone->name = "hum";
    tone->samples.assign(Sound::kSampleRate, 0);
    for (size_t i = 0; i < tone->samples.size(); ++i) tone->samples[i] = (i / 20) % 2 ? 6000 : -6000;
    PlayOptions loop;
    loop.loop = true;
    audio.Play(tone, loop);
    {
        SdlAudioDevice speaker;
        std::string error;
        ASSERT_TRUE(speaker.Open(audio, error)) << error;
        EXPECT_TRUE(audio.DeviceOpen());
        EXPECT_NE(speaker.Description().find("disk"), std::string::npos);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    EXPECT_FALSE(audio.DeviceOpen());
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");

    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
    const size_t n = bytes.size() / 2;
    // The square wave, at the mixer's levels, with nothing else mixed in.
    const int expected = static_cast<int>(6000 * MixerSettings{}.masterVolume);
    size_t atLevel = 0;
    for (size_t i = 0; i < n; ++i) atLevel += std::abs(std::abs(samples[i]) - expected) <= 2;
    EXPECT_GT(atLevel, n * 9 / 10);
}

TEST(SoundDevice, NoDeviceIsAReasonAndTheServicePlaysOnUnheard) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    AudioService audio;
    SdlAudioDevice speaker;
    std::string error;
    EXPECT_FALSE(speaker.Open(audio, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(speaker.IsOpen());
    EXPECT_FALSE(audio.DeviceOpen());
    unsetenv("SDL_AUDIODRIVER");
    auto coin = std::make_shared<Sound>();
    coin->name = "coin";
    coin->samples.assign(100, 1000);
    VoiceId id = audio.Play(coin, {});
    audio.Advance(0.1);
    EXPECT_FALSE(audio.IsPlaying(id));
    EXPECT_EQ(audio.Played().size(), 1u);
}

}  // namespace
}  // namespace tf
