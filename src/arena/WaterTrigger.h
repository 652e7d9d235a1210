// The water under the floor: the player reaching it loses the level, a computer runner is out.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class WaterTrigger : public Component {
public:
    const char* TypeName() const override { return "WaterTrigger"; }
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tf
