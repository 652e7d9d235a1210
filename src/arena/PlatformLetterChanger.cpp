/*
 * Repeats each text by its count, shuffles the result and labels the level's tiles from it in
 * order, keeping the dealt order for later reading. Entries are whole strings, so a number of
 * several digits fits on one tile. Clearing goes over the same tile list and passes each live tile
 * a null letter.
 */
#include "arena/PlatformLetterChanger.h"

#include <algorithm>

#include "arena/Platform.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"

namespace tf {

// Counts belong to letters by position, so lists of unequal length are reported here; dealing
// still copes with them by using the shorter length.
void PlatformLetterChanger::Reflect(FieldReader& f) {
    f.Field("currentLvlLetters", currentLvlLetters);
    f.Field("platformQuantity", platformQuantity);
    if (currentLvlLetters.size() != platformQuantity.size())
        f.Error("platformQuantity", "expected one count for each of the " + std::to_string(currentLvlLetters.size()) +
                                        " letters, got " + std::to_string(platformQuantity.size()));
}

void PlatformLetterChanger::SetPlatformsLetters() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (!level) return;

    if (currentLvlLetters.size() != platformQuantity.size())
        Log::Warning("PlatformLetterChanger - " + std::to_string(currentLvlLetters.size()) + " letters but " +
                     std::to_string(platformQuantity.size()) + " counts; the unmatched ones are left out");
    std::vector<std::string> bag;
    const size_t kinds = std::min(currentLvlLetters.size(), platformQuantity.size());
    // Letters A and B with counts 1 and 3 give A B B B, which fixes how often each can appear on
    // the floor.
    for (size_t i = 0; i < kinds; ++i) bag.insert(bag.end(), platformQuantity[i], currentLvlLetters[i]);

    Random random = Random::FromClock();
    Shuffle(bag, random);

    const std::vector<Ref<Platform>>& tiles = level->platformsInf;
    if (bag.size() > tiles.size())
        Log::Warning("PlatformLetterChanger - the counts add up to " + std::to_string(bag.size()) +
                     " tiles but the floor has " + std::to_string(tiles.size()) + "; the rest are not dealt");
    // With 9 tiles and 12 texts this is 9, and since the bag is already shuffled, the three left
    // over are random.
    const size_t dealt = std::min(bag.size(), tiles.size());
    for (size_t k = 0; k < dealt; ++k)
        if (Platform* tile = tiles[k].Get()) tile->SetNewLetter(&bag[k]);
    // Trimmed so that the stored order lists only texts that had a tile to go to.
    bag.resize(dealt);
    setLetterOrder = bag;
}

void PlatformLetterChanger::RemoveAllLetters() {
    LevelPrefab* level = FindOnOwnLevel<LevelPrefab>(GetGameObject());
    if (!level) return;
    for (const auto& ref : level->platformsInf)
        if (Platform* tile = ref.Get()) tile->SetNewLetter(nullptr);
}

}  // namespace tf
