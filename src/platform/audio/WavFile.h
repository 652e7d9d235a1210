// Reads the game's sounds from WAV files: PCM, 8 or 16 bits, mono or stereo (folded to mono), at
// the mixer's rate. Anything else is refused with a reason, so a designer learns why at load time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tf {

struct Sound;

// `bytes` is a whole WAV file. False with `error` set ("not a WAV file", "sample rate 44100 Hz, …").
bool DecodeWav(const std::vector<uint8_t>& bytes, Sound& out, std::string& error);
bool ReadWavFile(const std::filesystem::path& file, Sound& out, std::string& error);

}  // namespace tf
