// A field coin's pick-up: the player's runner running through it pays the level purse and
// switches the coin off.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class CoinTrigger : public Component {
public:
    Ref<GameObject> parent;  // the coin's root, switched off when the coin is taken

    const char* TypeName() const override { return "CoinTrigger"; }
    void Reflect(FieldReader& f) override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace tf
