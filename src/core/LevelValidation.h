// Checks across the components of a level definition that no single field can make: the level's
// root carries its definition, and the colour counts fit the floor the level builds.
#pragma once

#include "platform/assets/LoadErrors.h"

namespace tf {

class Template;
class GameConfig;

void ValidateLevelDefinition(const Template& level, LoadErrors& errors);
// Every entry of the level list is a level definition that passes the check above.
void ValidateLevelList(const GameConfig& config, LoadErrors& errors);

}  // namespace tf
