/*
 * Rasterises a TrueType font into one bitmap and turns text into textured quads over it. Load
 * fills the glyph ranges and metrics; Find maps a code point to its glyph, and Advance, LineWidth,
 * Measure and Layout all rest on that lookup, so measured and laid-out widths agree. NextCodepoint
 * and UpperCaseOf feed them the same characters. Pen positions are in baked pixels and are divided
 * by bakeSize on the way out. Load has to come before the first Mips call, which makes its copies
 * only once.
 */
#include "platform/render/GlyphAtlas.h"

#include <stb/stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

namespace tf {

// `chars[k]` is the glyph of code point `first + k`, so a range has no gaps.
struct GlyphAtlas::Range {
    uint32_t first = 0;
    std::vector<stbtt_packedchar> chars;
};

namespace {
constexpr int kAtlasWidth = 2048, kAtlasHeight = 1024;
// Printable ASCII, Latin-1, and the dashes, ellipsis and minus a task text may carry.
constexpr uint32_t kRanges[][2] = {{32, 95}, {160, 96}, {0x2013, 2}, {0x2026, 1}, {0x2212, 1}};
}  // namespace

// Constructor and destructor are defined here because the vector of Range needs the complete type.
GlyphAtlas::GlyphAtlas() = default;
GlyphAtlas::~GlyphAtlas() = default;

// Needs `i < s.size()`, as the first byte is read unchecked; at least one byte is consumed, so
// loops over a text end.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The lead byte keeps 5, 4 or 3 payload bits for 1, 2 or 3 extra bytes: C3 A9 gives 3, then 3
    // << 6 | 0x29 = 0xE9.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed, so the next call decodes it as a
        // character of its own.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

uint32_t UpperCaseOf(uint32_t cp) {
    if (cp >= 'a' && cp <= 'z') return cp - 32;
    // Stops at 0xFE because the capital of 0xFF lies outside Latin-1.
    if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;  // à..þ, not the division sign
    return cp;
}

const GlyphAtlas& GlyphAtlas::Shared(bool bold, std::string* error) {
    static GlyphAtlas atlases[2];
    static std::string errors[2];
    static std::once_flag baked[2];
    const int k = bold ? 1 : 0;
    // A failed Load also counts as done: it is not tried again, and its message stays in `errors`
    // for later callers.
    std::call_once(baked[k], [k] { atlases[k].Load(k ? kDefaultFont : kRegularFont, errors[k]); });
    if (error) *error = errors[k];
    return atlases[k];
}

std::thread GlyphAtlas::BakeSharedAhead() {
    return std::thread([] {
        Shared(true).Mips();
        Shared(false).Mips();
    });
}

const std::vector<MipLevel>& GlyphAtlas::Mips() const {
    // The flag is spent even when there are no pixels, leaving the list empty for good.
    std::call_once(mipsMade, [this] {
        if (!pixels.empty()) mips = MipChain(pixels.data(), width, height, 1);
    });
    return mips;
}

// Works on locals and changes the members only after the last failure exit, so a failed call
// leaves the atlas as it was.
bool GlyphAtlas::Load(const std::string& fontFile, std::string& error) {
    std::ifstream in(fontFile, std::ios::binary);
    if (!in) {
        error = "cannot read the font " + fontFile;
        return false;
    }
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (font.empty() || !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        error = fontFile + " is not a TrueType font";
        return false;
    }

    std::vector<uint8_t> bitmap(static_cast<size_t>(kAtlasWidth) * kAtlasHeight);
    // Sized up front: stb writes through pointers into each `chars`, which must not move until
    // packing ends.
    std::vector<Range> baked(std::size(kRanges));
    std::vector<stbtt_pack_range> packRanges(std::size(kRanges));
    for (size_t r = 0; r < std::size(kRanges); ++r) {
        baked[r].first = kRanges[r][0];
        baked[r].chars.resize(kRanges[r][1]);
        packRanges[r] = {};
        packRanges[r].font_size = bakeSize;
        packRanges[r].first_unicode_codepoint_in_range = static_cast<int>(kRanges[r][0]);
        packRanges[r].num_chars = static_cast<int>(kRanges[r][1]);
        packRanges[r].chardata_for_range = baked[r].chars.data();
    }
    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows; the 2 pixels of padding keep filtered sampling from
    // picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&pack, bitmap.data(), kAtlasWidth, kAtlasHeight, 0, 2, nullptr)) {
        error = "cannot start packing glyphs";
        return false;
    }
    // Oversampling keeps small interface text crisp when the atlas is scaled down.
    stbtt_PackSetOversampling(&pack, 2, 2);
    int packed = stbtt_PackFontRanges(&pack, font.data(), 0, packRanges.data(), static_cast<int>(packRanges.size()));
    stbtt_PackEnd(&pack);
    if (!packed) {
        error = "the glyphs of " + fontFile + " do not fit the atlas";
        return false;
    }

    // Maps ascent minus descent to bakeSize pixels: with ascent 1900 and descent -500, scale is 48
    // / 2400 = 0.02 and `ascent` becomes 38 / 48, about 0.79.
    float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    // Font-size units: ascent minus descent is one unit, as the baked pixel height is.
    ascent = a * scale / bakeSize;
    descent = d * scale / bakeSize;
    lineGap = g * scale / bakeSize;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // A font without an 'H' outline keeps the previous capHeight, 0.7 by default.
    if (stbtt_GetCodepointBox(&info, 'H', &x0, &y0, &x1, &y1)) capHeight = y1 * scale / bakeSize;

