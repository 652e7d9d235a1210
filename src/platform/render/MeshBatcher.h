// Sorts one frame's meshes into instanced draws: opaque meshes that share a mesh, a material
// asset and a shader variant become one draw, in the order their first member appears; see-through ones are drawn
// farthest first, as before, and only neighbours in that order that share both are merged, so
// blending still goes back to front. The values that differ per renderer (pose, colour, dissolve,
// water drift) travel with each instance. Knows nothing of GL, so tests can check the grouping;
// kept in this header because the GL backend, built into the window module, uses it alone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/math/Math.h"

namespace tf {

class Material;

// One renderer's share of a draw, laid out as the GL backend uploads it.
struct MeshInstance {
    Matrix4 model{1.0f};
    glm::mat3 normal{1.0f};
    Vector4 color{1, 1, 1, 1};
    Vector4 params{0, 0, 0, 0};  // dissolve, scroll speed, texture offset x and y
};

struct MeshDraw {
    int mesh = -1;
    const Material* material = nullptr;  // the asset; instances of it share the draw
    int variant = 0;                     // the backend's shader variant; only equal ones share a draw
    bool blended = false;
    uint32_t first = 0;  // into Instances()
    uint32_t count = 0;
};

class MeshBatcher {
public:
    void Begin();
    // `distance` orders see-through meshes (squared distance to the camera).
    void Add(int mesh, const Material* material, bool blended, float distance, const MeshInstance& instance,
             int variant = 0);
    // Groups what was added; the draws and instances stay valid until the next Begin.
    void Finish();

    const std::vector<MeshDraw>& Draws() const { return draws; }
    const std::vector<MeshInstance>& Instances() const { return instances; }

private:
    struct Item {
        int mesh;
        const Material* material;
        int variant;
        float distance;
        uint32_t index;  // into `added`, the order of arrival
        uint32_t group;
    };
    std::vector<MeshInstance> added;
    std::vector<Item> opaque, blended;
    std::vector<MeshDraw> draws;
    std::vector<MeshInstance> instances;
    std::vector<uint32_t> fill;
};

inline void MeshBatcher::Begin() {
    added.clear();
    opaque.clear();
    blended.clear();
    draws.clear();
    instances.clear();
}

inline void MeshBatcher::Add(int mesh, const Material* material, bool isBlended, float distance,
                             const MeshInstance& instance, int variant) {
    const auto index = static_cast<uint32_t>(added.size());
    added.push_back(instance);
    (isBlended ? blended : opaque).push_back(Item{mesh, material, variant, distance, index, 0});
}

inline void MeshBatcher::Finish() {
    // Opaque: one draw per mesh and material, numbered as they first appear. A floor's tiles
    // arrive in runs of one kind, so the last group found is tried first.
    uint32_t last = 0;
    auto same = [](const MeshDraw& d, const Item& item) {
        return d.mesh == item.mesh && d.material == item.material && d.variant == item.variant;
    };
    for (Item& item : opaque) {
        if (!draws.empty() && same(draws[last], item)) {
            item.group = last;
        } else {
            uint32_t g = 0;
            while (g < draws.size() && !same(draws[g], item)) ++g;
            if (g == draws.size()) draws.push_back(MeshDraw{item.mesh, item.material, item.variant, false, 0, 0});
            item.group = last = g;
        }
        ++draws[item.group].count;
    }
    uint32_t next = 0;
    fill.assign(draws.size(), 0);
    for (size_t g = 0; g < draws.size(); ++g) {
        draws[g].first = next;
        fill[g] = next;
        next += draws[g].count;
    }
    instances.resize(added.size());
    for (const Item& item : opaque) instances[fill[item.group]++] = added[item.index];

    // See-through: farthest first, ties in arrival order; neighbours of one kind share a draw.
    std::sort(blended.begin(), blended.end(), [](const Item& a, const Item& b) {
        return a.distance != b.distance ? a.distance > b.distance : a.index < b.index;
    });
    for (const Item& item : blended) {
        const bool joins = !draws.empty() && draws.back().blended && same(draws.back(), item);
        if (!joins)
            draws.push_back(MeshDraw{item.mesh, item.material, item.variant, true, next, 0});
        ++draws.back().count;
        instances[next++] = added[item.index];
    }
}

}  // namespace tf
