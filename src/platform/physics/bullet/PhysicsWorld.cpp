#include "platform/physics/bullet/PhysicsWorld.h"

#include "platform/physics/bullet/ShapeGeometry.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <vector>

namespace tf {

namespace {

// Broadphase groups. Triggers pair with every moving body and with static bodies only when they
// move themselves; solid static and kinematic bodies pair with dynamic bodies and triggers only.
enum : int {
    kDynamicGroup = 1 << 0,
    kStaticGroup = 1 << 1,
    kKinematicGroup = 1 << 2,
    kTriggerGroup = 1 << 3,
    kAllGroups = kDynamicGroup | kStaticGroup | kKinematicGroup | kTriggerGroup,
};

constexpr int kMaxPrismSides = 256;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Positive(float v) { return Finite(v) && v > 0; }

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
Quaternion FromBt(const btQuaternion& q) { return Quaternion(q.w(), q.x(), q.y(), q.z()); }

// A rotation that is not one (zero or not finite) stands for no rotation.
Quaternion UnitRotation(const Quaternion& q) {
    const float length2 = glm::dot(q, q);
    if (!Finite(length2) || length2 < 1e-12f) return IdentityRotation();
    return q / std::sqrt(length2);
}

// A pair slides with the mean friction of its two bodies, not Bullet's product: a runner's own
// friction keeps its weight on a slippery tile.
btScalar MeanFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) / 2;
}

float Usable(float v, float fallback) { return Positive(v) ? v : fallback; }

// The nearest description Create can build: bad content still yields a body, never a crash.
BodyDesc Sanitized(const BodyDesc& in) {
    BodyDesc d = in;
    ShapeDesc& s = d.shape;
    if (s.kind != ShapeDesc::Box && s.kind != ShapeDesc::Prism && s.kind != ShapeDesc::Capsule &&
        s.kind != ShapeDesc::Sphere)
        s.kind = ShapeDesc::Box;
    s.halfExtents = {Usable(s.halfExtents.x, 0.5f), Usable(s.halfExtents.y, 0.5f),
                     Usable(s.halfExtents.z, 0.5f)};
    s.sides = std::clamp(s.sides, 3, kMaxPrismSides);
    s.radius = Usable(s.radius, 0.5f);
    s.height = Usable(s.height, 1.0f);
    if (!Finite(s.center)) s.center = Vectors::Zero;
    if (!Finite(d.scale)) d.scale = Vectors::One;
    d.mass = Usable(d.mass, 1.0f);
    d.friction = Finite(d.friction) ? std::max(d.friction, 0.0f) : 0.5f;
    d.linearDamping = Finite(d.linearDamping) ? std::clamp(d.linearDamping, 0.0f, 1.0f) : 0.0f;
    return d;
}

}  // namespace

const char* FindProblem(const BodyDesc& d) {
    const ShapeDesc& s = d.shape;
    switch (s.kind) {
        case ShapeDesc::Box:
            if (!Positive(s.halfExtents.x) || !Positive(s.halfExtents.y) || !Positive(s.halfExtents.z))
                return "box half extents must be positive";
            break;
        case ShapeDesc::Prism:
            if (s.sides < 3 || s.sides > kMaxPrismSides) return "a prism needs 3 to 256 sides";
            if (!Positive(s.radius)) return "prism radius must be positive";
            if (!Positive(s.height)) return "prism height must be positive";
            break;
        case ShapeDesc::Capsule:
            if (!Positive(s.radius)) return "capsule radius must be positive";
            if (!Positive(s.height)) return "capsule height must be positive";
            break;
        case ShapeDesc::Sphere:
            if (!Positive(s.radius)) return "sphere radius must be positive";
            break;
        default:
            return "unknown shape kind";
    }
    if (!Finite(s.center)) return "shape centre must be finite";
    if (!Finite(d.scale)) return "scale must be finite";
    if (d.dynamic && !d.kinematic && !Positive(d.mass)) return "mass of a dynamic body must be positive";
    if (!Finite(d.friction) || d.friction < 0) return "friction must not be negative";
    if (!Finite(d.linearDamping) || d.linearDamping < 0 || d.linearDamping > 1)
        return "linear damping must lie in [0, 1]";
    return nullptr;
}

