// Makes a result-screen button pulse, either from its resting scale or by first growing it from
// nothing, so that the offer on screen draws the eye.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class ButtonScaler : public Component {
public:
    Vector3 StartScale{1, 1, 1};
    Vector3 MaxScale{1.1f, 1.1f, 1.1f};
    int32_t Easing = 0;  // ease code (0 = the tweening default)
    float time = 0.5f;

    const char* TypeName() const override { return "ButtonScaler"; }
    void Reflect(FieldReader& f) override;

    // Endless back-and-forth pulse from StartScale to MaxScale.
    void StartScaling();
    // Grows from zero to MaxScale, then pulses between MaxScale and StartScale.
    void StartScalingFromZero();
};

}  // namespace tf
