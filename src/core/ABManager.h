// The configuration-variant service. Until variants are authored the service is off: the game
// plays the configuration asset as it is and reports variant 0.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class ABManager : public Component {
public:
    bool isItEnabled = false;
    int32_t gameConfigVarIndex = 0;

    const char* TypeName() const override { return "ABManager"; }
    void Reflect(FieldReader& f) override;
    bool NeedToOverwrite() const;
    void FillVariantPool() {}
    void DrawVariant() {}
    void ApplyStoredVariant() {}
};

}  // namespace tf