    pixels = std::move(bitmap);
    width = kAtlasWidth;
    height = kAtlasHeight;
    ranges = std::move(baked);
    return true;
}

// Callers cast the result back to stbtt_packedchar. 'A' (65) is entry 33 of the range starting at
// 32.
const void* GlyphAtlas::Find(uint32_t codepoint) const {
    for (const Range& r : ranges)
        if (codepoint >= r.first && codepoint < r.first + r.chars.size()) return &r.chars[codepoint - r.first];
    return nullptr;
}

// Falls back to '?' just as Layout does, or the alignment would be off for missing characters; 0
// when nothing is baked.
float GlyphAtlas::Advance(uint32_t codepoint) const {
    const auto* c = static_cast<const stbtt_packedchar*>(Find(codepoint));
    if (!c) c = static_cast<const stbtt_packedchar*>(Find('?'));
    return c ? c->xadvance / bakeSize : 0.0f;
}

float GlyphAtlas::LineWidth(std::string_view line, bool upperCase) const {
    float w = 0;
    for (size_t k = 0; k < line.size();) {
        const uint32_t cp = NextCodepoint(line, k);
        w += Advance(upperCase ? UpperCaseOf(cp) : cp);
    }
    return w;
}

void GlyphAtlas::Measure(std::string_view utf8, float& w, float& h, bool upperCase) const {
    w = 0;
    int lines = 0;
    // `<=` makes an empty text one line and gives a trailing '\n' an empty line after it.
    for (size_t i = 0; i <= utf8.size(); ++lines) {
        size_t end = utf8.find('\n', i);
        if (end == std::string_view::npos) end = utf8.size();
        w = std::max(w, LineWidth(utf8.substr(i, end - i), upperCase));
        i = end + 1;
    }
    const float lineStep = ascent - descent + lineGap;
    h = capHeight + static_cast<float>(lines - 1) * lineStep;
}

float GlyphAtlas::Layout(std::string_view utf8, std::vector<GlyphQuad>& out, const TextPlacement& place) const {
    // `out` is only appended to, so quads of several texts can share one list.
    if (!IsLoaded()) return 0;
    float blockWidth = 0, blockHeight = 0;
    Measure(utf8, blockWidth, blockHeight, place.upperCase);
    const float lineStep = ascent - descent + lineGap;
    // The first baseline: the block from the first capital's top to the last baseline is centred
    // on zero, or its top meets the box's top, or its last line's descenders meet the box's bottom.
    float baseline = blockHeight * 0.5f - capHeight;
    if (place.vertical == TextPlacement::Vertical::Upper) baseline = place.halfSize.y - capHeight;
    // `descent` is negative, so subtracting it raises the last baseline; the bracket adds the line
    // steps from there up to the first.
    if (place.vertical == TextPlacement::Vertical::Lower)
        baseline = -place.halfSize.y - descent + (blockHeight - capHeight);
    size_t i = 0;
    while (i <= utf8.size()) {
        size_t end = utf8.find('\n', i);
        if (end == std::string_view::npos) end = utf8.size();
        std::string_view line = utf8.substr(i, end - i);
        const float lineWidth = LineWidth(line, place.upperCase);
        float left = -lineWidth * 0.5f;
        if (place.horizontal == TextPlacement::Horizontal::Left) left = -place.halfSize.x;
        if (place.horizontal == TextPlacement::Horizontal::Right) left = place.halfSize.x - lineWidth;
        // stb's pen works in baked pixels with y down; convert each quad to font-size units, y up.
        float penX = left * bakeSize, penY = 0;
        for (size_t k = 0; k < line.size();) {
            uint32_t cp = NextCodepoint(line, k);
            if (place.upperCase) cp = UpperCaseOf(cp);
            // Substituted before the range search below, so that glyph and index belong to the
            // same code point.
            if (!Find(cp)) cp = '?';
            const auto* chars = static_cast<const stbtt_packedchar*>(Find(cp));
            if (!chars) continue;
            // stb wants the range's array and an index, not the glyph itself. Find has just
            // succeeded with the same test, so a range is found.
            const Range* range = nullptr;
            for (const Range& r : ranges)
                if (cp >= r.first && cp < r.first + r.chars.size()) range = &r;
            stbtt_aligned_quad q;
            stbtt_GetPackedQuad(range->chars.data(), width, height, static_cast<int>(cp - range->first), &penX, &penY,
                                &q, 0);
            // The pen has already moved past the space, so only the quad is skipped.
            if (q.x1 <= q.x0 || q.y1 <= q.y0) continue;  // a space
            GlyphQuad g;
            // With y down, y1 is the lower edge and becomes the minimum: y0 = -36, y1 = 0 on
            // baseline -0.35 spans -0.35 to 0.4.
            g.min = {q.x0 / bakeSize, baseline - q.y1 / bakeSize};
            g.max = {q.x1 / bakeSize, baseline - q.y0 / bakeSize};
            g.uvMin = {q.s0, q.t0};
            g.uvMax = {q.s1, q.t1};
            out.push_back(g);
        }
        baseline -= lineStep;
        if (end == utf8.size()) break;
        i = end + 1;
    }
    return blockWidth;
}

}  // namespace tf
