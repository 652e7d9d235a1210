/*
 * Loads a text's settings, turns them into placement and width for drawing, and keeps the render
 * registry's list in step with enabling and disabling.
 */
#include "platform/ui/Text.h"

#include "platform/assets/FieldReader.h"
#include "platform/render/RenderRegistry.h"

namespace tf {

void Text::Reflect(FieldReader& f) {
    f.Field("text", text);
    f.Field("color", color);
    f.Field("fontSize", fontSize);
    f.Enum("alignment", alignment, 9);
    f.Enum("fontStyle", fontStyle, 2);
    f.Field("upperCase", upperCase);
}

TextPlacement Text::Placement(const Vector2& boxSize) const {
    TextPlacement p;
    // Relies on TextAnchor running row by row, three to a row: MiddleRight is 5, so 5 % 3 gives
    // column 2 and 5 / 3 gives row 1.
    const int a = static_cast<int>(alignment);
    p.horizontal = static_cast<TextPlacement::Horizontal>(a % 3);
    p.vertical = static_cast<TextPlacement::Vertical>(a / 3);
    p.halfSize = boxSize * 0.5f;
    p.upperCase = upperCase;
    return p;
}

float Text::PreferredWidth() const {
    float w = 0, h = 0;
    GlyphAtlas::Shared(fontStyle == FontStyle::Bold).Measure(text, w, h, upperCase);
    return w * fontSize;
}

void Text::OnEnable() { GetScene().System<RenderRegistry>().texts.Add(this); }

void Text::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Of(GetScene())) registry->texts.Remove(this);
}

}  // namespace tf
