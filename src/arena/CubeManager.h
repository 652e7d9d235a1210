// Holds an authored cube rotation for the scenery; nothing in the game reads it.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class CubeManager : public Component {
public:
    float CurrentCubeRotation = 0;

    const char* TypeName() const override { return "CubeManager"; }
    void Reflect(FieldReader& f) override;
};

}  // namespace tf
