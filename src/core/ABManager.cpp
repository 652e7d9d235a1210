#include "core/ABManager.h"

#include "platform/assets/FieldReader.h"

namespace tf {

void ABManager::Reflect(FieldReader& f) { f.Field("isItEnabled", isItEnabled); }

bool ABManager::NeedToOverwrite() const { return false; }

}  // namespace tf
