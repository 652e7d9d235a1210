/*
 * Loads one authored rotation value by name into the component.
 */
#include "arena/CubeManager.h"

#include "platform/assets/FieldReader.h"

namespace tf {

void CubeManager::Reflect(FieldReader& f) { f.Field("CurrentCubeRotation", CurrentCubeRotation); }

}  // namespace tf
