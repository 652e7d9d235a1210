// Owns every scene object and runs the frame: input, start hooks, fixed steps, updates, delayed
// steps and tweens, late updates, camera application, end-of-frame destroys. The frame order is
// written once, in Frame().
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/input/Input.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace tf {

class TweenManager;
class Scheduler;

namespace detail {
// Every system type gets a small number of its own the first time it is asked for, so that
// finding a scene's system is an index into a short array, not a lookup by type.
size_t NextSystemSlot();
template <class T>
size_t SystemSlot() {
    static const size_t slot = NextSystemSlot();
    return slot;
}
}  // namespace detail

// An engine module that takes part in the fixed step (physics) or needs the frame's end.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    virtual void AfterInput() {}
    virtual void FixedStep(float dt) {}
    virtual void AfterLateUpdate() {}
};

class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // The scene the static accessors (Time, Input, Singleton) talk to: the newest live one.
    static Scene* Current() { return current; }
    // Changes whenever a scene is created, so per-type service caches know to start afresh.
    static uint64_t Generation();

    GameObject* CreateGameObject(const std::string& name, GameObject* parent = nullptr);
    // Runs Awake and OnEnable for every active component under `root` that has not had them.
    void Activate(GameObject* root);

    // End-of-frame destroy (the object is removed after this frame's late updates).
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Removes the object and its children now; hooks run during the call.
    void DestroyImmediate(GameObject* object);

    template <class T>
    T* FindObjectOfType() const {
        for (const auto& o : objects) {
            if (o->destroyed || !o->activeInHierarchy()) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const auto& o : objects) {
            if (o->destroyed || !o->activeInHierarchy()) continue;
            for (const auto& c : o->components)
                if (!c->destroyed)
                    if (T* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    GameObject* FindByName(const std::string& name) const;  // first active object with that name

    // One whole frame of `realDt` seconds of real time.
    void Frame(float realDt);

    template <class T>
    T& System() {
        const size_t slot = detail::SystemSlot<T>();
        if (slot < systems.size() && systems[slot]) return static_cast<T&>(*systems[slot]);
        auto sys = std::make_unique<T>(*this);
        T* raw = sys.get();
        if (systems.size() <= slot) systems.resize(slot + 1);
        systems[slot] = std::move(sys);
        systemOrder.push_back(raw);
        return *raw;
    }
    template <class T>
    T* FindSystem() const {
        const size_t slot = detail::SystemSlot<T>();
        return slot < systems.size() ? static_cast<T*>(systems[slot].get()) : nullptr;
    }

    TimeState time;
    InputState input;
    TweenManager& Tweens() { return *tweens; }
    Scheduler& Delays() { return *scheduler; }

    size_t ObjectCount() const;
    // Changes whenever an object changes parents: what caches chains of parents checks.
    uint64_t HierarchyVersion() const { return hierarchyVersion; }
    // The transforms whose local pose or parent changed since the list was last cleared, each
    // once, in no particular order: what the physics step looks under for colliders to move.
    const std::vector<Transform*>& WrittenTransforms() const { return written; }
    void ClearWritten();
    // Called by GameObject when a component is added to an already active object.
    void OnComponentAdded(Component* c);
    void SetActiveState(GameObject* object, bool on);

private:
    friend class GameObject;
    friend class Transform;
    void ListWritten(Transform* t);
    void UnlistWritten(Transform* t);
    // The started components one per-frame hook calls, in hook order (creation of their object,
    // then their place on it). Components started meanwhile wait in `arriving` and join when the
    // next pass begins, so a pass never sees its list change under it.
    struct HookList {
        std::vector<Component*> members;
        std::vector<Component*> arriving;
        size_t attached = 0;  // live components with this hook, members or not
    };
    static bool ByHookOrder(const Component* a, const Component* b);
    static void SortByHookOrder(std::vector<Component*>::iterator first, std::vector<Component*>::iterator last);
    void MergeRuns(std::vector<Component*>& v, size_t first, size_t mid);
    void Admit(std::vector<Component*>& members, std::vector<Component*>& arriving);
    void OnComponentAttached(Component* c);
    void KeepRoomFor(const Component* c, int change);
    void JoinHookLists(Component* c);
    void QueueStart(Component* c);
    void RunStarts();
    void RunHook(HookList& list, void (Component::*hook)());
    void RemoveDestroyed();
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void EnableComponent(Component* c);
    void DisableComponent(Component* c);
    void ActivateTree(GameObject* o);
    void DeactivateTree(GameObject* o);

    // Scene objects live side by side in blocks of their own, in the order they were made, rather
    // than wherever the heap puts them: the physics step reads every collider's transform each
    // step, and on a wide floor that walk is bound by how far apart the transforms lie (the heap
    // scatters a floor's tiles over tens of megabytes).
    class ObjectStore {
    public:
        ObjectStore() = default;
        ObjectStore(const ObjectStore&) = delete;
        ObjectStore& operator=(const ObjectStore&) = delete;
        void* Take();            // room for one object, uninitialised
        void Give(void* room);   // room whose object has been destroyed

    private:
        struct alignas(alignof(GameObject)) Slot {
            std::byte bytes[sizeof(GameObject)];
        };
        static constexpr size_t kBlock = 256;
        std::vector<std::unique_ptr<Slot[]>> blocks;
        size_t usedInLast = kBlock;  // slots of the newest block handed out so far
        std::vector<Slot*> free;     // given back, taken again newest first
    };
    struct ReturnToStore {
        ObjectStore* store = nullptr;
        void operator()(GameObject* o) const;
    };
    std::vector<Transform*> written;  // see WrittenTransforms; outlives `objects`
    ObjectStore store;  // outlives `objects`
    std::vector<std::unique_ptr<GameObject, ReturnToStore>> objects;  // creation order; dead ones dropped at frame end
    uint64_t nextObjectSequence = 1;
    uint64_t hierarchyVersion = 1;
    HookList fixedUpdates, updates, lateUpdates;
    // Enabled components whose Start has not run, in hook order; those enabled meanwhile wait in
    // `startArrivals`. A component leaves when it starts, or when it is found switched off (its
    // next OnEnable queues it again).
    std::vector<Component*> starting;
    std::vector<Component*> startArrivals;
    std::vector<Component*> startDeferred;  // enabled during a start pass behind its place
    std::vector<Component*> mergeScratch;   // the first run of a merge of hook lists
    size_t startableAttached = 0;           // live components with any hook
    std::vector<GameObject*> pendingDestroy;
    std::vector<Component*> pendingComponentDestroy;
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<Scheduler> scheduler;
    std::vector<std::unique_ptr<SceneSystem>> systems;  // by system slot; empty where not made
    std::vector<SceneSystem*> systemOrder;              // in the order they were made
    // The newest live scene, kept beside the list of live ones: the static accessors ask for it
    // many times a frame.
    static inline Scene* current = nullptr;
    double accumulator = 0;
    bool anyDead = false;
    bool tearingDown = false;
};

}  // namespace tf
