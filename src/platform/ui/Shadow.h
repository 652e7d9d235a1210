// A copy of the object's image or text drawn behind it, offset by `effectDistance` canvas units.
#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Shadow : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{4, -4};
    // The copy fades with the graphic it shadows.
    bool useGraphicAlpha = true;
    void Reflect(FieldReader& f) override;
    // Offsets of the copies, in canvas units.
    virtual void Offsets(std::vector<Vector2>& out) const;
};

}  // namespace tf