struct PhysicsWorld::Impl {
    struct Body {
        BodyId id = 0;
        BodyDesc desc;  // sanitised
        Vector3 scale{1, 1, 1};
        bool movable = false;  // has a rigid body: dynamic or kinematic
        bool kinematic = false;
        bool enabled = true;
        ShapeGeometry geometry;
        std::unique_ptr<btConvexShape> shape;
        std::unique_ptr<btRigidBody> rigid;

        bool Dynamic() const { return movable && !kinematic; }
        int Group() const {
            if (desc.trigger) return kTriggerGroup;
            return !movable ? kStaticGroup : kinematic ? kKinematicGroup : kDynamicGroup;
        }
        int Mask() const {
            if (desc.trigger) return movable ? kAllGroups : kAllGroups & ~kStaticGroup;
            return Dynamic() ? kAllGroups : kDynamicGroup | kTriggerGroup;
        }
        // Bullet holds the shape centre; the game holds the body origin.
        btTransform ShapeTransform(const Vector3& position, const Quaternion& rotation) const {
            btTransform origin(ToBt(rotation), ToBt(position));
            return origin * btTransform(btQuaternion::getIdentity(), geometry.Offset());
        }
        btTransform OriginTransform() const {
            const btTransform& t = rigid->getWorldTransform();
            return t * btTransform(btQuaternion::getIdentity(), -geometry.Offset());
        }
        void SetMassProps() {
            btVector3 inertia(0, 0, 0);
            if (Dynamic()) shape->calculateLocalInertia(desc.mass, inertia);
            rigid->setMassProps(Dynamic() ? desc.mass : 0, inertia);
            rigid->updateInertiaTensor();
        }
    };

    // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, megabytes written
    // through whenever a world is made, and a start makes one for every scene it checks. Pairs are
    // bodies whose bounds overlap: runners, the tiles under them and what they touch, a few hundred
    // on the widest floor with the most runners. Past the pool Bullet takes a pair from the heap.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }

    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    // Bodies by id: ids are handed out in order and never again, so a look-up, which every call
    // below makes, is an index rather than a hash. A destroyed body leaves an empty place.
    std::vector<std::unique_ptr<Body>> byId{1};  // place 0: no body
    size_t live = 0;
    BodyId lastId = 0;

    // Pairs touching after the last step, as sorted keys; this step's pairs are gathered beside
    // them. Both keep their capacity, so an idle step allocates nothing.
    std::vector<uint64_t> touching;
    std::vector<uint64_t> touchingNow;
    std::vector<ContactEvent> events;

    explicit Impl(const Vector3& gravity) {
        // A pair is at most one manifold from the pool: with room for the whole pool a step never
        // grows these, however many pairs touch at once.
        const size_t pairs = static_cast<size_t>(PoolSizes().m_defaultMaxPersistentManifoldPoolSize);
        touching.reserve(pairs);
        touchingNow.reserve(pairs);
        events.reserve(pairs);
        world.setGravity(ToBt(gravity));
        // Process-wide in Bullet; every world sets the same rule.
        gCalculateCombinedFrictionCallback = MeanFriction;
        // Static tiles keep their bounds until we move or rescale them (UpdateBounds), so a step
        // refreshes only what moves.
        world.setForceUpdateAllAabbs(false);
    }

    ~Impl() {
        for (auto& body : byId)
            if (body && body->enabled) world.removeRigidBody(body->rigid.get());
        byId.clear();
    }

    Body* Find(BodyId id) const {
        Body* body = id < byId.size() ? byId[id].get() : nullptr;
        assert(body && "no live body with this id");
        return body;
    }

    static uint64_t Key(BodyId a, BodyId b) {
        if (a > b) std::swap(a, b);
        return (uint64_t(a) << 32) | b;
    }

    void AddToWorld(Body& body) {
        btRigidBody* rigid = body.rigid.get();
        world.addRigidBody(rigid, body.Group(), body.Mask());
        // Moving bodies never sleep: Bullet does not wake a body when the tile under it leaves the
        // world, so a sleeping runner would hang in the air.
        if (body.movable) rigid->forceActivationState(DISABLE_DEACTIVATION);
        // A kinematic body's speed is measured from its last pose; a pose set while out of the world
        // is a teleport, not a move.
        if (body.kinematic) rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
    }

    void RemoveFromWorld(Body& body) { world.removeRigidBody(body.rigid.get()); }

    // Only dynamic bodies sleep; forcing a static one awake would have every step update it.
    static void Wake(Body& body) {
        if (body.Dynamic()) body.rigid->activate(true);
    }

