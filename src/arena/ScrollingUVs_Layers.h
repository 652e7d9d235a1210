// Scrolls a texture of its object's renderer at a steady rate, after every per-frame update: the
// water's ripples drift with it.
#pragma once

#include <string>

#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/scene/Component.h"

namespace tf {

class MeshRenderer;

class ScrollingUVs_Layers : public Component {
public:
    Vector2 uvAnimationRate{1, 0};               // texture units per second
    std::string textureName = Material::kMainTexture;  // the material's texture property
    Vector2 uvOffset{0, 0};                      // where the texture stands now

    const char* TypeName() const override { return "ScrollingUVs_Layers"; }
    void Reflect(FieldReader& f) override;
    void LateUpdate() override;

private:
    // Its object's renderer, found once: renderers are only ever added after it and a destroyed
    // one reads as gone at once, so while it lives no other would be found first.
    Ref<MeshRenderer> renderer;
};

}  // namespace tf
