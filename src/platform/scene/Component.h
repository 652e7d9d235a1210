// Base of every behaviour attached to a scene object, with the hooks the frame loop calls and
// the delayed steps and tweens it owns (they die with it).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "platform/tween/InlineFunction.h"

namespace tf {

class GameObject;
class Scene;
class Collider;
class FieldReader;
class TweenManager;

// The frame hooks a component type overrides. The scene lists a component only under the hooks
// its type has, so the thousands of tile parts that have none cost nothing per frame.
enum FrameHook : uint8_t {
    kHookStart = 1,
    kHookFixedUpdate = 2,
    kHookUpdate = 4,
    kHookLateUpdate = 8,
    kAllFrameHooks = 15,  // a component whose exact type was not known when it was made
};

struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* gameObject = nullptr;
};

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* GetGameObject() const { return gameObject; }
    Transform& GetTransform() const;
    Scene& GetScene() const;
    bool IsActiveAndEnabled() const;
    // Destroyed, or to be at the end of the frame: component lookups no longer find it.
    bool IsDestroyed() const { return destroyed; }
    // Name under which the component registry knows this type (for messages).
    virtual const char* TypeName() const { return "Component"; }

    // Authored fields, read from a template.
    virtual void Reflect(FieldReader& fields) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}

    // A delayed step owned by this component: dropped when its object is destroyed or switched off.
    void StartDelayed(float seconds, InlineFunction<void()> step, bool realTime = false);
    TweenManager& Tweens() const;
    uint64_t OwnerId() const { return static_cast<uint64_t>(GetInstanceID()); }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class Scene;
    template <class T, class... Args>
    friend std::unique_ptr<T> MakeComponent(Args&&... args);
    GameObject* gameObject = nullptr;
    uint64_t order = 0;  // creation order of its object, then its place on the object
    uint8_t frameHooks = kAllFrameHooks;
    bool queuedForStart = false;
    bool awoken = false;
    bool started = false;
    bool enabledState = false;  // OnEnable has run without a matching OnDisable
    bool destroyed = false;
};

namespace detail {
// Taking the address of a hook T does not declare names Component's own member; one that T
// declares, or hides where we cannot see it (private, overloaded), counts as overridden.
template <class P>
constexpr bool IsComponentsOwnHook = std::is_same_v<P, void (Component::*)()>;
}  // namespace detail

// One hook at a time, so that a hook T hides stays a failed requirement, not a hard error.
#define TF_HOOK_BIT(hook, bit)                                                                   \
    if constexpr (requires { &T::hook; }) {                                                      \
        if constexpr (!detail::IsComponentsOwnHook<decltype(&T::hook)>) hooks |= bit;            \
    } else {                                                                                     \
        hooks |= bit;                                                                            \
    }

template <class T>
constexpr uint8_t FrameHooksOf() {
    static_assert(std::is_base_of_v<Component, T>);
    uint8_t hooks = 0;
    TF_HOOK_BIT(Start, kHookStart)
    TF_HOOK_BIT(FixedUpdate, kHookFixedUpdate)
    TF_HOOK_BIT(Update, kHookUpdate)
    TF_HOOK_BIT(LateUpdate, kHookLateUpdate)
    return hooks;
}
#undef TF_HOOK_BIT

// Makes a component whose hooks are known from its exact type; anything made otherwise is
// treated as overriding every hook, which is only slower.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    c->frameHooks = FrameHooksOf<T>();
    return c;
}

}  // namespace tf

#include "platform/scene/GameObject.h"

namespace tf {
// Asked by every hook and check of every frame, so inline.
inline Transform& Component::GetTransform() const { return gameObject->transform; }
inline Scene& Component::GetScene() const { return gameObject->GetScene(); }
inline bool Component::IsActiveAndEnabled() const {
    return !destroyed && enabledState && gameObject->activeInHierarchy();
}
template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
}
}  // namespace tf
