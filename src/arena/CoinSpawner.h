// Field coins: the spawner creates the level's coins once and scatters them over the tiles' free
// coin points.
#pragma once

#include <vector>

#include "platform/random/Random.h"
#include "platform/scene/Component.h"

namespace tf {

class Template;

class CoinSpawner : public Component {
public:
    const Template* coinPrefab = nullptr;
    int32_t coinQuantity = 0;
    std::vector<Ref<GameObject>> allCoins;
    Random random = Random::FromClock();

    const char* TypeName() const override { return "CoinSpawner"; }
    void Reflect(FieldReader& f) override;

    void CoinSpawnerInit();
    void SetCoins();
};

}  // namespace tf
