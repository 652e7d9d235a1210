// Colour-blind play: a shape for every colour a level deals, drawn on the tiles of that colour and
// on the task panel so that a player who cannot tell the colours apart can still play by shape.
#pragma once

#include <string>

namespace tf {

class Material;
class Sprite;

// The stored setting: 1 when the player turned the symbols on.
constexpr const char* kColourBlindModeKey = "ColourBlindMode";
bool ColourBlindModeOn();

// "sym-circle" for the red material, and so on; empty for a material that carries no symbol
// (the neutral shades of picture levels, effects, runners).
const std::string& ColourSymbolName(const std::string& materialName);

// The symbol of this material as loaded with the content, or null when it has none.
Sprite* ColourSymbolFor(const Material* material);
// The same, and null while the setting is off: what a tile or the task panel shows.
Sprite* ColourSymbolIfOn(const Material* material);

}  // namespace tf
