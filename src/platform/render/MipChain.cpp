/*
 * Shrinks a picture by repeated 2×2 averaging, each level read from the one before, until both
 * sides are 1.
 */
#include "platform/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace tf {

// `out` must not hold `src`, since it is resized before the source is read.
void HalvePicture(const uint8_t* src, int width, int height, int channels, std::vector<uint8_t>& out,
                  int& outWidth, int& outHeight) {
    outWidth = std::max(1, width / 2);
    outHeight = std::max(1, height / 2);
    out.resize(static_cast<size_t>(outWidth) * outHeight * channels);
    // The second column and row of a block; the same one again along a side that is one pixel thick.
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    // A zero offset rereads the same pixel on a thin side, so the divisor stays 4: a 1-wide block
    // of 10 and 20 sums to 60 and gives 15.
    const size_t right = width > 1 ? static_cast<size_t>(channels) : 0;
    const size_t down = height > 1 ? rowBytes : 0;
    uint8_t* to = out.data();
    for (int y = 0; y < outHeight; ++y) {
        const uint8_t* row = src + static_cast<size_t>(height > 1 ? 2 * y : y) * rowBytes;
        for (int x = 0; x < outWidth; ++x) {
            const uint8_t* p = row + static_cast<size_t>(width > 1 ? 2 * x : x) * channels;
            for (int c = 0; c < channels; ++c) {
                const int sum = p[c] + p[c + right] + p[c + down] + p[c + down + right];
                *to++ = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
}

std::vector<MipLevel> MipChain(const uint8_t* src, int width, int height, int channels) {
    std::vector<MipLevel> levels;
    const uint8_t* above = src;
    // A 1×1 picture yields no levels; 2048×1024 yields 11.
    while (width > 1 || height > 1) {
        MipLevel& next = levels.emplace_back();
        HalvePicture(above, width, height, channels, next.pixels, next.width, next.height);
        width = next.width;
        height = next.height;
        // Stays valid when `levels` grows, because moving a MipLevel keeps its pixel buffer in
        // place.
        above = next.pixels.data();
    }
    return levels;
}

}  // namespace tf
