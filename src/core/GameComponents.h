// Registers every component type of the game (and the engine's) under the names templates use.
#pragma once

namespace tf {
void RegisterGameComponents();
}
