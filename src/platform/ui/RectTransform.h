// An interface rectangle placed by anchored position in its parent rectangle; the top rectangle of
// a canvas is the canvas itself, which scales the 1080×1920 reference uniformly to fit the screen
// (the longer side grows, so anchors follow the real edges).
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class RectTransform : public Component {
public:
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};
    Vector2 anchor{0.5f, 0.5f};  // point of the parent rectangle the position is measured from
    Vector2 pivot{0.5f, 0.5f};

    void Reflect(FieldReader& f) override;
    // Rectangle in reference-canvas units (origin bottom-left of the canvas): min corner and size,
    // with the local scale of this rectangle and of every rectangle above it applied, each about
    // its own pivot — a popping panel grows with everything in it, and at scale 0 it is nothing.
    void CanvasRect(Vector2& min, Vector2& size) const;
    // The product of the local scales from the canvas down to this rectangle.
    Vector2 CanvasScale() const;
    // The rectangle's own size: `sizeDelta`, except at the top of a canvas, which is the canvas.
    Vector2 Size() const;
};

}  // namespace tf
