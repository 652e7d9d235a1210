/*
 * Keeps the physics world's bodies matched to the scene's colliders and rigidbodies. A collider
 * makes its body when first enabled, keeps it while disabled and gives it up when destroyed. Each
 * fixed step pushes transforms the game has written to the bodies, steps the world, pulls the
 * poses of non-kinematic rigidbodies back and then reports new contacts. The watched list makes
 * the push cheap: it remembers write counts and parent stamps, so only colliders that may have
 * moved are looked at.
 */
#include "platform/physics/Physics.h"

#include <algorithm>

#include "platform/assets/FieldReader.h"
#include "platform/physics/bullet/PhysicsWorld.h"

namespace tf {

namespace {
PhysicsSystem& SystemOf(const Component& c) { return c.GetScene().System<PhysicsSystem>(); }

// The dot's sign is ignored because q and -q are the same turn. For unit quaternions the dot is
// the cosine of half the angle between them, so turns below about 0.16 degrees count as none.
bool SameRotation(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) > 0.999999f; }
}  // namespace

// ---- Collider ----

void Collider::Reflect(FieldReader& f) {
    f.Field("isTrigger", isTrigger);
    f.Field("center", center);
    f.Field("friction", friction);
}

// With a body, the answer is the rigidbody that CreateBody found; before that the object is
// searched.
Rigidbody* Collider::attachedRigidbody() const { return body ? rigidbody.Get() : GetComponent<Rigidbody>(); }

void Collider::CreateBody() {
    PhysicsSystem& sys = SystemOf(*this);
    BodyDesc desc;
    Describe(desc.shape);
    desc.shape.center = center;
    desc.trigger = isTrigger;
    desc.friction = friction;
    desc.user = this;
    Transform& t = GetTransform();
    desc.scale = t.GetLossyScale();
    rigidbody = Ref<Rigidbody>(GetComponent<Rigidbody>());
    if (Rigidbody* rb = rigidbody.Get()) {
        // The link back lets the rigidbody reach the body through its collider. Where several
        // colliders share the object, the last one created holds it.
        rb->collider = Ref<Collider>(this);
        desc.dynamic = true;
        desc.kinematic = rb->isKinematic;
        desc.mass = rb->mass;
        desc.freezeRotation = rb->freezeRotation;
        desc.linearDamping = rb->drag;
    }
    lastPosition = t.GetPosition();
    lastRotation = t.GetRotation();
    lastScale = desc.scale;
    body = sys.World().Create(desc, lastPosition, lastRotation);
    // Register must come before Watch, as it gives the registration number Watch orders by, and
    // after the rigidbody is set, as it reads that to decide whether poses are pulled back.
    sys.Register(this);
    sys.Watch(this);
}

void Collider::DestroyBody() {
    // A body of 0 means there is none, so a second call does nothing.
    if (!body) return;
    PhysicsSystem& sys = SystemOf(*this);
    sys.World().Destroy(body);
    sys.Unregister(this);
    body = 0;
}

// The first enable makes the body and later ones reuse it. A disabled collider is not watched, so
// whatever its transform did meanwhile has to be sent here.
void Collider::OnEnable() {
    if (!body) {
        CreateBody();
        return;
    }
    PhysicsSystem& sys = SystemOf(*this);
    Transform& t = GetTransform();
    lastPosition = t.GetPosition();
    lastRotation = t.GetRotation();
    sys.World().SetPose(body, lastPosition, lastRotation);
    // Rescaled while off (a tile grown and hidden): the shape takes the new size too.
    const Vector3 scale = t.GetLossyScale();
    if (!ApproximatelyEqual(scale, lastScale)) {
        sys.World().SetScale(body, scale);
        lastScale = scale;
    }
    sys.World().SetEnabled(body, true);
    // Watched only after the pose is sent, so the stamps recorded match what the body has and the
    // next push can skip it.
    sys.Watch(this);
}

void Collider::OnDisable() {
    if (!body) return;
    PhysicsSystem& sys = SystemOf(*this);
    // The body is kept, only switched off, and stays registered, so it keeps its place in the
    // creation order.
    sys.World().SetEnabled(body, false);
    sys.Unwatch(this);
}

void Collider::OnDestroy() { DestroyBody(); }

void BoxCollider::Reflect(FieldReader& f) {
    Collider::Reflect(f);
    f.Field("size", size);
}
void BoxCollider::Describe(ShapeDesc& s) const {
    s.kind = ShapeDesc::Box;
    // A size of (2, 1, 4) gives half extents of (1, 0.5, 2).
    s.halfExtents = size * 0.5f;
}

