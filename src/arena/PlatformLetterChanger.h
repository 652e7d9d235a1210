// Deals the level's letters (or, on a sum level, the numbers as texts) to the tiles from a
// shuffled bag, and clears the labels again when the task is over.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class PlatformLetterChanger : public Component {
public:
    std::vector<std::string> currentLvlLetters;
    std::vector<uint8_t> platformQuantity;
    // The dealt texts in tile order (entry k is tile k's label); the sum-level AI reads it.
    std::vector<std::string> setLetterOrder;

    const char* TypeName() const override { return "PlatformLetterChanger"; }
    void Reflect(FieldReader& f) override;

    void SetPlatformsLetters();
    void RemoveAllLetters();
};

}  // namespace tf
