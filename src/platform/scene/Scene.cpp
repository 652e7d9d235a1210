#include "platform/scene/Scene.h"

#include <algorithm>
#include <cassert>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#else
#define ASAN_POISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#define ASAN_UNPOISON_MEMORY_REGION(addr, size) ((void)(addr), (void)(size))
#endif

#include "platform/tween/Scheduler.h"
#include "platform/tween/Tween.h"

namespace tf {

namespace {
// Live scenes, newest last: the newest is current, whichever order they are destroyed in.
std::vector<Scene*>& LiveScenes() {
    static std::vector<Scene*> live;
    return live;
}
uint64_t generation = 0;
}  // namespace

size_t detail::NextSystemSlot() {
    static size_t next = 0;
    return next++;
}

Scene::Scene() : tweens(std::make_unique<TweenManager>()), scheduler(std::make_unique<Scheduler>()) {
    LiveScenes().push_back(this);
    current = this;
    ++generation;
}

Scene::~Scene() {
    // Teardown runs every OnDisable / OnDestroy, as quitting the game does.
    tearingDown = true;
    for (size_t i = 0; i < objects.size(); ++i) {
        GameObject* o = objects[i].get();
        if (!o->destroyed && !o->parent) DestroyNow(o);
    }
    for (size_t i = 0; i < objects.size(); ++i)
        if (!objects[i]->destroyed) DestroyNow(objects[i].get());
    objects.clear();
    // The newest first: a system may rely on one made before it.
    for (size_t i = systemOrder.size(); i-- > 0;)
        for (auto& sys : systems)
            if (sys.get() == systemOrder[i]) sys.reset();
    systemOrder.clear();
    systems.clear();
    auto& live = LiveScenes();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    current = live.empty() ? nullptr : live.back();
}

uint64_t Scene::Generation() { return generation; }

void Scene::ListWritten(Transform* t) {
    written.push_back(t);
    t->listed = static_cast<uint32_t>(written.size());
}

void Scene::UnlistWritten(Transform* t) {
    const size_t at = t->listed - 1;
    Transform* last = written.back();
    written[at] = last;
    last->listed = static_cast<uint32_t>(at + 1);
    written.pop_back();
    t->listed = 0;
}

void Scene::ClearWritten() {
    for (Transform* t : written) t->listed = 0;
    written.clear();
}

void* Scene::ObjectStore::Take() {
    Slot* slot = nullptr;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        if (usedInLast == kBlock) {
            blocks.push_back(std::unique_ptr<Slot[]>(new Slot[kBlock]));
            usedInLast = 0;
        }
        slot = &blocks.back()[usedInLast++];
    }
    ASAN_UNPOISON_MEMORY_REGION(slot, sizeof(Slot));
    return slot;
}

void Scene::ObjectStore::Give(void* room) {
    // Sanitized builds still catch a use of a destroyed object: its room reads as freed.
    ASAN_POISON_MEMORY_REGION(room, sizeof(Slot));
    free.push_back(static_cast<Slot*>(room));
}

void Scene::ReturnToStore::operator()(GameObject* o) const {
    o->~GameObject();
    store->Give(o);
}

GameObject* Scene::CreateGameObject(const std::string& name, GameObject* parent) {
    void* room = store.Take();
    GameObject* o = nullptr;
    try {
        o = new (room) GameObject(this, name);
    } catch (...) {
        store.Give(room);
        throw;
    }
    objects.push_back(std::unique_ptr<GameObject, ReturnToStore>(o, ReturnToStore{&store}));
    // Each transform is listed at most once, so room for every object means writes never
    // allocate.
    if (written.capacity() < objects.capacity()) written.reserve(objects.capacity());
    o->sequence = nextObjectSequence++;
    if (parent) {
        o->parent = parent;
        // Not a change to mark: the new transform has never been composed nor watched.
        o->transform.parent = &parent->transform;
        parent->children.push_back(o);
    }
    o->RefreshActiveCache();
    return o;
}

void Scene::Activate(GameObject* root) {
    if (root && root->activeInHierarchy()) ActivateTree(root);
}

void Scene::EnableComponent(Component* c) {
    if (c->destroyed) return;
    if (!c->awoken) {
        c->awoken = true;
        c->Awake();
        if (c->destroyed || !c->gameObject->activeInHierarchy()) return;
    }
    if (!c->enabledState) {
        c->enabledState = true;
        c->OnEnable();
    }
    if (!c->started && !c->queuedForStart && !c->destroyed && c->frameHooks != 0) QueueStart(c);
}

