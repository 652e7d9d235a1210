/*
 * Fills a bag with each picture repeated by its count, shuffles it and deals it across the level's
 * tiles in order, telling each tile whether its picture is the target. The dealt order and the
 * target flags are kept afterwards as two lists indexed by tile. Dealing and removing both look up
 * the level first and do nothing without one.
 */
#include "arena/PlatformImageChanger.h"

#include <algorithm>

#include "arena/Platform.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace tf {

// The lists are parallel: platformQuantity[i] is the count for allSpites[i], so differing lengths
// are reported as the fields are read.
void PlatformImageChanger::Reflect(FieldReader& f) {
    f.Field("allSpites", allSpites);
    f.Field("platformQuantity", platformQuantity);
    if (allSpites.size() != platformQuantity.size())
        f.Error("platformQuantity", "expected one count for each of the " + std::to_string(allSpites.size()) +
                                        " pictures, got " + std::to_string(platformQuantity.size()));
}

void PlatformImageChanger::SetPlatformsImages() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (!level) return;

    if (allSpites.size() != platformQuantity.size())
        Log::Warning("PlatformImageChanger - " + std::to_string(allSpites.size()) + " pictures but " +
                     std::to_string(platformQuantity.size()) + " counts; the unmatched ones are left out");
    std::vector<Sprite*> bag;
    const size_t kinds = std::min(allSpites.size(), platformQuantity.size());
    // Counts of 2 and 3 for pictures A and B give A A B B B; a count of 0 leaves its picture out.
    for (size_t i = 0; i < kinds; ++i) bag.insert(bag.end(), platformQuantity[i], allSpites[i]);

    Random random = Random::FromClock();
    Shuffle(bag, random);

    const std::vector<Ref<Platform>>& tiles = level->platformsInf;
    if (bag.size() > tiles.size())
        Log::Warning("PlatformImageChanger - the counts add up to " + std::to_string(bag.size()) +
                     " tiles but the floor has " + std::to_string(tiles.size()) + "; the rest are not dealt");
    // Cutting after the shuffle makes the surplus random: 12 entries on 10 tiles lose two random
    // ones, not the last picture listed. A short bag leaves the remaining tiles untouched.
    bag.resize(std::min(bag.size(), tiles.size()));

    isItCorrectImage.assign(bag.size(), false);
    for (size_t k = 0; k < bag.size(); ++k) {
        // An empty entry leaves its tiles bare, and a bare tile is never the target.
        isItCorrectImage[k] = bag[k] && bag[k] == level->taskSprite;
        // A tile that is gone still uses up entry k, so both lists stay aligned with the tile
        // numbers.
        if (Platform* tile = tiles[k].Get()) tile->SetNewImage(bag[k], isItCorrectImage[k]);
    }
    setSpriteOrder = bag;
}

void PlatformImageChanger::RemoveAllSprites() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (!level) return;
    for (const auto& ref : level->platformsInf)
        if (Platform* tile = ref.Get()) tile->SmoothlyRemoveImage();
}

}  // namespace tf
