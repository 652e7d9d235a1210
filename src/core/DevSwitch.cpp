/*
 * Keeps one process-wide flag, off until the setter is called.
 */
#include "core/DevSwitch.h"

namespace tf {

namespace {
bool developerInputs = false;
}

bool DeveloperInputs() { return developerInputs; }
void SetDeveloperInputs(bool on) { developerInputs = on; }

}  // namespace tf
