// Registers every component type of the game (and the engine's) under the names templates use. The
// composition root keeps the list, since it alone may know every game folder; the game tests that
// build scenes from content call it too.
#pragma once

namespace tf {
void RegisterGameComponents();
}
