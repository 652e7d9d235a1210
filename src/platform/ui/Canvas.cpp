/*
 * Binds the canvas settings to field names and ties its registry entry to enabling and disabling.
 */
#include "platform/ui/Canvas.h"

#include "platform/assets/FieldReader.h"
#include "platform/render/RenderRegistry.h"

namespace tf {

void Canvas::Reflect(FieldReader& f) {
    f.Field("referenceSize", referenceSize);
    f.Field("sortOrder", sortOrder);
}

void Canvas::OnEnable() { GetScene().System<RenderRegistry>().canvases.Add(this); }

void Canvas::OnDisable() {
    // Of may return null; then there is no list to leave.
    if (RenderRegistry* registry = RenderRegistry::Of(GetScene())) registry->canvases.Remove(this);
}

}  // namespace tf
