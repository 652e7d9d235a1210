// A material asset (colour, texture, named float properties such as "_DissolveValue", texture
// offsets by property name). Renderers share the asset until one asks for its own instance.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Object.h"

namespace tf {

class Material : public Object {
public:
    static constexpr const char* kMainTexture = "_MainTex";

    Color color;
    std::string texture;  // sprite name, empty for a plain colour
    Vector2 textureOffset{0, 0};  // of the main texture, "_MainTex"
    std::map<std::string, Vector2> textureOffsets;  // of the other texture properties
    std::map<std::string, float> floats;
    const Material* source = nullptr;  // the asset an instance was copied from

    float GetFloat(const std::string& property) const {
        auto it = floats.find(property);
        return it == floats.end() ? 0.0f : it->second;
    }
    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    Vector2 GetTextureOffset(const std::string& property) const {
        if (property == kMainTexture) return textureOffset;
        auto it = textureOffsets.find(property);
        return it == textureOffsets.end() ? Vector2(0, 0) : it->second;
    }
    void SetTextureOffset(const std::string& property, const Vector2& offset) {
        if (property == kMainTexture)
            textureOffset = offset;
        else
            textureOffsets[property] = offset;
    }
    std::unique_ptr<Material> Clone() const {
        auto m = std::make_unique<Material>();
        m->name = name + " (Instance)";
        m->color = color;
        m->texture = texture;
        m->textureOffset = textureOffset;
        m->textureOffsets = textureOffsets;
        m->floats = floats;
        m->source = source ? source : this;
        return m;
    }
};

}  // namespace tf
