// Registers the engine's own component types under the names templates use.
#pragma once

namespace tf {
void RegisterEngineComponents();
}
