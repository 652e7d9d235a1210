#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace tf {

GameObject::GameObject(Scene* s, std::string n) : scene(s) { name = std::move(n); }

GameObject::~GameObject() = default;

bool GameObject::IsComponentDestroyed(const Component* c) { return c->destroyed; }

void GameObject::RefreshActiveCache() {
    activeCache = active && !destroyed && (!parent || parent->activeCache);
    for (GameObject* c : children) c->RefreshActiveCache();
}

void GameObject::SetActive(bool on) {
    if (active == on || destroyed) return;
    scene->SetActiveState(this, on);
}

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == parent || newParent == this) return;
    bool wasActive = activeInHierarchy();
    Vector3 pos = transform.GetPosition();
    Quaternion rot = transform.GetRotation();
    Vector3 scale = transform.GetLossyScale();
    if (parent) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent = newParent;
    transform.parent = parent ? &parent->transform : nullptr;
    if (parent) parent->children.push_back(this);
    ++scene->hierarchyVersion;
    RefreshActiveCache();
    if (worldPositionStays) {
        transform.SetPosition(pos);
        transform.SetRotation(rot);
        Vector3 ps = parent ? parent->transform.GetLossyScale() : Vector3(1, 1, 1);
        transform.localScale = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                ps.z != 0 ? scale.z / ps.z : scale.z};
    }
    PropagateActivation(wasActive);
}

void GameObject::PropagateActivation(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive) return;
    if (now)
        scene->ActivateTree(this);
    else
        scene->DeactivateTree(this);
}

GameObject* GameObject::FindChild(const std::string& path) const {
    const GameObject* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const GameObject* next = nullptr;
        for (GameObject* c : cur->children)
            if (!c->destroyed && c->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<GameObject*>(cur);
}

Component* GameObject::AttachComponentSilently(std::unique_ptr<Component> c) {
    c->gameObject = this;
    components.push_back(std::move(c));
    Component* raw = components.back().get();
    scene->OnComponentAttached(raw);
    return raw;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = AttachComponentSilently(std::move(c));
    scene->OnComponentAdded(raw);
}

}  // namespace tf