    void UpdateBounds(Body& body) {
        if (body.enabled) world.updateSingleAabb(body.rigid.get());
    }

    // A pair broken by taking a body out reports its first contact again when it touches anew.
    void ForgetPairs(BodyId id) {
        std::erase_if(touching, [id](uint64_t key) { return BodyId(key >> 32) == id || BodyId(key) == id; });
    }

    void GatherContacts() {
        events.clear();
        touchingNow.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            // Bullet keeps manifolds of pairs whose bounds overlap; an empty one is not a touch.
            if (manifold->getNumContacts() == 0) continue;
            const auto* a = static_cast<const Body*>(manifold->getBody0()->getUserPointer());
            const auto* b = static_cast<const Body*>(manifold->getBody1()->getUserPointer());
            const uint64_t key = Key(a->id, b->id);
            touchingNow.push_back(key);
            if (std::binary_search(touching.begin(), touching.end(), key)) continue;
            ContactEvent event{std::min(a->id, b->id), std::max(a->id, b->id),
                               a->desc.trigger || b->desc.trigger};
            const bool seen = std::any_of(events.begin(), events.end(), [&](const ContactEvent& e) {
                return e.a == event.a && e.b == event.b;
            });
            if (!seen) events.push_back(event);
        }
        std::sort(touchingNow.begin(), touchingNow.end());
        touchingNow.erase(std::unique(touchingNow.begin(), touchingNow.end()), touchingNow.end());
        std::swap(touching, touchingNow);
    }

    // Candidates from the broadphase, tested against each shape's exact surface.
    struct ClosestRay : btBroadphaseRayCallback {
        btVector3 from, direction;
        btScalar best;
        bool hitTriggers;
        const btCollisionObject* hitObject = nullptr;
        btVector3 hitNormal{0, 0, 0};

        ClosestRay(const btVector3& from_, const btVector3& direction_, btScalar length, btScalar maxDistance,
                   bool hitTriggers_)
            : from(from_), direction(direction_), best(maxDistance), hitTriggers(hitTriggers_) {
            for (int i = 0; i < 3; ++i) {
                m_rayDirectionInverse[i] = direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / direction[i];
                m_signs[i] = m_rayDirectionInverse[i] < 0;
            }
            m_lambda_max = length;
        }

        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* body = static_cast<const Body*>(object->getUserPointer());
            if (body->desc.trigger && !hitTriggers) return true;
            const btTransform& t = object->getWorldTransform();
            const btVector3 localFrom = t.invXform(from);
            const btVector3 localDirection = t.getBasis().transpose() * direction;
            btScalar distance;
            btVector3 normal;
            if (!body->geometry.RayCast(localFrom, localDirection, best, distance, normal)) return true;
            // Of equally near hits the first found stays: the broadphase order is deterministic.
            if (distance < best || !hitObject) {
                best = distance;
                hitObject = object;
                hitNormal = t.getBasis() * normal;
            }
            return true;
        }
    };
};

PhysicsWorld::PhysicsWorld(Vector3 gravity) : impl(std::make_unique<Impl>(gravity)) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

BodyId PhysicsWorld::Create(const BodyDesc& desc, Vector3 position, Quaternion rotation) {
    auto body = std::make_unique<Impl::Body>();
    body->id = ++impl->lastId;
    body->desc = Sanitized(desc);
    body->scale = body->desc.scale;
    body->movable = desc.dynamic || desc.kinematic;
    body->kinematic = desc.kinematic;
    body->geometry = ShapeGeometry(body->desc.shape, body->scale);
    body->shape = body->geometry.BuildShape();

    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, body->shape.get());
    info.m_friction = body->desc.friction;
    info.m_linearDamping = body->desc.linearDamping;
    info.m_startWorldTransform =
        body->ShapeTransform(Finite(position) ? position : Vectors::Zero, UnitRotation(rotation));
    body->rigid = std::make_unique<btRigidBody>(info);
    btRigidBody* rigid = body->rigid.get();
    body->SetMassProps();
    int flags = rigid->getCollisionFlags();
    if (body->kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body->desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rigid->setCollisionFlags(flags);
    if (body->desc.freezeRotation) rigid->setAngularFactor(0);
    rigid->setUserPointer(body.get());

    impl->AddToWorld(*body);
    const BodyId id = body->id;
    if (impl->byId.size() <= id) impl->byId.resize(id + 1);
    impl->byId[id] = std::move(body);
    ++impl->live;
    return id;
}

