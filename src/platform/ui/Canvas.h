// The root of a widget tree; canvases are drawn, and hit by touches, in their sort order.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Canvas : public Component {
public:
    Vector2 referenceSize{1080, 1920};
    int32_t sortOrder = 0;
    void Reflect(FieldReader& f) override;
    // Listed with the scene's render registry while switched on, so drawing never searches the scene.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace tf
