// Base of every behaviour attached to a scene object, with the hooks the frame loop calls and
// the delayed steps and tweens it owns (they die with it).
#pragma once

#include <functional>
#include <string>

#include "platform/scene/Object.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace tf {

class GameObject;
class Scene;
class Collider;
class FieldReader;
class TweenManager;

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
    void StartDelayed(float seconds, std::function<void()> step, bool realTime = false);
    TweenManager& Tweens() const;
    uint64_t OwnerId() const { return static_cast<uint64_t>(GetInstanceID()); }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

private:
    friend class GameObject;
    friend class Scene;
    GameObject* gameObject = nullptr;
    bool awoken = false;
    bool started = false;
    bool enabledState = false;  // OnEnable has run without a matching OnDisable
    bool destroyed = false;
};

}  // namespace tf

#include "platform/scene/GameObject.h"

namespace tf {
template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
}
}  // namespace tf
