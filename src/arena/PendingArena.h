// Arena services whose behaviour arrives with the word, picture, coin and theme work. The level
// controller already calls them at their places in the level's order; until then they do nothing.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class CoinSpawner : public Component {
public:
    const char* TypeName() const override { return "CoinSpawner"; }
    void CoinSpawnerInit() {}
    void SetCoins() {}
};

class ThemeManager : public Component {
public:
    const char* TypeName() const override { return "ThemeManager"; }
    void CreateThemeObject(int32_t index, Transform* parent) {}
    bool IsBonusLevel() const { return false; }
};

// Constant spin of the win decoration.
class Rotate : public Component {
public:
    float speed = 1;
    Vector3 eulerAngles{0, 90, 0};
    const char* TypeName() const override { return "Rotate"; }
    void Reflect(FieldReader& f) override;
    void Update() override;
};

class PlatformImageChanger : public Component {
public:
    const char* TypeName() const override { return "PlatformImageChanger"; }
    void SetPlatformsImages() {}
};

}  // namespace tf
