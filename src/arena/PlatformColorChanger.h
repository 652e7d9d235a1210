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

private:
    // The floor as it was when the countdown ended: removing tiles must not be disturbed by
    // anything that edits the level's list. Kept between levels so that the copy reuses its room.
    const std::vector<Ref<Platform>>& FloorSnapshot(const std::vector<Ref<Platform>>& tiles);
    std::vector<Ref<Platform>> floorSnapshot;
};

}  // namespace tf
