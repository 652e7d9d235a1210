/*
 * Finds a picture's nine-slice border by walking the chunks of its PNG file, without decoding any
 * pixels. ReadSpriteBorder takes the size from IHDR and checks the border text against it;
 * Sprite::Border calls it on first use and keeps the result.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

namespace tf {

namespace {
// Widening each byte before the shift keeps the arithmetic unsigned; bytes 0, 0, 1, 0 give 256.
uint32_t BigEndian(const unsigned char* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}
}  // namespace

bool ReadSpriteBorder(const std::string& path, Vector4& border) {
    border = {0, 0, 0, 0};
    std::ifstream in(path, std::ios::binary);
    unsigned char sig[8];
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!in.read(reinterpret_cast<char*>(sig), 8) || !std::equal(sig, sig + 8, kPng)) return false;
    int width = 0, height = 0;
    // Chunks up to the first picture data: text chunks that matter are written before it.
    for (unsigned char head[8]; in.read(reinterpret_cast<char*>(head), 8);) {
        const uint32_t length = BigEndian(head);
        const std::string type(reinterpret_cast<char*>(head + 4), 4);
        // The length is checked before the buffer is allocated: a chunk over 1 MiB (1,048,576
        // bytes) ends the search.
        if (type == "IDAT" || type == "IEND" || length > (1u << 20)) return false;
        std::string data(length, '\0');
        if (!in.read(data.data(), length)) return false;
        in.ignore(4);  // CRC
        if (type == "IHDR" && length >= 8) {
            width = static_cast<int>(BigEndian(reinterpret_cast<const unsigned char*>(data.data())));
            height = static_cast<int>(BigEndian(reinterpret_cast<const unsigned char*>(data.data() + 4)));
            continue;
        }
        if (type != "tEXt") continue;
        const size_t nul = data.find('\0');
        if (nul == std::string::npos || data.substr(0, nul) != Sprite::kBorderKey) continue;
        std::istringstream values(data.substr(nul + 1));
        float l = -1, b = -1, r = -1, t = -1;
        values >> l >> b >> r >> t;
        // Opposite borders may meet but not overlap: in a picture 64 wide, left 32 and right 32
        // pass, 40 and 40 do not. Fewer than four numbers also fail.
        if (values.fail() || l < 0 || b < 0 || r < 0 || t < 0 || l + r > static_cast<float>(width) ||
            b + t > static_cast<float>(height))
            return false;
        border = {l, b, r, t};
        return true;
    }
    return false;
}

const Vector4& Sprite::Border() const {
    if (!borderRead) {
        // Set before the read, so a picture without a border is not opened again on every call.
        borderRead = true;
        ReadSpriteBorder(path, border);
    }
    return border;
}

}  // namespace tf