void Scene::DisableComponent(Component* c) {
    if (!c->enabledState) return;
    c->enabledState = false;
    c->OnDisable();
    scheduler->CancelOwner(c->OwnerId());
}

void Scene::ActivateTree(GameObject* o) {
    if (o->destroyed || !o->activeInHierarchy()) return;
    for (size_t i = 0; i < o->components.size(); ++i) {
        EnableComponent(o->components[i].get());
        if (!o->activeInHierarchy()) return;
    }
    for (size_t i = 0; i < o->children.size(); ++i) ActivateTree(o->children[i]);
}

void Scene::DeactivateTree(GameObject* o) {
    for (size_t i = 0; i < o->components.size(); ++i) DisableComponent(o->components[i].get());
    for (size_t i = 0; i < o->children.size(); ++i) DeactivateTree(o->children[i]);
}

void Scene::SetActiveState(GameObject* object, bool on) {
    bool wasActive = object->activeInHierarchy();
    object->active = on;
    object->RefreshActiveCache();
    object->PropagateActivation(wasActive);
}

bool Scene::ByHookOrder(const Component* a, const Component* b) { return a->order < b->order; }

// A stable insertion sort: the lists sorted here are short and nearly in order, and unlike
// std::stable_sort it takes no buffer from the heap, so an object switched on in the middle of
// play costs its frame no allocation.
void Scene::SortByHookOrder(std::vector<Component*>::iterator first, std::vector<Component*>::iterator last) {
    for (auto i = first; i != last; ++i)
        for (auto j = i; j != first && ByHookOrder(*j, *(j - 1)); --j) std::iter_swap(j, j - 1);
}

// Merges the sorted runs [first, mid) and [mid, end) of `v` through `mergeScratch`, whose room is
// kept, in place of std::inplace_merge, which asks the heap for a buffer every time.
void Scene::MergeRuns(std::vector<Component*>& v, size_t first, size_t mid) {
    mergeScratch.assign(v.begin() + static_cast<std::ptrdiff_t>(first), v.begin() + static_cast<std::ptrdiff_t>(mid));
    size_t left = 0, right = mid, out = first;
    while (left < mergeScratch.size() && right < v.size())
        v[out++] = ByHookOrder(v[right], mergeScratch[left]) ? v[right++] : mergeScratch[left++];
    while (left < mergeScratch.size()) v[out++] = mergeScratch[left++];
}

// Merges `arriving` into the sorted `members`; nearly always an append of the newest objects.
void Scene::Admit(std::vector<Component*>& members, std::vector<Component*>& arriving) {
    if (arriving.empty()) return;
    SortByHookOrder(arriving.begin(), arriving.end());
    const size_t mid = members.size();
    const bool append = members.empty() || ByHookOrder(members.back(), arriving.front());
    members.insert(members.end(), arriving.begin(), arriving.end());
    if (!append) MergeRuns(members, 0, mid);
    arriving.clear();
}

namespace {
// Grows a list's room by doubling, so making room for every attached component stays cheap.
void RoomFor(std::vector<Component*>& list, size_t count) {
    if (list.capacity() < count) list.reserve(std::max(count, list.capacity() * 2));
}
}  // namespace

// The lists a component may join later get their room when it is attached, a frame that makes
// objects anyway, so switching it on and its first start in a later play frame allocate nothing.
void Scene::KeepRoomFor(const Component* c, int change) {
    const auto count = [change](size_t& n) { n = static_cast<size_t>(static_cast<ptrdiff_t>(n) + change); };
    if (c->frameHooks & kHookFixedUpdate) count(fixedUpdates.attached);
    if (c->frameHooks & kHookUpdate) count(updates.attached);
    if (c->frameHooks & kHookLateUpdate) count(lateUpdates.attached);
    if (c->frameHooks != 0) count(startableAttached);
    if (change < 0) return;
    size_t largest = startableAttached;
    for (HookList* list : {&fixedUpdates, &updates, &lateUpdates}) {
        RoomFor(list->members, list->attached);
        RoomFor(list->arriving, list->attached);
        largest = std::max(largest, list->attached);
    }
    RoomFor(starting, startableAttached);
    RoomFor(startArrivals, startableAttached);
    RoomFor(startDeferred, startableAttached);
    RoomFor(mergeScratch, largest);
}

