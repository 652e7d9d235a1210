// Field coins: the spawner creates the level's coins once and scatters them over the tiles; each
// coin's trigger pays the player's purse when the player's runner runs through it.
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

class CoinTrigger : public Component {
public:
    Ref<GameObject> parent;  // the coin's root, switched off when the coin is taken

    const char* TypeName() const override { return "CoinTrigger"; }
    void Reflect(FieldReader& f) override;
    void OnTriggerEnter(Collider& other) override;
};

// Turns a coin about the world's up axis and lets it bob a little, so it catches the eye on the floor.
class CoinSpin : public Component {
public:
    float degreesPerSecond = 180;
    float bobHeight = 0.06f;
    float bobSpeed = 3;

    const char* TypeName() const override { return "CoinSpin"; }
    void Reflect(FieldReader& f) override;
    void Start() override;
    void Update() override;

private:
    float angle = 0;
    float phase = 0;
    Vector3 restPosition{0, 0, 0};
};

}  // namespace tf