void PrismCollider::Reflect(FieldReader& f) {
    Collider::Reflect(f);
    f.Field("sides", sides);
    f.Field("radius", radius);
    f.Field("height", height);
    if (sides < 3) f.Error("sides", "a prism needs at least 3 sides");
}
void PrismCollider::Describe(ShapeDesc& s) const {
    s.kind = ShapeDesc::Prism;
    // Reflect reports too few sides but does not change them, so the shape is held to at least 3
    // here: 2 becomes 3.
    s.sides = std::max(3, static_cast<int>(sides));
    s.radius = radius;
    s.height = height;
}

void CapsuleCollider::Reflect(FieldReader& f) {
    Collider::Reflect(f);
    f.Field("radius", radius);
    f.Field("height", height);
}
void CapsuleCollider::Describe(ShapeDesc& s) const {
    s.kind = ShapeDesc::Capsule;
    s.radius = radius;
    s.height = height;
}

void SphereCollider::Reflect(FieldReader& f) {
    Collider::Reflect(f);
    f.Field("radius", radius);
}
void SphereCollider::Describe(ShapeDesc& s) const {
    s.kind = ShapeDesc::Sphere;
    s.radius = radius;
}

// ---- Rigidbody ----

void Rigidbody::Reflect(FieldReader& f) {
    f.Field("mass", mass);
    f.Field("isKinematic", isKinematic);
    f.Field("freezeRotation", freezeRotation);
    f.Field("drag", drag);
}

// The link is set by CreateBody; until then, or once the linked collider is gone, the object
// itself is searched.
Collider* Rigidbody::GetCollider() const {
    if (Collider* c = collider.Get()) return c;
    return GetComponent<Collider>();
}

uint32_t Rigidbody::Body() const {
    Collider* c = GetCollider();
    return c ? c->body : 0;
}

Vector3 Rigidbody::GetVelocity() const {
    uint32_t b = Body();
    return b ? SystemOf(*this).World().GetVelocity(b) : pendingVelocity;
}

void Rigidbody::SetVelocity(const Vector3& v) {
    uint32_t b = Body();
    if (b)
        SystemOf(*this).World().SetVelocity(b, v);
    else
        pendingVelocity = v;
}

Vector3 Rigidbody::GetAngularVelocity() const {
    uint32_t b = Body();
    return b ? SystemOf(*this).World().GetAngularVelocity(b) : Vector3(0, 0, 0);
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
    // Without a body the value is dropped, not kept for later; AddVelocityChange does the same.
    if (uint32_t b = Body()) SystemOf(*this).World().SetAngularVelocity(b, v);
}

void Rigidbody::AddVelocityChange(const Vector3& dv) {
    if (uint32_t b = Body()) SystemOf(*this).World().AddVelocityChange(b, dv);
}

void Rigidbody::SetKinematic(bool on) {
    // The flag is kept even without a body, since CreateBody reads it, and PullPoses checks it
    // each step.
    isKinematic = on;
    if (uint32_t b = Body()) SystemOf(*this).World().SetKinematic(b, on);
}

// Where there is a body, its own place is given, which does not yet show a transform written since
// the last step.
Vector3 Rigidbody::GetPosition() const {
    uint32_t b = Body();
    if (!b) return GetTransform().GetPosition();
    // The origin alone: runners ask for it several times a frame and never need the rotation.
    return SystemOf(*this).World().GetPosition(b);
}

Quaternion Rigidbody::GetRotation() const {
    uint32_t b = Body();
    if (!b) return GetTransform().GetRotation();
    Vector3 p;
    Quaternion q;
    SystemOf(*this).World().GetPose(b, p, q);
    return q;
}

// ---- PhysicsSystem ----

PhysicsSystem::PhysicsSystem(Scene& s) : scene(s), world(std::make_unique<PhysicsWorld>()) {}

// Defined here, where PhysicsWorld is a complete type, as unique_ptr needs that to delete it.
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Register(Collider* c) {
    ++bodies;
    // Numbers only grow and are not handed out again, so sorting by them gives the order in which
    // bodies were made.
    c->registration = ++lastRegistration;
    if (c->rigidbody.Get()) rigidColliders.push_back(c);
}

void PhysicsSystem::Unregister(Collider* c) {
    // Unwatching reaches the collider's transform, so the transform must still exist at this
    // point.
    Unwatch(c);
    --bodies;
    rigidColliders.erase(std::remove(rigidColliders.begin(), rigidColliders.end(), c), rigidColliders.end());
}

void PhysicsSystem::Watched::Record() {
    const Transform& t = *transform;
    const Transform* parent = t.GetParent();
    // The parent's stamp covers moves inherited from above and the write count covers the
    // transform's own; 0 stands for no parent.
    parentStamp = parent ? parent->WorldStamp() : 0;
    writes = t.Writes();
}

