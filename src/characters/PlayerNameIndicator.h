// Keeps a name tag at a fixed world offset from its runner, with a set transparency; hidden while
// switched off.
#pragma once

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class CanvasGroup;

class PlayerNameIndicator : public Component {
public:
    Ref<CanvasGroup> PlayerIndicator;
    float Transparency = 1;
    bool IsEnabled = true;
    Vector3 offset{0, 0, 0};

    const char* TypeName() const override { return "PlayerNameIndicator"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace tf
