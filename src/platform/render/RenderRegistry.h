// The scene's drawable components, listed as they are switched on and off — the way colliders
// list themselves with physics — so a backend draws from these lists and never walks the scene.
// Each list keeps the scene's own order (objects by creation, then components by their place),
// the order a search of the scene would give, whatever order things were switched on in.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/Scene.h"

namespace tf {

class MeshRenderer;
class ParticleSystem;
class Canvas;
class Image;
class Text;

// Members by scene order. A member that leaves leaves a hole that the next read closes, so a
// level torn down tile by tile costs one pass, not one shift per tile.
template <class T>
class RegisteredList {
public:
    void Add(T* item) {
        const Key key = KeyOf(item);
        auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                   [](const Entry& e, const Key& k) { return e.key < k; });
        dirty = true;
        ++version;
        if (it != entries.end() && it->key == key) {
            if (!it->item) --holes;
            it->item = item;
            return;
        }
        entries.insert(it, Entry{key, item});
    }
    void Remove(T* item) {
        const Key key = KeyOf(item);
        auto it = std::lower_bound(entries.begin(), entries.end(), key,
                                   [](const Entry& e, const Key& k) { return e.key < k; });
        if (it == entries.end() || it->key != key || it->item != item) return;
        it->item = nullptr;
        ++holes;
        dirty = true;
        ++version;
    }
    // The members now, in scene order.
    const std::vector<T*>& Items() {
        if (dirty) {
            if (holes) std::erase_if(entries, [](const Entry& e) { return e.item == nullptr; });
            holes = 0;
            view.clear();
            for (const Entry& e : entries) view.push_back(e.item);
            dirty = false;
        }
        return view;
    }
    // Changes with every member that comes or goes: what caches built from the list compare.
    uint64_t Version() const { return version; }

private:
    using Key = std::pair<int64_t, int64_t>;  // the object's creation, then the component's
    struct Entry {
        Key key;
        T* item;
    };
    static Key KeyOf(const T* item) { return {item->GetGameObject()->GetInstanceID(), item->GetInstanceID()}; }
    std::vector<Entry> entries;
    std::vector<T*> view;
    size_t holes = 0;
    bool dirty = false;
    uint64_t version = 0;
};

class RenderRegistry : public SceneSystem {
public:
    explicit RenderRegistry(Scene&) {}

    // The registry of `scene`, if anything drawable ever switched on there.
    static RenderRegistry* Of(const Scene& scene) { return scene.FindSystem<RenderRegistry>(); }

    RegisteredList<MeshRenderer> meshRenderers;
    RegisteredList<ParticleSystem> particleSystems;
    // The interface: canvases, and the images and texts on canvases or standing in the world.
    RegisteredList<Canvas> canvases;
    RegisteredList<Image> images;
    RegisteredList<Text> texts;
};

}  // namespace tf
