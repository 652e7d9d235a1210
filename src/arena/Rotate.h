// Constant spin of the win decoration behind the winner.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Rotate : public Component {
public:
    float speed = 1;
    Vector3 eulerAngles{0, 90, 0};  // degrees per second at speed 1, about the object's own axes
    const char* TypeName() const override { return "Rotate"; }
    void Reflect(FieldReader& f) override;
    void Update() override;
};

}  // namespace tf
