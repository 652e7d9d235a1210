// Deals the level's colours to the tiles from a shuffled bag and decides the two colour tasks:
// which tiles stay, which vanish, and which result checks start.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Material;
class Platform;

class PlatformColorChanger : public Component {
public:
    std::vector<Material*> lvlMaterials;
    std::vector<uint8_t> platformQuantity;
    Ref<Platform> lastPlatform;

    const char* TypeName() const override { return "PlatformColorChanger"; }
    void Reflect(FieldReader& f) override;

    void RenewPlatformsMaterials();
    void LevelColorFinish(Material* targetMaterial);
    void IdentifyLastPlatform(Transform& playerTr);
    void LevelPlayerColorFinish();
    void VanishAllLeftPlatform();
    void DelayForPlatformScaling();
};

}  // namespace tf
