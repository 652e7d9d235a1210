// A scene object: name, tag, on/off switch, parent and children, one transform and its components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/Transform.h"

namespace tf {

class Component;
class Scene;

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

    GameObject* GetParent() const { return parent; }
    // Keeps the world pose when `worldPositionStays`, like moving an object in the hierarchy.
    void SetParent(GameObject* newParent, bool worldPositionStays = true);
    const std::vector<GameObject*>& Children() const { return children; }
    size_t ChildCount() const { return children.size(); }
    GameObject* GetChild(size_t i) const { return i < children.size() ? children[i] : nullptr; }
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
        for (const auto& c : components)
            if (!IsComponentDestroyed(c.get()))
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (GameObject* child : children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (const auto& c : components)
            if (!IsComponentDestroyed(c.get()))
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (GameObject* child : children) child->GetComponentsInChildren<T>(out, includeInactive);
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    friend class Scene;
    static bool IsComponentDestroyed(const Component* c);
    void PropagateActivation(bool wasActive);
    // Recomputes "this and every ancestor switched on" for this object and everything under it.
    void RefreshActiveCache();

    Scene* scene;
    GameObject* parent = nullptr;
    std::vector<GameObject*> children;
    std::vector<std::unique_ptr<Component>> components;
    uint64_t sequence = 0;            // creation order in its scene: the order hooks run in
    uint32_t componentsAttached = 0;  // places handed to its components, in attach order
    bool active = true;
    bool destroyed = false;
    bool activeCache = true;  // hooks and lookups ask this every frame, so it is kept, not walked
};

}  // namespace tf