bool PhysicsSystem::Watched::Unchanged(ParentStamps& stamps) const {
    // A change of parent counts as a write of the transform.
    const Transform& t = *transform;
    return t.Writes() == writes && stamps.Of(t.GetParent()) == parentStamp;
}

void PhysicsSystem::Watch(Collider* c) {
    // Already watched: only the stamps are renewed, so the transform's current state counts as
    // seen and no second entry is made.
    if (c->watchSlot != Collider::kNotWatched) {
        watched[c->watchSlot].Record();
        return;
    }
    // Nearly always the newest body; one switched on again goes back to its place at the next tidy.
    if (!watched.empty() && watched.back().registration > c->registration) watchedUntidy = true;
    c->watchSlot = watched.size();
    Watched w;
    w.transform = &c->GetTransform();
    w.collider = c;
    w.registration = c->registration;
    w.Record();
    watched.push_back(w);
    c->GetTransform().AddWatched(c, 1);
    // A step's list of colliders to look at holds each watched one at most once.
    if (due.capacity() < watched.capacity()) due.reserve(watched.capacity());
}

void PhysicsSystem::Unwatch(Collider* c) {
    if (c->watchSlot == Collider::kNotWatched) return;
    // The entry is emptied, not erased, because colliders hold their slot as an index: erasing
    // slot 2 of 5 would leave those in slots 3 and 4 pointing at the wrong entries. TidyWatched
    // removes it later.
    watched[c->watchSlot].collider = nullptr;
    c->watchSlot = Collider::kNotWatched;
    c->GetTransform().AddWatched(c, -1);
    watchedUntidy = true;
}

void PhysicsSystem::TidyWatched() {
    if (!watchedUntidy) return;
    watchedUntidy = false;
    std::erase_if(watched, [](const Watched& w) { return !w.collider; });
    // Sorting moves entries, so every slot is handed out anew afterwards. If body 2 of 1, 2, 3, 4
    // is switched off and on, the list reads 1, empty, 3, 4, 2 and comes out as 1, 2, 3, 4 in
    // slots 0 to 3.
    std::sort(watched.begin(), watched.end(),
              [](const Watched& a, const Watched& b) { return a.registration < b.registration; });
    for (size_t i = 0; i < watched.size(); ++i) watched[i].collider->watchSlot = i;
}

// Adds the watched colliders on this transform and everything under it to the due list.
void PhysicsSystem::Gather(const Transform& t) {
    const GameObject& o = *t.GetGameObject();
    auto take = [this](const Collider& c) {
        Watched& w = watched[c.watchSlot];
        // A parent and its child may both have been written, which leads here twice for the same
        // collider; the round number lets it in once.
        if (w.gathered == gatherRound) return;
        w.gathered = gatherRound;
        due.push_back(c.watchSlot);
    };
    if (t.watchedOne)
        take(*static_cast<const Collider*>(t.watchedOne));
    else if (t.watchedHere != 0)
        for (const auto& comp : o.Components())
            if (auto* c = dynamic_cast<const Collider*>(comp.get()); c && c->watchSlot != Collider::kNotWatched) take(*c);
    // The count below includes those on the object itself, so equal counts mean no child needs a
    // visit.
    if (t.watchedBelow == t.watchedHere) return;
    for (const GameObject* child : o.Children())
        if (child->transform.watchedBelow != 0) Gather(child->transform);
}

void PhysicsSystem::PushPoses() {
    // Game code moves objects by their transforms; bodies follow before the step. Only colliders
    // on or under a transform written since the last step can have moved; they are looked at in
    // the order their bodies were made, which is the order Bullet must be handed their moves in.
    TidyWatched();
    const std::vector<Transform*>& written = scene.WrittenTransforms();
    if (written.empty()) return;
    ++gatherRound;
    due.clear();
    for (const Transform* t : written)
        if (t->watchedBelow != 0) Gather(*t);
    // Cleared once gathering is done, as the list being walked is the scene's own.
    scene.ClearWritten();
    if (due.empty()) return;
    // Slots follow registration order after the tidy, so sorting them gives creation order.
    // Tidying after Gather would make the gathered slots stale.
    std::sort(due.begin(), due.end());
    // Nothing here moves a transform, so each is composed once however many colliders stand
    // under it.
    const Transform::StillScope still;
    ParentStamps stamps;
    for (const size_t slot : due) {
        Watched& w = watched[slot];
        if (w.Unchanged(stamps)) continue;
        // Recorded even if the differences below prove too small to send, so an unmoved transform
        // is not composed again next time.
        w.Record();
        Collider* c = w.collider;
        const Transform& t = *w.transform;
        Vector3 p, s;
        Quaternion q;
        t.GetWorldPose(p, q, s);
        // Compared with the pose last sent, not the last one seen, so slow drift adds up: near the
        // origin, moves of 0.000004 along one axis pass the 0.00001 tolerance on the third and are
        // then sent.
        if (!ApproximatelyEqual(p, c->lastPosition) || !SameRotation(q, c->lastRotation)) {
            world->SetPose(c->body, p, q);
            c->lastPosition = p;
            c->lastRotation = q;
        }
        if (!ApproximatelyEqual(s, c->lastScale)) {
            world->SetScale(c->body, s);
            c->lastScale = s;
        }
    }
}

