// Turns a coin about the world's up axis and lets it bob a little, so it catches the eye on the floor.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class CoinSpin : public Component {
public:
    float degreesPerSecond = 180;
    float bobHeight = 0.06f;
    float bobSpeed = 3;

    const char* TypeName() const override { return "CoinSpin"; }
    void Reflect(FieldReader& f) override;
    void Start() override;
    void Update() override;

private:
    float angle = 0;
    float phase = 0;
    Vector3 restPosition{0, 0, 0};
};

}  // namespace tf