void Scene::OnComponentAttached(Component* c) {
    GameObject* o = c->gameObject;
    // Places on one object are counted in the low bits under the object's creation order.
    assert(o->componentsAttached < (1u << 24));
    c->order = (o->sequence << 24) | o->componentsAttached++;
    KeepRoomFor(c, +1);
}

// Only started components take part in the per-frame hooks, so the passes never walk the parts
// of switched-off screens and objects that were never started.
void Scene::JoinHookLists(Component* c) {
    if (c->frameHooks & kHookFixedUpdate) fixedUpdates.arriving.push_back(c);
    if (c->frameHooks & kHookUpdate) updates.arriving.push_back(c);
    if (c->frameHooks & kHookLateUpdate) lateUpdates.arriving.push_back(c);
}

void Scene::QueueStart(Component* c) {
    c->queuedForStart = true;
    startArrivals.push_back(c);
}

void Scene::OnComponentAdded(Component* c) {
    if (c->gameObject->activeInHierarchy()) EnableComponent(c);
}

void Scene::Destroy(GameObject* object) {
    if (object && !object->destroyed) pendingDestroy.push_back(object);
}

void Scene::Destroy(Component* component) {
    if (component && !component->destroyed) pendingComponentDestroy.push_back(component);
}

void Scene::DestroyImmediate(GameObject* object) {
    if (object) DestroyNow(object);
}

void Scene::DestroyComponentNow(Component* c) {
    if (c->destroyed) return;
    KeepRoomFor(c, -1);
    DisableComponent(c);
    if (c->awoken) c->OnDestroy();
    c->destroyed = true;
    scheduler->CancelOwner(c->OwnerId());
    tweens->KillByOwner(c->OwnerId());
    c->MarkDead();
    anyDead = true;
}

void Scene::DestroyNow(GameObject* object) {
    if (object->destroyed) return;
    // Children first switch off with their parent, then everything under it is destroyed.
    if (object->activeInHierarchy()) DeactivateTree(object);
    std::vector<GameObject*> stack{object};
    std::vector<GameObject*> order;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        for (GameObject* c : o->children) stack.push_back(c);
    }
    for (GameObject* o : order) {
        for (size_t i = 0; i < o->components.size(); ++i) DestroyComponentNow(o->components[i].get());
        o->destroyed = true;
        o->activeCache = false;
        o->MarkDead();
    }
    if (object->parent) {
        auto& siblings = object->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), object), siblings.end());
        object->parent = nullptr;
        object->transform.Reparent(nullptr);
    }
    anyDead = true;
}

void Scene::RemoveDestroyed() {
    if (!anyDead) return;
    anyDead = false;
    // The lists let go of everything about to be freed (a component added to a dying object too).
    auto gone = [](const Component* c) { return c->destroyed || c->gameObject->destroyed; };
    for (HookList* list : {&fixedUpdates, &updates, &lateUpdates}) {
        std::erase_if(list->members, gone);
        std::erase_if(list->arriving, gone);
    }
    std::erase_if(starting, gone);
    std::erase_if(startArrivals, gone);
    for (auto& o : objects) {
        if (o->destroyed) continue;
        auto& comps = o->components;
        comps.erase(std::remove_if(comps.begin(), comps.end(), [](const auto& c) { return c->destroyed; }),
                    comps.end());
    }
    objects.erase(std::remove_if(objects.begin(), objects.end(), [](const auto& o) { return o->destroyed; }),
                  objects.end());
}

GameObject* Scene::FindByName(const std::string& name) const {
    for (const auto& o : objects)
        if (!o->destroyed && o->activeInHierarchy() && o->name == name) return o.get();
    return nullptr;
}

size_t Scene::ObjectCount() const {
    size_t n = 0;
    for (const auto& o : objects)
        if (!o->destroyed) ++n;
    return n;
}

void Scene::RunHook(HookList& list, void (Component::*hook)()) {
    Admit(list.members, list.arriving);
    // Components join when they start, which no pass does, so a list never changes under its pass.
    const std::vector<Component*>& members = list.members;
    const size_t count = members.size();
    GameObject* skipped = nullptr;  // switched off or destroyed by one of its own components
    // Each member's checks wait on its component and then its object, which lie apart on the
    // heap: both are asked for some members ahead, the object once its component has arrived.
    constexpr size_t kAhead = 8, kObjectAhead = 4;
    for (size_t i = 0; i < std::min(kAhead, count); ++i) __builtin_prefetch(&members[i]->gameObject);
    for (size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) __builtin_prefetch(&members[i + kAhead]->gameObject);
        if (i + kObjectAhead < count) __builtin_prefetch(&members[i + kObjectAhead]->gameObject->destroyed);
        Component* c = members[i];
        GameObject* o = c->gameObject;
        if (o == skipped || c->destroyed || !c->enabledState || !c->started) continue;
        if (o->destroyed || !o->activeInHierarchy()) continue;
        (c->*hook)();
        if (o->destroyed || !o->activeInHierarchy()) skipped = o;
    }
}

