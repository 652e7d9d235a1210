// A material asset (colour, texture, named float properties such as "_DissolveValue", texture
// offset). Renderers share the asset until one asks for its own instance.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/math/Math.h"
#include "platform/scene/Object.h"

namespace tf {

class Material : public Object {
public:
    Color color;
    std::string texture;  // sprite name, empty for a plain colour
    Vector2 textureOffset{0, 0};
    std::map<std::string, float> floats;
    const Material* source = nullptr;  // the asset an instance was copied from

    float GetFloat(const std::string& property) const {
        auto it = floats.find(property);
        return it == floats.end() ? 0.0f : it->second;
    }
    void SetFloat(const std::string& property, float value) { floats[property] = value; }
    std::unique_ptr<Material> Clone() const {
        auto m = std::make_unique<Material>();
        m->name = name + " (Instance)";
        m->color = color;
        m->texture = texture;
        m->textureOffset = textureOffset;
        m->floats = floats;
        m->source = source ? source : this;
        return m;
    }
};

}  // namespace tf
