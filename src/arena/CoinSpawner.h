// Field coins: the spawner creates the level's coins once and scatters them over the tiles.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class CoinSpawner : public Component {
public:
    const char* TypeName() const override { return "CoinSpawner"; }
    void CoinSpawnerInit() {}
    void SetCoins() {}
};

}  // namespace tf
