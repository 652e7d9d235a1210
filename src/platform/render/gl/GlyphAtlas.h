// A font baked once into a single-channel picture, and the layout of text on it: centred lines
// of glyph quads measured in font-size units (a size-1 font), so world labels and interface text
// scale the same layout.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Math.h"

namespace tf {

struct GlyphQuad {
    Vector2 min, max;      // y up, in font-size units
    Vector2 uvMin, uvMax;  // texture coordinates, v down the picture
};

class GlyphAtlas {
public:
    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // Bakes printable ASCII and Latin-1 (plus a few signs) from a TrueType file.
    bool Load(const std::string& fontFile, std::string& error);
    bool IsLoaded() const { return !pixels.empty(); }

    // Lays `utf8` out centred on the origin: the block's width spans [-w/2, w/2] and its capital
    // letters sit centred on y = 0. Lines break at '\n'; characters the atlas lacks show as '?'.
    // Returns the widest line's width.
    float Layout(std::string_view utf8, std::vector<GlyphQuad>& out) const;
    // Width of each line and the block height, without producing quads.
    void Measure(std::string_view utf8, float& width, float& height) const;

    const std::vector<uint8_t>& Pixels() const { return pixels; }
    int Width() const { return width; }
    int Height() const { return height; }

    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

private:
    struct Range;
    const void* Find(uint32_t codepoint) const;  // the baked glyph, or null
    float Advance(uint32_t codepoint) const;

    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    float bakeSize = 48;                                           // pixel height the font was baked at
    float ascent = 0, descent = 0, lineGap = 0, capHeight = 0.7f;  // in font-size units
    std::vector<Range> ranges;
};

// Decodes one code point from `s` at `i` and moves `i` past it; bad bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);

}  // namespace tf
