/*
 * Reads a shadow's settings by field name and adds one offset to the caller's list, keeping
 * earlier entries.
 */
#include "platform/ui/Shadow.h"

#include "platform/assets/FieldReader.h"

namespace tf {

void Shadow::Reflect(FieldReader& f) {
    f.Field("effectColor", effectColor);
    f.Field("effectDistance", effectDistance);
    f.Field("useGraphicAlpha", useGraphicAlpha);
}

void Shadow::Offsets(std::vector<Vector2>& out) const { out.push_back(effectDistance); }

}  // namespace tf
