// The smaller copies of a picture that a minified texture samples, made on the CPU. Asking GL to
// make them costs a software driver a shader build on its first call (over 100 ms before the first
// frame); averaging 2×2 blocks here costs a few milliseconds for the largest picture the game has,
// the glyph atlas. Needs no GL, so tests can check the sizes and the averages.
#pragma once

#include <cstdint>
#include <vector>

namespace tf {

// `src` is `width` × `height` pixels of `channels` bytes, rows packed. Writes the next level of the
// chain into `out` and its size into `outWidth` × `outHeight`: each side halved, rounded down and at
// least 1, as GL sizes the levels. A pixel is the rounded mean of the 2×2 block it covers; at an odd
// size the last row or column is left out, and a side of 1 stays one pixel thick.
void HalvePicture(const uint8_t* src, int width, int height, int channels, std::vector<uint8_t>& out,
                  int& outWidth, int& outHeight);

// One of the smaller copies: its size and its packed pixels.
struct MipLevel {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// Every smaller copy of a picture, from half its size down to 1×1, each halved from the one above
// (GL's levels 1 and on).
std::vector<MipLevel> MipChain(const uint8_t* src, int width, int height, int channels);

}  // namespace tf