void PhysicsWorld::Destroy(BodyId id) {
    if (id == 0) return;
    Impl::Body* body = impl->Find(id);
    if (!body) return;
    if (body->enabled) impl->RemoveFromWorld(*body);
    impl->ForgetPairs(id);
    impl->byId[id].reset();
    --impl->live;
}

bool PhysicsWorld::Contains(BodyId id) const { return id < impl->byId.size() && impl->byId[id]; }

size_t PhysicsWorld::BodyCount() const { return impl->live; }

void* PhysicsWorld::UserData(BodyId id) const {
    const Impl::Body* body = impl->Find(id);
    return body ? body->desc.user : nullptr;
}

void PhysicsWorld::SetEnabled(BodyId id, bool enabled) {
    Impl::Body* body = impl->Find(id);
    if (!body || body->enabled == enabled) return;
    body->enabled = enabled;
    if (enabled) {
        impl->AddToWorld(*body);
        impl->Wake(*body);
    } else {
        impl->RemoveFromWorld(*body);
        impl->ForgetPairs(id);
    }
}

bool PhysicsWorld::IsEnabled(BodyId id) const {
    const Impl::Body* body = impl->Find(id);
    return body && body->enabled;
}

void PhysicsWorld::SetPose(BodyId id, Vector3 position, Quaternion rotation) {
    Impl::Body* body = impl->Find(id);
    if (!body || !Finite(position)) return;
    const btTransform t = body->ShapeTransform(position, UnitRotation(rotation));
    btRigidBody* rigid = body->rigid.get();
    rigid->setWorldTransform(t);
    // A kinematic body keeps its previous pose so the step can measure how fast it moved.
    if (!body->kinematic) rigid->setInterpolationWorldTransform(t);
    impl->Wake(*body);
    impl->UpdateBounds(*body);
}

void PhysicsWorld::GetPose(BodyId id, Vector3& position, Quaternion& rotation) const {
    const Impl::Body* body = impl->Find(id);
    if (!body) {
        position = Vectors::Zero;
        rotation = IdentityRotation();
        return;
    }
    const btTransform t = body->OriginTransform();
    position = FromBt(t.getOrigin());
    rotation = FromBt(t.getRotation());
}

Vector3 PhysicsWorld::GetPosition(BodyId id) const {
    const Impl::Body* body = impl->Find(id);
    if (!body) return Vectors::Zero;
    // The origin alone, the same arithmetic as the whole pose's without turning the basis into a
    // quaternion.
    return FromBt(body->rigid->getWorldTransform()(-body->geometry.Offset()));
}

void PhysicsWorld::SetScale(BodyId id, Vector3 scale) {
    Impl::Body* body = impl->Find(id);
    if (!body || !Finite(scale) || scale == body->scale) return;
    const btTransform origin = body->OriginTransform();
    btRigidBody* rigid = body->rigid.get();
    // Contact caches refer to the old shape; they are rebuilt on the next step. The pair keeps
    // counting as touching, so a resting runner is not reported again.
    if (body->enabled)
        impl->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(rigid->getBroadphaseHandle(),
                                                                        &impl->dispatcher);
    body->scale = scale;
    // The shape is rewritten in place: a winning tile grows every frame, and its shape keeps the
    // same kind and the same number of points.
    body->geometry.Rescale(body->desc.shape, scale);
    body->geometry.UpdateShape(*body->shape);
    rigid->setCollisionShape(body->shape.get());
    const btTransform t = origin * btTransform(btQuaternion::getIdentity(), body->geometry.Offset());
    rigid->setWorldTransform(t);
    if (!body->kinematic) rigid->setInterpolationWorldTransform(t);
    if (body->Dynamic()) body->SetMassProps();
    impl->Wake(*body);
    impl->UpdateBounds(*body);
}

Vector3 PhysicsWorld::GetScale(BodyId id) const {
    const Impl::Body* body = impl->Find(id);
    return body ? body->scale : Vectors::One;
}

Vector3 PhysicsWorld::GetVelocity(BodyId id) const {
    const Impl::Body* body = impl->Find(id);
    return body && body->movable ? FromBt(body->rigid->getLinearVelocity()) : Vectors::Zero;
}

