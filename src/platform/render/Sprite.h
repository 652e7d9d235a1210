// A picture asset: a PNG under content/sprites, known by its file name without extension. A picture
// meant to be drawn nine-sliced carries its border in the PNG itself (a text chunk "nine-slice"
// holding "left bottom right top" in pixels), so the border travels with the picture its tool drew.
#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Object.h"

namespace tf {

class Sprite : public Object {
public:
    std::string path;
    int width = 0;
    int height = 0;

    // Left, bottom, right and top border in pixels; zero for a picture without one.
    const Vector4& Border() const;

    static constexpr const char* kBorderKey = "nine-slice";

private:
    mutable Vector4 border{0, 0, 0, 0};
    mutable bool borderRead = false;
};

// Reads the nine-slice border from the PNG file at `path`. False, with `border` zero, when the file
// is unreadable, no PNG, or holds no well-formed border that fits the picture.
bool ReadSpriteBorder(const std::string& path, Vector4& border);

}  // namespace tf
