/*
 * Binds the picture's settings to field names and joins or leaves the registry's image list.
 */
#include "platform/ui/Image.h"

#include "platform/assets/FieldReader.h"
#include "platform/render/RenderRegistry.h"

namespace tf {

void Image::Reflect(FieldReader& f) {
    f.Field("sprite", sprite);
    f.Field("color", color);
    f.Field("raycastTarget", raycastTarget);
    // Type has two values, Simple 0 and Sliced 1, matching the 2 passed here.
    f.Enum("imageType", type, 2);
    f.Field("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

void Image::OnEnable() { GetScene().System<RenderRegistry>().images.Add(this); }

void Image::OnDisable() {
    if (RenderRegistry* registry = RenderRegistry::Of(GetScene())) registry->images.Remove(this);
}

}  // namespace tf
