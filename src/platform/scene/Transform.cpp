/*
 * Keeps a local pose per transform and derives world poses from it only when asked. A setter that
 * changes bits goes through Written, which raises the write count and lists the transform with its
 * scene; no world matrix is touched then. A read goes through World and Refresh, which bring the
 * parents up to date first and compose again where the write count or the parent's stamp differs.
 * World-space setters turn their argument into a local value through the parent's cached pose.
 * Const reads also update the cache and the shared counters, so they are not read-only.
 */
#include "platform/scene/Transform.h"

#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace tf {

// Scale applies first, then rotation, then translation: with scale 2, no rotation and position
// (1,0,0), the point (1,0,0) lands at (3,0,0).
Matrix4 Transform::LocalMatrix() const {
    Matrix4 m = glm::translate(Matrix4(1.0f), localPosition);
    m = m * glm::mat4_cast(localRotation);
    return glm::scale(m, localScale);
}

namespace {
// One counter serves all transforms, so a different parent cannot match by carrying an equal
// stamp. It is raised before use, which keeps 0 free for "never composed" and "no parent".
uint64_t lastStamp = 0;
uint64_t lastStillScope = 0;
uint64_t stillScope = 0;  // the open still scope, 0 when none

// Compares bits, not values: 0.0 and -0.0 count as a change, while a NaN with the same bits does
// not.
bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof(Vector3)) == 0; }
bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof(Quaternion)) == 0; }
}  // namespace

// Composed exactly as a walk up the parents multiplies them, so a cached read and a fresh one
// agree bit for bit.
Transform::StillScope::StillScope() : outer(stillScope) { stillScope = ++lastStillScope; }
// Scopes nest, so they must end in the reverse of the order they were opened.
Transform::StillScope::~StillScope() { stillScope = outer; }

// The check a still scope makes once per transform is the common case and stays small; composing
// is kept out of line so the check does not pay for the composition's frame.
inline const Transform::WorldCache& Transform::World() const {
    // The test against 0 matters: caches refreshed outside a scope hold 0 and would otherwise
    // match without being checked.
    if (stillScope != 0 && cache.stillScope == stillScope) return cache;
    return Refresh();
}

uint64_t Transform::WorldStamp() const { return World().stamp; }

const Transform::WorldCache& Transform::Refresh() const {
    WorldCache& c = cache;
    const Transform* p = parent;
    // The parent is refreshed before its stamp is compared. If it moved and went from stamp 5 to
    // 9, a child that recorded 5 composes again though its own count is unchanged.
    const WorldCache* up = p ? &p->World() : nullptr;
    c.stillScope = stillScope;
    // A change of parent counts as a write, so the count and the parent's stamp say it all.
    if (c.stamp != 0 && c.writes == writes && c.parentStamp == (up ? up->stamp : 0)) return c;
    Compose(up);
    return c;
}

__attribute__((noinline)) void Transform::Compose(const WorldCache* up) const {
    WorldCache& c = cache;
    c.writes = writes;
    c.parentStamp = up ? up->stamp : 0;
    c.stamp = ++lastStamp;
    // The old inverse stays in place but is stale until InverseOf makes it again.
    c.hasInverse = false;
    if (up) {
        c.matrix = up->matrix * LocalMatrix();
        c.worldRotation = glm::normalize(up->worldRotation * localRotation);
        // Multiplied axis by axis, without regard to rotation.
        c.lossyScale = up->lossyScale * localScale;
    } else {
        c.matrix = LocalMatrix();
        c.worldRotation = localRotation;
        c.lossyScale = localScale;
    }
}

void Transform::Written() {
    ++writes;
    if (listed == 0 && gameObject) gameObject->GetScene().ListWritten(this);
}

void Transform::SetLocalPosition(const Vector3& v) {
    if (SameBits(v, localPosition)) return;
    localPosition = v;
    Written();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    if (SameBits(q, localRotation)) return;
    localRotation = q;
    Written();
}

void Transform::SetLocalScale(const Vector3& v) {
    if (SameBits(v, localScale)) return;
    localScale = v;
    Written();
}

// A change of -1 becomes 4294967295 as unsigned, and adding it wraps round to one less.
void Transform::AddWatched(Component* c, int32_t change) {
    watchedHere += static_cast<uint32_t>(change);
    // With two or more the collider left is not known: the components are searched.
    watchedOne = change > 0 && watchedHere == 1 ? c : nullptr;
    for (Transform* t = this; t; t = t->parent) t->watchedBelow += static_cast<uint32_t>(change);
}

