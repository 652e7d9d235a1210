// A picture or a flat colour filling its rectangle, plain or nine-slice; by default it catches the
// touches that land on it.
#pragma once

#include "platform/math/Math.h"
#include "platform/render/Sprite.h"
#include "platform/scene/Component.h"

namespace tf {

class Image : public Component {
public:
    enum class Type { Simple, Sliced };
    Sprite* sprite = nullptr;
    Color color = Color::White();
    bool raycastTarget = true;
    // Sliced ("imageType": 1): the sprite's corners keep their size and only its middle stretches (rounded panels).
    Type type = Type::Simple;
    // Sprite pixels per canvas unit of the corners: 2 draws the corners at half their pixel size.
    float pixelsPerUnitMultiplier = 1;
    void Reflect(FieldReader& f) override;
    // Listed with the scene's render registry while switched on, so drawing never searches the scene.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tf
