// Checks across the components of a level definition that no single field can make, so that no
// level can ship that nobody can win: the root carries the definition, the floor exists and holds
// every dealt colour, letter, number and picture, and the task's target is dealt to some tile.
#pragma once

#include <cstdint>

#include "platform/assets/LoadErrors.h"

namespace tf {

class Template;
class GameConfig;

// Returns how many tiles at most stay standing at the end of the level (0 when it cannot be told).
int32_t ValidateLevelDefinition(const Template& level, LoadErrors& errors);
// The scene a game starts from holds every service the game reaches without asking whether it
// exists (the game manager, the progress store, the level list, the camera, the interface...).
void ValidateScene(const Template& scene, LoadErrors& errors);
// Every entry of the level list passes the check above; returns the largest set of standing
// tiles over the list, which sizes the pool of winning-tile highlights.
int32_t ValidateLevelList(const GameConfig& config, LoadErrors& errors);

}  // namespace tf
