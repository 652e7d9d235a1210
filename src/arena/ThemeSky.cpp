#include "arena/ThemeSky.h"

#include "arena/WaterTrigger.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/render/Renderers.h"
#include "platform/scene/Scene.h"

namespace tf {

void ThemeSky::Reflect(FieldReader& f) {
    f.Field("skyColor", skyColor);
    f.Field("waterColor", waterColor);
}

void ThemeSky::Awake() {
    if (Camera* camera = Camera::Main())
        camera->background = skyColor;
    else
        Log::Warning("ThemeSky - no main camera to tint for '" + GetGameObject()->name + "'");
    // A plain search: the sea is part of the scene, and a missing one must not be conjured up.
    WaterTrigger* water = GetScene().FindObjectOfType<WaterTrigger>();
    MeshRenderer* surface = water ? water->GetComponent<MeshRenderer>() : nullptr;
    if (Material* own = surface ? surface->GetMaterial() : nullptr) own->color = waterColor;
}

}  // namespace tf
