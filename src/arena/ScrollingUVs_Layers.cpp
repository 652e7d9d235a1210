#include "arena/ScrollingUVs_Layers.h"

#include "platform/assets/FieldReader.h"
#include "platform/render/Renderers.h"
#include "platform/time/Time.h"

namespace tf {

void ScrollingUVs_Layers::Reflect(FieldReader& f) {
    f.Field("uvAnimationRate", uvAnimationRate);
    f.Field("textureName", textureName);
    f.Field("uvOffset", uvOffset);
}

void ScrollingUVs_Layers::LateUpdate() {
    uvOffset += uvAnimationRate * Time::DeltaTime();
    // The renderer's own copy: the shared material must not drift on every other surface using it.
    MeshRenderer* shown = renderer.Get();
    if (!shown) {
        shown = GetComponent<MeshRenderer>();
        renderer = Ref<MeshRenderer>(shown);
    }
    if (!shown || !shown->visible) return;
    if (Material* material = shown->GetMaterial()) material->SetTextureOffset(textureName, uvOffset);
}

}  // namespace tf
