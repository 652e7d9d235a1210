// Text alignment in a rectangle: each line on its own to the left edge, the centre or the right
// edge, the block to the top, middle or bottom; capitals shown for a lower-case text; the nine-slice
// border a picture carries in its own PNG.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/render/GlyphAtlas.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Text.h"

namespace tf {
namespace {

struct Box {
    Vector2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
};

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.IsLoaded()) << "the bold DejaVu font is part of the build's packages"; }
    // Bounds of each line's glyphs, laid out in a box of `size` font units.
    std::vector<Box> Lines(const std::string& text, TextAnchor anchor, Vector2 size, bool upper = false) {
        Text t;
        t.alignment = anchor;
        t.upperCase = upper;
        std::vector<GlyphQuad> quads;
        font.Layout(text, quads, t.Placement(size));
        std::vector<Box> lines;
        for (size_t i = 0; i < quads.size(); ++i) {
            const GlyphQuad& q = quads[i];
            if (i == 0 || q.max.y < quads[i - 1].max.y - 0.5f) lines.emplace_back();  // a line lower down
            lines.back().lo = glm::min(lines.back().lo, q.min);
            lines.back().hi = glm::max(lines.back().hi, q.max);
        }
        return lines;
    }
    const GlyphAtlas& font = GlyphAtlas::Shared(true);
};

TEST_F(TextLayoutTest, EachLineMeetsTheEdgeOrCentreItIsAlignedTo) {
    const Vector2 box{10, 4};  // half: 5 across, 2 up and down
    struct Row {
        TextAnchor anchor;
        int horizontal;  // -1 left edge, 0 centre, 1 right edge
        int vertical;    // 1 top, 0 middle, -1 bottom
    };
    const Row rows[] = {{TextAnchor::UpperLeft, -1, 1},   {TextAnchor::UpperCenter, 0, 1},
                        {TextAnchor::UpperRight, 1, 1},   {TextAnchor::MiddleLeft, -1, 0},
                        {TextAnchor::MiddleCenter, 0, 0}, {TextAnchor::MiddleRight, 1, 0},
                        {TextAnchor::LowerLeft, -1, -1},  {TextAnchor::LowerCenter, 0, -1},
                        {TextAnchor::LowerRight, 1, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.anchor));
        const std::vector<Box> lines = Lines("HELLO\nHI", r.anchor, box);
        ASSERT_EQ(lines.size(), 2u);
        for (const Box& l : lines) {
            // Capitals start a hair right of the pen and end a hair left of the advance.
            if (r.horizontal < 0) { EXPECT_NEAR(l.lo.x, -5, 0.12f); }
            if (r.horizontal > 0) { EXPECT_NEAR(l.hi.x, 5, 0.12f); }
            if (r.horizontal == 0) { EXPECT_NEAR(l.lo.x, -l.hi.x, 0.08f); }
        }
        // A short line starts further in than a long one, unless both meet the left edge.
        if (r.horizontal < 0) { EXPECT_NEAR(lines[0].lo.x, lines[1].lo.x, 1e-4f); }
        if (r.horizontal > 0) { EXPECT_GT(lines[1].lo.x, lines[0].lo.x + 1); }
        const float top = lines[0].hi.y, bottom = lines[1].lo.y;  // capitals: no descenders
        if (r.vertical > 0) { EXPECT_NEAR(top, 2, 0.04f); }  // a glyph quad keeps a pixel of padding
        if (r.vertical == 0) { EXPECT_NEAR(top, -bottom, 0.05f); }
        // The last line sits on the bottom with room for descenders below its baseline.
        if (r.vertical < 0) {
            EXPECT_GT(bottom, -2 + 0.15f);
            EXPECT_LT(bottom, -2 + 0.3f);
        }
    }
}

