// An aligned text in its rectangle, drawn from the DejaVu Sans glyph atlas.
#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/scene/Component.h"

namespace tf {

// Where a text sits in its rectangle ("alignment": 0 to 8 in this order); every line is aligned on
// its own.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The weight of a text ("fontStyle": 0 regular, 1 bold); both come from the DejaVu Sans family.
enum class FontStyle { Normal, Bold };

class Text : public Component {
public:
    std::string text;
    Color color = Color::White();
    float fontSize = 48;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    FontStyle fontStyle = FontStyle::Bold;
    // Shown in capitals whatever the case of `text`: a lower-case text laid over its capitals
    // covers them letter for letter.
    bool upperCase = false;

    void Reflect(FieldReader& f) override;
    // Listed with the scene's render registry while switched on, so drawing never searches the scene.
    void OnEnable() override;
    void OnDisable() override;
    // The placement of the text in a rectangle `boxSize` across, both in font-size units.
    TextPlacement Placement(const Vector2& boxSize) const;
    // Width of the widest line at this font size, in the rectangle's own units (0 without a font).
    float PreferredWidth() const;
};

}  // namespace tf
