// A sound asset: a WAV under content/sounds, known by its file name without extension, held
// decoded as mono 16-bit samples at the mixer's rate so playing it never converts anything.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tf {

struct Sound {
    // Every sound is mixed at this rate; the device converts once, on the way out.
    static constexpr int kSampleRate = 22050;

    std::string name;
    std::vector<int16_t> samples;

    double Seconds() const { return static_cast<double>(samples.size()) / kSampleRate; }
};

}  // namespace tf