TEST_F(TextLayoutTest, LowerCaseShownInCapitalsLiesExactlyOnTheCapitals) {
    const auto quads = [&](const std::string& text, bool upper) {
        TextPlacement p;
        p.horizontal = TextPlacement::Horizontal::Left;
        p.halfSize = {4, 1};
        p.upperCase = upper;
        std::vector<GlyphQuad> out;
        font.Layout(text, out, p);
        return out;
    };
    const auto caps = quads("CAT\xC3\x89", false);  // CATÉ
    const auto shown = quads("cat\xC3\xA9", true);  // catÉ
    ASSERT_EQ(caps.size(), 4u);
    ASSERT_EQ(shown.size(), 4u);
    for (size_t i = 0; i < caps.size(); ++i) {
        EXPECT_EQ(shown[i].min, caps[i].min) << i;
        EXPECT_EQ(shown[i].uvMin, caps[i].uvMin) << i;
    }
    // Without the option the small letters are narrower, so they drift off their capitals.
    const auto small = quads("cat", false);
    EXPECT_LT(small[2].min.x, caps[2].min.x - 0.1f);
    float w = 0, h = 0, wc = 0;
    font.Measure("cat", w, h, true);
    font.Measure("CAT", wc, h);
    EXPECT_FLOAT_EQ(w, wc);
}

TEST_F(TextLayoutTest, PreferredWidthIsTheWidestLineAtTheFontSize) {
    Text t;
    t.fontSize = 90;
    t.text = "CAT\nC";
    float w = 0, h = 0;
    font.Measure("CAT", w, h);
    EXPECT_NEAR(t.PreferredWidth(), 90 * w, 1e-3f);
    t.text = "";
    EXPECT_EQ(t.PreferredWidth(), 0);
}

// A PNG head (signature, header, text chunks) is all the border reader looks at.
class SpriteBorderTest : public ::testing::Test {
protected:
    std::string Write(int w, int h, const std::vector<std::pair<std::string, std::string>>& texts) {
        auto be = [](uint32_t v) {
            return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                               static_cast<char>(v)};
        };
        auto chunk = [&](const std::string& type, const std::string& data) {
            return be(static_cast<uint32_t>(data.size())) + type + data + be(0);
        };
        std::string png = "\x89PNG\r\n\x1a\n";
        png += chunk("IHDR", be(w) + be(h) + std::string("\x08\x06\x00\x00\x00", 5));
        for (const auto& [key, value] : texts) png += chunk("tEXt", key + std::string(1, '\0') + value);
        png += chunk("IDAT", "x") + chunk("IEND", "");
        const std::string path = ::testing::TempDir() + "border-" + std::to_string(++files) + ".png";
        std::ofstream(path, std::ios::binary) << png;
        return path;
    }
    int files = 0;
};

TEST_F(SpriteBorderTest, ReadsTheBorderItsToolWroteAndNothingMalformed) {
    struct Row {
        const char* what;
        int w, h;
        std::vector<std::pair<std::string, std::string>> texts;
        Vector4 border;
    };
    const Row rows[] = {
        {"a border", 96, 112, {{"Software", "x"}, {"nine-slice", "34 48 34 30"}}, {34, 48, 34, 30}},
        {"no border", 96, 96, {{"Software", "x"}}, {0, 0, 0, 0}},
        {"too few numbers", 96, 96, {{"nine-slice", "34 34 34"}}, {0, 0, 0, 0}},
        {"a negative side", 96, 96, {{"nine-slice", "34 -1 34 34"}}, {0, 0, 0, 0}},
        {"wider than the picture", 64, 96, {{"nine-slice", "40 10 40 10"}}, {0, 0, 0, 0}},
        {"taller than the picture", 96, 64, {{"nine-slice", "10 40 10 40"}}, {0, 0, 0, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Vector4 border{-1, -1, -1, -1};
        EXPECT_EQ(ReadSpriteBorder(Write(r.w, r.h, r.texts), border), r.border != Vector4(0));
        EXPECT_EQ(border, r.border);
    }
    Vector4 border{1, 1, 1, 1};
    EXPECT_FALSE(ReadSpriteBorder(::testing::TempDir() + "no-such-picture.png", border));
    EXPECT_EQ(border, Vector4(0));
    const std::string notPng = ::testing::TempDir() + "not-a-picture.png";
    std::ofstream(notPng) << "nine-slice 1 1 1 1";
    EXPECT_FALSE(ReadSpriteBorder(notPng, border));
}

TEST_F(SpriteBorderTest, TheInterfacePicturesCarryTheirBorders) {
    for (const char* name : {"ui-panel", "ui-button", "ui-pill"}) {
        SCOPED_TRACE(name);
        Sprite s;
        s.path = std::string(TILEFALL_CONTENT_DIR) + "/sprites/" + name + ".png";
        EXPECT_GT(s.Border().x, 0);
        EXPECT_GT(s.Border().w, 0);
    }
}

}  // namespace
}  // namespace tf