void Scene::RunStarts() {
    Admit(starting, startArrivals);
    if (starting.empty()) return;
    // Components enabled by a Start run in this same pass when their place is still ahead, and
    // wait for the next frame when it is behind, as a walk over the objects in order would do.
    size_t kept = 0;
    GameObject* skipped = nullptr;
    for (size_t i = 0; i < starting.size(); ++i) {
        Component* c = starting[i];
        GameObject* o = c->gameObject;
        if (c->destroyed || c->started) {
            c->queuedForStart = false;
            continue;
        }
        if (o == skipped) {
            starting[kept++] = c;
            continue;
        }
        if (!c->enabledState || o->destroyed || !o->activeInHierarchy()) {
            c->queuedForStart = false;
            continue;
        }
        c->queuedForStart = false;
        c->started = true;
        JoinHookLists(c);
        c->Start();
        if (o->destroyed || !o->activeInHierarchy()) skipped = o;
        if (startArrivals.empty()) continue;
        // Split the newcomers at the current place and merge the later ones into the rest.
        const size_t rest = i + 1;
        SortByHookOrder(startArrivals.begin(), startArrivals.end());
        auto firstAhead = std::upper_bound(startArrivals.begin(), startArrivals.end(), c, ByHookOrder);
        startDeferred.insert(startDeferred.end(), startArrivals.begin(), firstAhead);
        const size_t mid = starting.size();
        starting.insert(starting.end(), firstAhead, startArrivals.end());
        MergeRuns(starting, rest, mid);
        startArrivals.clear();
    }
    starting.resize(kept);
    // Those behind the pass start next frame.
    startArrivals.swap(startDeferred);
    startDeferred.clear();
}

void Scene::Frame(float realDt) {
    // 1. Clocks and input.
    time.frameCount++;
    time.unscaledDeltaTime = realDt;
    float scaled = realDt * time.timeScale;
    time.deltaTime = scaled;
    time.frameDelta = scaled;
    input.BeginFrame(time.frameCount);
    for (size_t i = 0; i < systemOrder.size(); ++i) systemOrder[i]->AfterInput();

    // 2. Start hooks of components that have not started.
    RunStarts();

    // 3. Fixed steps: FixedUpdate, then the physics step with its contact callbacks.
    accumulator += scaled;
    const float fixed = time.fixedDeltaTime;
    while (fixed > 0 && accumulator + 1e-6 >= fixed) {
        accumulator -= fixed;
        time.inFixedStep = true;
        time.deltaTime = fixed;
        RunHook(fixedUpdates, &Component::FixedUpdate);
        for (size_t i = 0; i < systemOrder.size(); ++i) systemOrder[i]->FixedStep(fixed);
        time.inFixedStep = false;
        time.deltaTime = scaled;
    }
    if (accumulator < 0) accumulator = 0;

    // 4. Per-frame updates.
    RunHook(updates, &Component::Update);

    // 5. Delayed steps and tweens: game time by the scaled frame, real time by the unscaled one.
    scheduler->Update(scaled, realDt);
    tweens->Update(scaled, realDt);

    // 6. Late updates, then systems that apply the frame's result (the camera rig).
    RunHook(lateUpdates, &Component::LateUpdate);
    for (size_t i = 0; i < systemOrder.size(); ++i) systemOrder[i]->AfterLateUpdate();

    // 7. End-of-frame destroys.
    for (size_t i = 0; i < pendingComponentDestroy.size(); ++i) DestroyComponentNow(pendingComponentDestroy[i]);
    pendingComponentDestroy.clear();
    for (size_t i = 0; i < pendingDestroy.size(); ++i) DestroyNow(pendingDestroy[i]);
    pendingDestroy.clear();
    RemoveDestroyed();

    time.time += scaled;
    time.unscaledTime += realDt;
}

}  // namespace tf
