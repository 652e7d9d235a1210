// A theme's light and water: when its scenery is created it tints the sky (the main camera's
// background, which the distance fog fades into) and the sea. Nothing is restored when the
// scenery goes; the next theme sets its own.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class ThemeSky : public Component {
public:
    Color skyColor{0.35f, 0.7f, 0.95f, 1};
    Color waterColor{0.16f, 0.71f, 0.96f, 1};

    const char* TypeName() const override { return "ThemeSky"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
};

}  // namespace tf
