// A scene object: name, tag, on/off switch, parent and children, one transform and its components.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace tf {

class Component;
class Scene;

// The insides of a placeholder, made when first needed, in the ids and creation places kept for
// them when the placeholder was made. See GameObject::DeferBuild.
struct DeferredBuild {
    std::function<void(GameObject&)> build;
    int64_t firstId = 0;
    int64_t ids = 0;
    uint64_t firstSequence = 0;
    uint64_t objects = 0;
    std::vector<std::function<void(GameObject&)>> whenBuilt;
};

class GameObject : public Object {
public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    Transform transform{this};
    std::string tag = "Untagged";

    Scene& GetScene() const { return *scene; }
    bool activeSelf() const { return active; }
    bool activeInHierarchy() const { return activeCache; }
    void SetActive(bool on);
    // Sets the switch without running hooks: only while building an object that is not live yet.
    void SetActiveFlag(bool on) {
        active = on;
        RefreshActiveCache();
    }
    bool CompareTag(const std::string& t) const { return tag == t; }
    bool IsDestroyed() const { return destroyed; }

    // Makes this object, just created and switched off, a placeholder: its components and everything
    // below it are made by `build` when first needed (switched on, looked into, its components or
    // children asked for), as if they had been made now. `ids` and `objects` count what the whole
    // would take, this object's own included; both are kept now, so that nothing made after the
    // placeholder gets another id or another place in the hook order than it would have.
    void DeferBuild(std::function<void(GameObject&)> build, int64_t ids, uint64_t objects);
    bool BuildPending() const { return deferred != nullptr; }
    void EnsureBuilt() const {
        if (deferred) [[unlikely]]
            const_cast<GameObject*>(this)->BuildNow();
    }
    // Runs `f` once the insides exist (at once when they do), before anything in them wakes:
    // links from outside into a placeholder wait here.
    void WhenBuilt(std::function<void(GameObject&)> f);
    // FindChild that builds nothing: null with `pending` set when the path runs into a placeholder
    // still waiting (the placeholder itself, at the path's end, is found).
    GameObject* FindBuiltChild(const std::string& path, GameObject*& pending) const;

    GameObject* GetParent() const { return parent; }
    // Keeps the world pose when `worldPositionStays`, like moving an object in the hierarchy.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    const std::vector<GameObject*>& Children() const {
        EnsureBuilt();
        return children;
    }
    size_t ChildCount() const { return Children().size(); }
    GameObject* GetChild(size_t i) const { return i < Children().size() ? children[i] : nullptr; }
    GameObject* FindChild(const std::string& path) const;  // "A/B" below this object

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = MakeComponent<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds without running hooks; the template instantiation runs them after all fields are set.
    Component* AttachComponentSilently(std::unique_ptr<Component> c);
    void AttachComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        EnsureBuilt();
        for (const auto& c : components)
            if (!IsComponentDestroyed(c.get()))
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        EnsureBuilt();
        if (auto* t = GetComponent<T>()) return t;
        for (GameObject* child : children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        EnsureBuilt();
        for (const auto& c : components)
            if (!IsComponentDestroyed(c.get()))
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* child : children) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const {
        EnsureBuilt();
        return components;
    }

private:
    friend class Scene;
    static bool IsComponentDestroyed(const Component* c);
    void PropagateActivation(bool wasActive);
    // Recomputes "this and every ancestor switched on" for this object and everything under it.
    void RefreshActiveCache();
    void BuildNow();
    // FindChild's walk: with `pending`, builds nothing and stops at a placeholder still waiting.
    GameObject* WalkPath(const std::string& path, GameObject** pending) const;

    Scene* scene;
    GameObject* parent = nullptr;
    std::vector<GameObject*> children;
    std::vector<std::unique_ptr<Component>> components;
    std::unique_ptr<DeferredBuild> deferred;  // set while a placeholder's insides wait
    uint64_t sequence = 0;            // creation order in its scene: the order hooks run in
    uint32_t componentsAttached = 0;  // places handed to its components, in attach order
    bool active = true;
    bool destroyed = false;
    bool activeCache = true;  // hooks and lookups ask this every frame, so it is kept, not walked
};

}  // namespace tf
