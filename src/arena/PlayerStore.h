// The level purse on the player's runner: coins picked up in the level plus the completion bonus.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class PlayerStore : public Component {
public:
    int32_t collectedCoins = 0;
    const char* TypeName() const override { return "PlayerStore"; }
    void AddCoins(int32_t coinsQuantity) { collectedCoins += coinsQuantity; }
    void PlayerStoreToDeffault() { collectedCoins = 0; }
};

}  // namespace tf
