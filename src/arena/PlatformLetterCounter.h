// Follows the player's progress through the level's word and ends the word task: either the
// player reaches the tile of the last letter and only that tile stays, or the time runs out and
// every tile vanishes.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Platform;

class PlatformLetterCounter : public Component {
public:
    std::vector<char> wordsLetters;
    int32_t letterIndex = 0;
    Ref<Platform> lastPlatform;

    const char* TypeName() const override { return "PlatformLetterCounter"; }

    void Init();
    void CheckLetterPlatform(char letter, Platform* currentPlatform);
    void ResultOfProgress(bool isWordCompared);
    void RemoveAllPlatforms(Platform* exceptThisPlatform);
    void DelayForPlatformScaling();
};

}  // namespace tf
