// The sounds the game ships: all readable, small, and made so that none starts or ends on a click
// and every loop wraps without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "platform/assets/Assets.h"
#include "platform/audio/Sound.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kLoops = {"step", "music-menu", "music-play"};

TEST(SoundContent, EverySoundLoadsAndAllTogetherStaySmall) {
    Assets assets;
    LoadErrors errors;
    assets.Load(TILEFALL_CONTENT_DIR, errors);
    for (const auto& m : errors.messages) EXPECT_EQ(m.find(".wav"), std::string::npos) << m;
    uintmax_t bytes = 0;
    int count = 0;
    for (const auto& e : fs::directory_iterator(fs::path(TILEFALL_CONTENT_DIR) / "sounds")) {
        if (e.path().extension() != ".wav") continue;
        ++count;
        bytes += e.file_size();
        auto sound = assets.FindSound(e.path().stem().string());
        ASSERT_TRUE(sound) << e.path();
        EXPECT_GT(sound->Seconds(), 0.02) << e.path();
        EXPECT_LT(sound->Seconds(), 5.0) << e.path();
    }
    EXPECT_GE(count, 16);
    EXPECT_LT(bytes, 1000u * 1000u);
}

TEST(SoundContent, NoSoundClicksAtItsEdgesAndLoopsWrapSmoothly) {
    Assets assets;
    LoadErrors errors;
    assets.Load(TILEFALL_CONTENT_DIR, errors);
    for (const auto& e : fs::directory_iterator(fs::path(TILEFALL_CONTENT_DIR) / "sounds")) {
        const std::string name = e.path().stem().string();
        auto sound = assets.FindSound(name);
        if (!sound) continue;
        const auto& s = sound->samples;
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        // Loud enough to hear, and headroom left for the mixer.
        EXPECT_GT(peak, 32767 / 8) << name;
        EXPECT_LT(peak, 32500) << name;
        if (kLoops.count(name)) {
            // The jump from the last sample back to the first is no bigger than an ordinary step.
            int biggestStep = 0;
            for (size_t i = 1; i < s.size(); ++i) biggestStep = std::max(biggestStep, std::abs(s[i] - s[i - 1]));
            EXPECT_LE(std::abs(s.front() - s.back()), std::max(200, biggestStep / 2)) << name;
        } else {
            EXPECT_LT(std::abs(s.front()), 100) << name;
            EXPECT_LT(std::abs(s.back()), 100) << name;
        }
    }
}

}  // namespace
}  // namespace tf
