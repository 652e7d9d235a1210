// A material asset (colour, texture, named float properties such as "_DissolveValue", texture
// offsets by property name). Renderers share the asset until one asks for its own instance.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Object.h"

namespace tf {

// Shader property names are turned into small numbers the first time they are seen, so what runs
// every frame (the renderer, a dissolve tween) asks by number and never compares names.
class MaterialProperty {
public:
    static int Id(const std::string& name);
    static const std::string& Name(int id);
};

// The float properties of one material: a handful, found by property number.
class FloatProperties {
public:
    float& operator[](const std::string& property) { return Slot(MaterialProperty::Id(property)); }
    float& Slot(int id) {
        for (auto& [key, value] : values)
            if (key == id) return value;
        values.emplace_back(id, 0.0f);
        return values.back().second;
    }
    const float* Find(int id) const {
        for (const auto& [key, value] : values)
            if (key == id) return &value;
        return nullptr;
    }
    size_t size() const { return values.size(); }
    bool empty() const { return values.empty(); }
    auto begin() const { return values.begin(); }
    auto end() const { return values.end(); }
    friend bool operator==(const FloatProperties&, const FloatProperties&) = default;

private:
    std::vector<std::pair<int, float>> values;
};

class Material : public Object {
public:
    static constexpr const char* kMainTexture = "_MainTex";

    Color color;
    std::string texture;  // sprite name, empty for a plain colour
    Vector2 textureOffset{0, 0};  // of the main texture, "_MainTex"
    std::map<std::string, Vector2> textureOffsets;  // of the other texture properties
    FloatProperties floats;
    const Material* source = nullptr;  // the asset an instance was copied from

    float GetFloat(int property) const {
        const float* v = floats.Find(property);
        return v ? *v : 0.0f;
    }
    float GetFloat(const std::string& property) const { return GetFloat(MaterialProperty::Id(property)); }
    void SetFloat(int property, float value) { floats.Slot(property) = value; }
    void SetFloat(const std::string& property, float value) { SetFloat(MaterialProperty::Id(property), value); }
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
    // The asset this material is, or was copied from: renderers of one asset draw together.
    const Material* Asset() const { return source ? source : this; }
    // A copy of its own for one renderer. It comes from the copies made ready (PrepareCopy) when
    // there is one, so that a whole floor starting to dissolve at once allocates nothing.
    std::unique_ptr<Material> Clone() const;
    // Makes one copy ready for a later Clone, now (when a level is built) rather than in the frame
    // that needs it; DropPreparedCopy gives one back when it will not be needed after all. A ready
    // copy that no longer matches the material (edited since) is brought up to date when taken.
    void PrepareCopy() const;
    // By address only: a material already freed (its copies went with it) is simply not found.
    static void DropPreparedCopy(const Material* asset);
    size_t PreparedCopies() const;

    ~Material() override;

private:
    void CopyInto(Material& m) const;
    bool SameAs(const Material& m) const;
};

}  // namespace tf