void PhysicsSystem::PullPoses() {
    // Only bodies the solver moves are read back. The pose they take is the body's own, so the
    // next step need not push it back unless the game moves them again; colliders under them
    // follow their new stamp.
    for (Collider* c : rigidColliders) {
        if (!c->IsActiveAndEnabled()) continue;
        Rigidbody* rb = c->rigidbody.Get();
        // Kinematic bodies follow their transforms, so reading them back would turn that round.
        if (!rb || rb->isKinematic) continue;
        Vector3 p;
        Quaternion q;
        world->GetPose(c->body, p, q);
        c->GetTransform().SetWorldPose(p, q, c->lastPosition, c->lastRotation);
        // Recorded after the transform is set, so that write is already counted when the next push
        // compares.
        if (c->watchSlot != Collider::kNotWatched) watched[c->watchSlot].Record();
    }
}

void PhysicsSystem::DispatchContacts() {
    const auto& events = world->NewContacts();
    if (events.empty()) return;
    // Callbacks may switch objects off or create new ones; walk a copy.
    contactCopy.clear();
    // As much room as the world keeps for its reports: the copy grows once, not with each new
    // record of touching pairs.
    contactCopy.reserve(events.capacity());
    for (const auto& e : events) contactCopy.push_back({e.a, e.b, e.trigger});
    auto alive = [](Collider* c) { return c && c->IsAlive() && c->GetGameObject()->activeInHierarchy(); };
    for (const NewContact& e : contactCopy) {
        // An earlier callback may have destroyed either body.
        if (!world->Contains(e.a) || !world->Contains(e.b)) continue;
        // The user data is the collider that CreateBody stored in the description.
        auto* a = static_cast<Collider*>(world->UserData(e.a));
        auto* b = static_cast<Collider*>(world->UserData(e.b));
        if (!alive(a) || !alive(b)) continue;
        auto deliver = [&](Collider* self, Collider* other) {
            GameObject* o = self->GetGameObject();
            // Walked by index with the size read each time, since a callback may add or remove
            // components and so invalidate iterators.
            for (size_t i = 0; i < o->Components().size(); ++i) {
                Component* comp = o->Components()[i].get();
                if (!comp->IsActiveAndEnabled()) continue;
                if (e.trigger)
                    comp->OnTriggerEnter(*other);
                else
                    comp->OnCollisionEnter(Collision{other, other->GetGameObject()});
                // Each callback may end either side; the rest of this object's components then
                // hear nothing of the contact.
                if (!alive(self) || !alive(other)) return;
            }
        };
        deliver(a, b);
        // Checked again because the first side's callbacks may have switched off or destroyed the
        // second, which then gets no call.
        if (alive(a) && alive(b) && world->Contains(e.a) && world->Contains(e.b)) deliver(b, a);
    }
}

// The order matters: pushing first lets the step see the game's moves, and pulling before the
// contacts go out lets callbacks read the new poses.
void PhysicsSystem::FixedStep(float dt) {
    PushPoses();
    world->Step(dt);
    PullPoses();
    DispatchContacts();
}

bool PhysicsSystem::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) const {
    PhysicsWorld::RayHit h;
    if (!world->RayCast(origin, direction, maxDistance, h, false)) return false;
    auto* c = static_cast<Collider*>(world->UserData(h.body));
    // The hit is filled in only on success; a body without a collider counts as a miss and leaves
    // it untouched.
    if (!c) return false;
    hit.collider = c;
    hit.gameObject = c->GetGameObject();
    hit.point = h.point;
    hit.normal = h.normal;
    hit.distance = h.distance;
    return true;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance) {
    Scene* s = Scene::Current();
    // Without a current scene the ray simply misses.
    return s && s->System<PhysicsSystem>().Raycast(origin, direction, hit, maxDistance);
}

}  // namespace tf