// The local pose is kept, so the world pose generally changes. `p` must not be this transform or
// lie below it, since walks up the parents end only at null.
void Transform::Reparent(Transform* p) {
    if (p == parent) return;
    if (watchedBelow != 0) {
        for (Transform* t = parent; t; t = t->parent) t->watchedBelow -= watchedBelow;
        for (Transform* t = p; t; t = t->parent) t->watchedBelow += watchedBelow;
    }
    parent = p;
    Written();
}

// `c` must be this transform's own cache, because the result is stored in and returned from
// `cache`.
const Matrix4& Transform::InverseOf(const WorldCache& c) const {
    if (!c.hasInverse) {
        cache.inverse = glm::inverse(c.matrix);
        cache.hasInverse = true;
    }
    return cache.inverse;
}

const Matrix4& Transform::WorldToLocal() const { return InverseOf(World()); }

Matrix4 Transform::LocalToWorld() const { return World().matrix; }

void Transform::GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const {
    const WorldCache& c = World();
    position = Vector3(c.matrix[3]);
    rotation = c.worldRotation;
    scale = c.lossyScale;
}

// Needs only the parent's composition, so reading a moved transform's position does not compose
// its own matrix.
Vector3 Transform::GetPosition() const {
    const Transform* p = GetParent();
    if (!p) return localPosition;
    return Vector3(p->World().matrix * Vector4(localPosition, 1.0f));
}

void Transform::SetPosition(const Vector3& world) {
    const Transform* p = GetParent();
    if (!p) {
        SetLocalPosition(world);
        return;
    }
    // With an unturned, unscaled parent at (10,0,0), world (12,0,0) is stored as (2,0,0).
    SetLocalPosition(Vector3(p->WorldToLocal() * Vector4(world, 1.0f)));
}

Quaternion Transform::GetRotation() const {
    const Transform* p = GetParent();
    return p ? glm::normalize(p->World().worldRotation * localRotation) : localRotation;
}

void Transform::SetRotation(const Quaternion& world) {
    const Transform* p = GetParent();
    SetLocalRotation(p ? glm::normalize(glm::inverse(p->World().worldRotation) * world) : glm::normalize(world));
}

void Transform::SetRotation(const Quaternion& world, RotationSet& last) {
    const Transform* p = GetParent();
    if (!p) {
        SetLocalRotation(glm::normalize(world));
        return;
    }
    const Quaternion& up = p->World().worldRotation;
    // The local rotation depends on these two inputs alone, and `known` keeps the identity
    // defaults from passing as a remembered answer.
    if (!last.known || !SameBits(last.world, world) || !SameBits(last.up, up)) {
        last.known = true;
        last.up = up;
        last.world = world;
        last.local = glm::normalize(glm::inverse(up) * world);
    }
    // Set on a match too, as the local rotation may have been written by another route since.
    SetLocalRotation(last.local);
}

Vector3 Transform::SetPositionAndRead(const Vector3& world) {
    const Transform* p = GetParent();
    if (!p) {
        SetLocalPosition(world);
        return localPosition;
    }
    const WorldCache& up = p->World();
    SetLocalPosition(Vector3(p->InverseOf(up) * Vector4(world, 1.0f)));
    return Vector3(up.matrix * Vector4(localPosition, 1.0f));
}

void Transform::SetWorldPose(const Vector3& position, const Quaternion& rotation, Vector3& nowPosition,
                             Quaternion& nowRotation) {
    const Transform* p = GetParent();
    if (!p) {
        SetLocalPosition(position);
        SetLocalRotation(glm::normalize(rotation));
        nowPosition = localPosition;
        nowRotation = localRotation;
        return;
    }
    // Nothing below changes the parent, so its composition read once serves all four steps.
    const WorldCache& up = p->World();
    SetLocalPosition(Vector3(p->InverseOf(up) * Vector4(position, 1.0f)));
    SetLocalRotation(glm::normalize(glm::inverse(up.worldRotation) * rotation));
    // The outputs are written only after both inputs were read, so a caller may pass the same
    // variables for both.
    nowPosition = Vector3(up.matrix * Vector4(localPosition, 1.0f));
    nowRotation = glm::normalize(up.worldRotation * localRotation);
}

Vector3 Transform::GetLossyScale() const {
    const Transform* p = GetParent();
    return p ? p->World().lossyScale * localScale : localScale;
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorld() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocal() * Vector4(world, 1.0f));
}

}  // namespace tf
