/*
 * Keeps the object tree: parent links, cached activity, path lookup and component attachment. A
 * change of switch or parent refreshes the cache, then compares activity before and after, and
 * hooks run if it flipped. A placeholder reserves ids and creation places up front; the first call
 * that needs its insides reaches BuildNow, which makes them in that reserved range.
 */
#include "platform/scene/GameObject.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace tf {

GameObject::GameObject(Scene* s, std::string n) : scene(s) { name = std::move(n); }

GameObject::~GameObject() {
    // The scene's written list holds a raw pointer to the transform, so it must be taken out
    // before the memory goes; listed is its position plus one, with 0 for absent.
    if (transform.listed) scene->UnlistWritten(&transform);
}

bool GameObject::IsComponentDestroyed(const Component* c) { return c->destroyed; }

void GameObject::RefreshActiveCache() {
    // Reads just the parent's cached value, so this object's must be set before the recursion
    // reaches its children.
    activeCache = active && !destroyed && (!parent || parent->activeCache);
    for (GameObject* c : children) c->RefreshActiveCache();
}

void GameObject::SetActive(bool on) {
    if (active == on || destroyed) return;
    // Built before the switch flips, so WhenBuilt callbacks have linked the insides before any
    // Awake in them runs.
    if (on) EnsureBuilt();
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
    transform.Reparent(parent ? &parent->transform : nullptr);
    if (parent) parent->children.push_back(this);
    ++scene->hierarchyVersion;
    RefreshActiveCache();
    if (worldPositionStays) {
        transform.SetPosition(pos);
        transform.SetRotation(rot);
        Vector3 ps = parent ? parent->transform.GetLossyScale() : Vector3(1, 1, 1);
        // Local scale is world scale over the parent's, per axis: 6 under a parent of 2 gives 3.
        // An axis where the parent is 0 takes the world value undivided.
        transform.SetLocalScale({ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                                 ps.z != 0 ? scale.z / ps.z : scale.z});
    }
    PropagateActivation(wasActive);
}

void GameObject::PropagateActivation(bool wasActive) {
    bool now = activeInHierarchy();
    // Switching on under an inactive parent leaves both values false, so no hooks run.
    if (now == wasActive) return;
    if (now)
        scene->ActivateTree(this);
    else
        scene->DeactivateTree(this);
}

GameObject* GameObject::FindChild(const std::string& path) const { return WalkPath(path, nullptr); }

GameObject* GameObject::FindBuiltChild(const std::string& path, GameObject*& pending) const {
    return WalkPath(path, &pending);
}

GameObject* GameObject::WalkPath(const std::string& path, GameObject** pending) const {
    if (pending) *pending = nullptr;
    const GameObject* cur = this;
    size_t start = 0;
    while (start <= path.size()) {
        if (cur->deferred) {
            if (pending) {
                *pending = const_cast<GameObject*>(cur);
                return nullptr;
            }
            cur->EnsureBuilt();
        }
        size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        const GameObject* next = nullptr;
        for (GameObject* c : cur->children)
            if (!c->destroyed && path.compare(start, end - start, c->name) == 0) {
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

void GameObject::DeferBuild(std::function<void(GameObject&)> build, int64_t ids, uint64_t objects) {
    auto d = std::make_unique<DeferredBuild>();
    d->build = std::move(build);
    // What this object took itself is already taken; the rest is kept from here.
    d->firstId = PeekNextInstanceID();
    // Subtracts the ids used since this object's own: with id 100, next id 101 and ids 10, 9 are
    // kept (101 to 109) and the next object made gets 110.
    d->ids = ids - (d->firstId - GetInstanceID());
    d->firstSequence = scene->nextObjectSequence;
    d->objects = objects > 0 ? objects - 1 : 0;
    SkipInstanceIDs(d->ids);
    scene->nextObjectSequence += d->objects;
    deferred = std::move(d);
}

void GameObject::WhenBuilt(std::function<void(GameObject&)> f) {
    if (deferred)
        deferred->whenBuilt.push_back(std::move(f));
    else
        f(*this);
}

void GameObject::BuildNow() {
    // Taking the pending build out first makes EnsureBuilt do nothing from here on, so the build
    // can ask for this object's components and children without starting itself again.
    std::unique_ptr<DeferredBuild> d = std::move(deferred);
    if (destroyed) return;
    auto& list = scene->objects;
    const size_t before = list.size();
    const uint64_t resumeSequence = scene->nextObjectSequence;
    scene->nextObjectSequence = d->firstSequence;
    int64_t idsUsed = 0;
    {
        IdScope scope(d->firstId);
        d->build(*this);
        idsUsed = PeekNextInstanceID() - d->firstId;
    }
    const uint64_t objectsUsed = scene->nextObjectSequence - d->firstSequence;
    scene->nextObjectSequence = resumeSequence;
    if (idsUsed != d->ids || objectsUsed != d->objects)
        Log::Error("Scene: '" + name + "' was built when first needed with " + std::to_string(idsUsed) + " ids and " +
                   std::to_string(objectsUsed + 1) + " objects where " + std::to_string(d->ids) + " and " +
                   std::to_string(d->objects + 1) + " were kept; later objects may share its ids");
    // In the scene's list, as in the hook order, the insides stand where they would have been made:
    // right after the placeholder.
    const auto end = list.begin() + static_cast<std::ptrdiff_t>(before);
    const auto at = std::find_if(list.begin(), end, [this](const auto& o) { return o.get() == this; });
    // With the list A, P, B and insides X, Y appended for placeholder P, this gives A, P, X, Y, B.
    if (at != end) std::rotate(at + 1, end, list.end());
    for (auto& f : d->whenBuilt) f(*this);
}

Component* GameObject::AttachComponentSilently(std::unique_ptr<Component> c) {
    // The back pointer must be set before OnComponentAttached, which reads the object to derive
    // the component's hook order.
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
