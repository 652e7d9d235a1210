// Deals the pictures of a picture level to its tiles from a shuffled bag and marks the tiles that
// show the level's target picture; those are the tiles that stay when the time runs out.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Sprite;

class PlatformImageChanger : public Component {
public:
    std::vector<Sprite*> allSpites;
    std::vector<uint8_t> platformQuantity;
    // The dealt pictures in tile order (entry k is tile k's picture) and whether each is the target.
    std::vector<Sprite*> setSpriteOrder;
    std::vector<bool> isItCorrectImage;

    const char* TypeName() const override { return "PlatformImageChanger"; }
    void Reflect(FieldReader& f) override;

    void SetPlatformsImages();
    void RemoveAllSprites();
};

}  // namespace tf
