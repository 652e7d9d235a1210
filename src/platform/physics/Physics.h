// Rigid bodies, colliders and trigger volumes as scene components, ray casts, and the fixed step
// that keeps the physics world and the scene's transforms in step. Bullet stays behind this header.
#pragma once

#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Scene.h"

namespace tf {

class PhysicsWorld;
class Rigidbody;
struct ShapeDesc;

// Base of the collider shapes. A collider without a Rigidbody on its object is static.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vector3 center{0, 0, 0};
    float friction = 0.5f;

    void Reflect(FieldReader& f) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    Rigidbody* attachedRigidbody() const;
    uint32_t BodyId() const { return body; }

protected:
    friend class PhysicsSystem;
    friend class Rigidbody;
    // Fills the shape part of the body description.
    virtual void Describe(ShapeDesc& shape) const = 0;
    void CreateBody();
    void DestroyBody();

    uint32_t body = 0;
    Ref<Rigidbody> rigidbody;  // found once when the body is made
    uint64_t registration = 0;  // when the body was made: the order bodies take their poses in
    size_t watchSlot = kNotWatched;  // its place among the colliders a step checks, while enabled
    static constexpr size_t kNotWatched = ~size_t(0);
    Vector3 lastPosition{0, 0, 0};
    Quaternion lastRotation{1, 0, 0, 0};
    Vector3 lastScale{1, 1, 1};
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
    void Reflect(FieldReader& f) override;

protected:
    void Describe(ShapeDesc& shape) const override;
};

// A regular n-sided prism standing on the XZ plane: the hexagonal and triangular tiles.
class PrismCollider : public Collider {
public:
    int32_t sides = 6;
    float radius = 0.5f;  // circumradius
    float height = 0.2f;
    void Reflect(FieldReader& f) override;

protected:
    void Describe(ShapeDesc& shape) const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // total, along Y
    void Reflect(FieldReader& f) override;

protected:
    void Describe(ShapeDesc& shape) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void Reflect(FieldReader& f) override;

protected:
    void Describe(ShapeDesc& shape) const override;
};

// A body moved by the simulation; its collider is the one on the same object.
class Rigidbody : public Component {
public:
    float mass = 1;
    bool isKinematic = false;
    bool freezeRotation = false;
    float drag = 0;

    void Reflect(FieldReader& f) override;

    Vector3 GetVelocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3& v);
    // Changes velocity directly, whatever the mass.
    void AddVelocityChange(const Vector3& dv);
    bool IsKinematic() const { return isKinematic; }
    void SetKinematic(bool on);
    // Where the simulation has the body (the transform follows it after each step).
    Vector3 GetPosition() const;
    Quaternion GetRotation() const;
    Collider* GetCollider() const;

private:
    friend class Collider;
    uint32_t Body() const;
    Ref<Collider> collider;  // set by the collider on this object when it makes its body
    // Values set while the body is out of the world wait here.
    Vector3 pendingVelocity{0, 0, 0};
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 1, 0};
    float distance = 0;
};

class PhysicsSystem : public SceneSystem {
public:
    explicit PhysicsSystem(Scene& scene);
    ~PhysicsSystem() override;

    void FixedStep(float dt) override;
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const;
    PhysicsWorld& World() { return *world; }
    size_t ColliderCount() const { return bodies; }

private:
    friend class Collider;
    void Register(Collider* c);
    void Unregister(Collider* c);
    // An enabled collider is checked every step, against its transform as it is now.
    void Watch(Collider* c);
    void Unwatch(Collider* c);
    // Closes the gaps colliders switched off have left and puts ones switched on back in order.
    void TidyWatched();
    // Bodies follow transforms the game moved: only those on the scene's list of written
    // transforms, or under one, are looked at.
    void PushPoses();
    // Adds the watched colliders on `t` and under it to the step's list.
    void Gather(const Transform& t);
    void PullPoses();
    void DispatchContacts();

    Scene& scene;
    std::unique_ptr<PhysicsWorld> world;
    size_t bodies = 0;                 // live bodies
    uint64_t lastRegistration = 0;
    std::vector<Collider*> rigidColliders;  // those with a rigid body, the only ones read back
    // The enabled colliders in the order their bodies were made, which is the order a step hands
    // Bullet their moves in (and so what it does with them). A collider switched off leaves a gap
    // (no collider) until the next step closes it.
    //
    // Each keeps what its transform was when its body last took its pose: the transform's write
    // count and its parent's world stamp. Unchanged, they mean an unchanged world pose.
    // The world stamps of the parents a check reads, in a still scope: colliders side by side
    // mostly share one parent (the floor holds every tile), whose stamp is then read once.
    struct ParentStamps {
        const Transform* last = nullptr;
        uint64_t lastStamp = 0;
        uint64_t Of(const Transform* p) {
            if (!p) return 0;
            if (p != last) {
                last = p;
                lastStamp = p->WorldStamp();
            }
            return lastStamp;
        }
    };
    struct Watched {
        const Transform* transform = nullptr;
        Collider* collider = nullptr;
        uint64_t registration = 0;
        uint64_t parentStamp = 0;  // 0: no parent
        uint32_t writes = 0;
        uint32_t gathered = 0;  // the last step round that listed it
        // Takes the transform's present state.
        void Record();
        // Whether the transform is as last recorded; read in the open still scope.
        bool Unchanged(ParentStamps& stamps) const;
    };
    std::vector<Watched> watched;
    bool watchedUntidy = false;
    std::vector<size_t> due;     // a step's places in `watched` to look at
    uint32_t gatherRound = 0;
    // The step's new contacts, copied because callbacks may create and destroy bodies; kept so
    // that a step with contacts allocates nothing.
    struct NewContact {
        uint32_t a = 0, b = 0;
        bool trigger = false;
    };
    std::vector<NewContact> contactCopy;
};

class Physics {
public:
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity());
};

}  // namespace tf
