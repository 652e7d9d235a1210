// The CPU-made texture levels: sizes as GL sizes them, each pixel the rounded mean of its 2×2
// block, odd edges and one-pixel-thick sides handled without reading past the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render/MipChain.h"

namespace tf {
namespace {

TEST(MipChainTest, EachPixelIsTheRoundedMeanOfItsBlock) {
    struct Case {
        const char* name;
        int width, height, channels;
        std::vector<uint8_t> src;
        int outWidth, outHeight;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        {"2x2 to one pixel, rounded half up", 2, 2, 1, {0, 1, 1, 0}, 1, 1, {1}},
        {"4x2 grey", 4, 2, 1, {0, 4, 8, 8, 4, 0, 8, 8}, 2, 1, {2, 8}},
        {"channels stay apart", 2, 2, 2, {255, 0, 255, 0, 0, 100, 0, 100}, 1, 1, {128, 50}},
        {"an odd last column is left out", 3, 2, 1, {10, 20, 250, 30, 40, 250}, 1, 1, {25}},
        {"an odd last row is left out", 2, 3, 1, {10, 20, 30, 40, 250, 250}, 1, 1, {25}},
        {"a row one pixel high halves along its length", 4, 1, 1, {0, 100, 200, 255}, 2, 1, {50, 228}},
        {"a column one pixel wide halves down", 1, 4, 1, {0, 100, 200, 255}, 1, 2, {50, 228}},
        {"one pixel stays itself", 1, 1, 4, {1, 2, 3, 4}, 1, 1, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        int w = 0, h = 0;
        HalvePicture(c.src.data(), c.width, c.height, c.channels, out, w, h);
        EXPECT_EQ(w, c.outWidth) << c.name;
        EXPECT_EQ(h, c.outHeight) << c.name;
        EXPECT_EQ(out, c.out) << c.name;
    }
}

TEST(MipChainTest, TheGlyphAtlasChainEndsAtOnePixelWithGlsLevelSizes) {
    int w = 2048, h = 1024, levels = 0;
    std::vector<uint8_t> a(static_cast<size_t>(w) * h, 200), b;
    a[0] = 0;  // one dark pixel fades into the levels below, never darker than the mean
    while (w > 1 || h > 1) {
        const int expectW = w > 1 ? w / 2 : 1, expectH = h > 1 ? h / 2 : 1;
        HalvePicture(a.data(), w, h, 1, b, w, h);
        ASSERT_EQ(w, expectW);
        ASSERT_EQ(h, expectH);
        ASSERT_EQ(b.size(), static_cast<size_t>(w) * h);
        a.swap(b);
        ++levels;
    }
    EXPECT_EQ(levels, 11);  // 2048 → 1 in eleven halvings; the height reaches 1 first and stays
    EXPECT_GE(a[0], 199);
    EXPECT_LE(a[0], 200);
}

// The whole chain made at once (as a glyph atlas makes its own ahead of the window) is the same
// levels, in order, as halving one level at a time.
TEST(MipChainTest, TheChainIsEachLevelHalvedFromTheOneAbove) {
    const int w = 5, h = 3;
    std::vector<uint8_t> src(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 37 % 251);
    const std::vector<MipLevel> chain = MipChain(src.data(), w, h, 4);
    ASSERT_EQ(chain.size(), 2u);  // 5x3 → 2x1 → 1x1
    std::vector<uint8_t> one, two;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    HalvePicture(src.data(), w, h, 4, one, w1, h1);
    HalvePicture(one.data(), w1, h1, 4, two, w2, h2);
    EXPECT_EQ(chain[0].width, 2);
    EXPECT_EQ(chain[0].height, 1);
    EXPECT_EQ(chain[0].pixels, one);
    EXPECT_EQ(chain[1].width, 1);
    EXPECT_EQ(chain[1].height, 1);
    EXPECT_EQ(chain[1].pixels, two);
    EXPECT_TRUE(MipChain(src.data(), 1, 1, 4).empty()) << "a single pixel has no smaller copies";
}

}  // namespace
}  // namespace tf
