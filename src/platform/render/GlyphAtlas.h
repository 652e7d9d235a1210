// A font baked once into a single-channel picture, and the layout of text on it: lines of glyph
// quads measured in font-size units (a size-1 font), so world labels and interface text scale the
// same layout. It needs no GL: the interface measures texts with it, the GL backend uploads it.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/math/Math.h"
#include "platform/render/MipChain.h"

namespace tf {

struct GlyphQuad {
    Vector2 min, max;      // y up, in font-size units
    Vector2 uvMin, uvMax;  // texture coordinates, v down the picture
};

// Where a block of text sits in its box, which is centred on the origin and `halfSize` wide and
// high each way (font-size units). Every line is aligned on its own: a left-aligned line starts at
// the box's left edge, a right-aligned one ends at its right edge. A zero box centres on the origin.
struct TextPlacement {
    enum class Horizontal { Left, Center, Right };
    enum class Vertical { Upper, Middle, Lower };
    Horizontal horizontal = Horizontal::Center;
    Vertical vertical = Vertical::Middle;
    Vector2 halfSize{0, 0};
    // Drawn in capitals, whatever the case of the text itself.
    bool upperCase = false;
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

    // Lays `utf8` out in the box of `place`; with the default placement the block's width spans
    // [-w/2, w/2] and its capital letters sit centred on y = 0. Lines break at '\n'; characters the
    // atlas lacks show as '?'. Returns the widest line's width.
    float Layout(std::string_view utf8, std::vector<GlyphQuad>& out, const TextPlacement& place = {}) const;
    // Width of the widest line and the block height (first capital's top to the last baseline),
    // without producing quads.
    void Measure(std::string_view utf8, float& width, float& height, bool upperCase = false) const;

    const std::vector<uint8_t>& Pixels() const { return pixels; }
    int Width() const { return width; }
    int Height() const { return height; }
    // The picture's smaller copies for its texture, made on first call (safe from any thread) and
    // kept: a window's start makes them on the baking thread, off the way to the first frame;
    // headless runs, which only measure, never make them.
    const std::vector<MipLevel>& Mips() const;

    static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // One atlas of each weight for the whole process, baked on first use, for measuring texts
    // (headless too) and for drawing them. Not loaded when the font is missing: texts measure 0,
    // and `error`, when given, says why. A call while the atlas is being baked waits for it.
    static const GlyphAtlas& Shared(bool bold, std::string* error = nullptr);
    // Bakes both shared atlases on a thread of its own, so that a window can be opened meanwhile;
    // the caller joins the thread (Shared itself never needs it to have finished).
    static std::thread BakeSharedAhead();

private:
    struct Range;
    const void* Find(uint32_t codepoint) const;  // the baked glyph, or null
    float Advance(uint32_t codepoint) const;
    float LineWidth(std::string_view line, bool upperCase) const;

    std::vector<uint8_t> pixels;
    int width = 0, height = 0;
    float bakeSize = 48;                                           // pixel height the font was baked at
    float ascent = 0, descent = 0, lineGap = 0, capHeight = 0.7f;  // in font-size units
    std::vector<Range> ranges;
    mutable std::once_flag mipsMade;
    mutable std::vector<MipLevel> mips;
};

// Decodes one code point from `s` at `i` and moves `i` past it; bad bytes give U+FFFD.
uint32_t NextCodepoint(std::string_view s, size_t& i);
// The capital of a Latin-1 small letter; every other code point as it is.
uint32_t UpperCaseOf(uint32_t codepoint);

}  // namespace tf
