/*
 * Binds the group's fade and touch settings to the field names a FieldReader uses.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/assets/FieldReader.h"

namespace tf {

void CanvasGroup::Reflect(FieldReader& f) {
    f.Field("alpha", alpha);
    f.Field("blocksRaycasts", blocksRaycasts);
    f.Field("interactable", interactable);
}

}  // namespace tf
