// Makes any interface element pulse while it is shown, and puts it back to its own scale when it
// is hidden, so that a later showing starts from rest.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class UIScaler : public Component {
public:
    Vector3 maxScale{1.1f, 1.1f, 1.1f};
    float time = 0.5f;
    int32_t ease = 0;  // ease code (0 = the tweening default)
    Vector3 deffaultScale{1, 1, 1};  // the local scale at creation

    const char* TypeName() const override { return "UIScaler"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Scaling();

private:
    // The extra pulse a second after creation; delayed steps can only start once enabled.
    bool creationPulsePending = false;
};

}  // namespace tf