void PhysicsWorld::SetVelocity(BodyId id, Vector3 velocity) {
    Impl::Body* body = impl->Find(id);
    if (!body || !body->Dynamic() || !Finite(velocity)) return;
    body->rigid->setLinearVelocity(ToBt(velocity));
    body->rigid->activate(true);
}

Vector3 PhysicsWorld::GetAngularVelocity(BodyId id) const {
    const Impl::Body* body = impl->Find(id);
    return body && body->movable ? FromBt(body->rigid->getAngularVelocity()) : Vectors::Zero;
}

void PhysicsWorld::SetAngularVelocity(BodyId id, Vector3 velocity) {
    Impl::Body* body = impl->Find(id);
    if (!body || !body->Dynamic() || !Finite(velocity)) return;
    // A frozen body keeps no spin, as the solver would leave it.
    body->rigid->setAngularVelocity(ToBt(velocity) * body->rigid->getAngularFactor());
    body->rigid->activate(true);
}

void PhysicsWorld::AddVelocityChange(BodyId id, Vector3 change) {
    Impl::Body* body = impl->Find(id);
    if (!body || !body->Dynamic() || !Finite(change)) return;
    body->rigid->setLinearVelocity(body->rigid->getLinearVelocity() + ToBt(change));
    body->rigid->activate(true);
}

void PhysicsWorld::SetKinematic(BodyId id, bool kinematic) {
    Impl::Body* body = impl->Find(id);
    if (!body) return;
    assert(body->movable && "a static body has no rigid body to make kinematic");
    if (!body->movable || body->kinematic == kinematic) return;
    btRigidBody* rigid = body->rigid.get();
    // Bullet sorts bodies into its static and moving lists when they are added, so a body changes
    // kind out of the world.
    if (body->enabled) impl->RemoveFromWorld(*body);
    body->kinematic = kinematic;
    int flags = rigid->getCollisionFlags();
    if (kinematic)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    rigid->setCollisionFlags(flags);
    body->SetMassProps();
    // The velocity a kinematic body shows is that of its moves; it does not carry over either way.
    rigid->setLinearVelocity(btVector3(0, 0, 0));
    rigid->setAngularVelocity(btVector3(0, 0, 0));
    rigid->setInterpolationWorldTransform(rigid->getWorldTransform());
    if (body->enabled) {
        impl->AddToWorld(*body);
        impl->Wake(*body);
    }
}

bool PhysicsWorld::IsKinematic(BodyId id) const {
    const Impl::Body* body = impl->Find(id);
    return body && body->kinematic;
}

void PhysicsWorld::Step(float dt) {
    assert(Finite(dt) && dt >= 0);
    if (!(dt > 0)) {
        impl->events.clear();
        return;
    }
    // No substeps: one step of exactly dt.
    impl->world.stepSimulation(dt, 0, dt);
    // The step computed bounds before it moved the bodies; rays after it need them where they are.
    impl->world.updateAabbs();
    impl->GatherContacts();
}

const std::vector<PhysicsWorld::ContactEvent>& PhysicsWorld::NewContacts() const { return impl->events; }

bool PhysicsWorld::RayCast(Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit,
                           bool hitTriggers) const {
    if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0) return false;
    const float length2 = SqrLength(direction);
    if (!(length2 > 0)) return false;
    const btVector3 from = ToBt(origin);
    const btVector3 dir = ToBt(direction) / std::sqrt(length2);
    // The broadphase walks a finite segment: one reaching past everything in the world is as good
    // as an endless ray.
    btVector3 worldMin, worldMax;
    impl->broadphase.getBroadphaseAabb(worldMin, worldMax);
    btScalar reach = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const btVector3 c((corner & 1) ? worldMax.x() : worldMin.x(),
                          (corner & 2) ? worldMax.y() : worldMin.y(),
                          (corner & 4) ? worldMax.z() : worldMin.z());
        reach = std::max(reach, (c - from).length());
    }
    const btScalar length = std::min(btScalar(maxDistance), reach + 1);
    Impl::ClosestRay ray(from, dir, length, maxDistance, hitTriggers);
    impl->broadphase.rayTest(from, from + dir * length, ray);
    if (!ray.hitObject) return false;
    const auto* body = static_cast<const Impl::Body*>(ray.hitObject->getUserPointer());
    hit.body = body->id;
    hit.distance = ray.best;
    hit.point = FromBt(from + dir * ray.best);
    hit.normal = FromBt(ray.hitNormal.normalized());
    return true;
}

}  // namespace tf
