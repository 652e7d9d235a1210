// Position, rotation and scale of a scene object relative to its parent, with the world-space
// views the game logic reads and writes.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"

namespace tf {

class Component;
class GameObject;

// Aligned so that the local pose and what a read compares it with share two cache lines.
//
// The local pose is written only through the setters, which count each change and put the
// transform on its scene's list of written ones: a read knows its cached world pose is current
// from the count alone, and the physics step looks only at colliders under transforms on that list
// instead of checking every collider every step.
class alignas(64) Transform {
public:
    explicit Transform(GameObject* owner) : gameObject(owner) {}

    const Vector3& GetLocalPosition() const { return localPosition; }
    const Quaternion& GetLocalRotation() const { return localRotation; }
    const Vector3& GetLocalScale() const { return localScale; }
    // A write of the very value already held changes nothing and marks nothing.
    void SetLocalPosition(const Vector3& v);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& v);
    // Changes of the local pose and of the parent so far (wrapping): equal counts mean the local
    // pose and parent are as they were.
    uint32_t Writes() const { return writes; }

    GameObject* GetGameObject() const { return gameObject; }
    Transform* GetParent() const { return parent; }

    Vector3 GetPosition() const;
    void SetPosition(const Vector3& world);
    Quaternion GetRotation() const;
    void SetRotation(const Quaternion& world);
    // The last world rotation set under a parent's turn, and the local rotation it gave, for a
    // caller that sets the same rotation again and again (name tags turned to the camera every
    // frame under runners that never turn): the answer worked out before, to the bit.
    struct RotationSet {
        bool known = false;
        Quaternion up{1, 0, 0, 0};
        Quaternion world{1, 0, 0, 0};
        Quaternion local{1, 0, 0, 0};
    };
    // SetRotation, remembering in `last`.
    void SetRotation(const Quaternion& world, RotationSet& last);
    Vector3 GetEulerAngles() const { return ToEuler(GetRotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(FromEuler(degrees)); }
    Vector3 GetLocalEulerAngles() const { return ToEuler(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(FromEuler(degrees)); }
    Vector3 GetLossyScale() const;
    // SetPosition, then GetPosition, with the parent's world pose read once.
    Vector3 SetPositionAndRead(const Vector3& world);
    // SetPosition and SetRotation, then GetPosition and GetRotation, with the parent's world pose
    // read once: the pose read back is the one the local pose now gives, which rounding may set
    // a hair apart from the one given.
    void SetWorldPose(const Vector3& position, const Quaternion& rotation, Vector3& nowPosition,
                      Quaternion& nowRotation);

    Vector3 Forward() const { return ForwardOf(GetRotation()); }
    Vector3 Up() const { return UpOf(GetRotation()); }
    Vector3 Right() const { return RightOf(GetRotation()); }

    Matrix4 LocalToWorld() const;
    // Changes whenever the world pose is composed anew (this transform or one above it changed):
    // an unchanged stamp means an unchanged world pose.
    uint64_t WorldStamp() const;

    // While one lives, no transform changes (the caller promises), so each transform compares its
    // local pose once however many of those read under it: a scan of thousands of tiles that
    // share a floor looks at the floor once.
    class StillScope {
    public:
        StillScope();
        ~StillScope();
        StillScope(const StillScope&) = delete;
        StillScope& operator=(const StillScope&) = delete;

    private:
        uint64_t outer;
    };
    // World position, rotation and scale in one walk up the parents.
    void GetWorldPose(Vector3& position, Quaternion& rotation, Vector3& scale) const;
    Matrix4 LocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;

private:
    friend class GameObject;
    friend class Scene;
    friend class PhysicsSystem;
    // The world pose as last composed, and what it was composed from: this transform's write
    // count and its parent's composition, told apart by a stamp that every composition anywhere
    // takes anew. A read walks up the parents comparing, and composes again only where something
    // changed. What a read compares comes first.
    struct WorldCache {
        uint64_t stillScope = 0;  // the still scope in which it was last found current
        uint64_t stamp = 0;       // 0: never composed
        uint64_t parentStamp = 0;
        uint32_t writes = 0;  // the transform's write count it was composed at
        Matrix4 matrix{1.0f};
        Quaternion worldRotation{1, 0, 0, 0};
        Vector3 lossyScale{1, 1, 1};
        bool hasInverse = false;
        Matrix4 inverse{1.0f};
    };
    const WorldCache& World() const;
    // World() once the cache was not already found current in the open still scope: checks the
    // parents and the write count, and composes only when one changed.
    const WorldCache& Refresh() const;
    void Compose(const WorldCache* up) const;
    const Matrix4& WorldToLocal() const;
    // The inverse of a world matrix this transform's cache holds, made once per composition.
    const Matrix4& InverseOf(const WorldCache& c) const;
    // Counts a change and lists the transform with its scene, once until the list is taken.
    void Written();
    // Moves under `p` (null: to the top), carrying the count of watched colliders below along.
    void Reparent(Transform* p);
    // Colliders physics watches on this object and below it, kept along the parents as they are
    // watched and unwatched, so that a step looks under a written transform only where there is
    // something to find; `c` is the one watched or unwatched.
    void AddWatched(Component* c, int32_t change);

    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};
    // The parent object's transform, kept by the object as it changes parents so that walking up
    // the chain never leaves the transforms.
    Transform* parent = nullptr;
    GameObject* gameObject;
    uint32_t writes = 0;
    uint32_t listed = 0;  // place on the scene's written list plus one; 0 when not on it
    mutable WorldCache cache;
    uint32_t watchedHere = 0;   // watched colliders on this object
    uint32_t watchedBelow = 0;  // on this object and everything under it
    Component* watchedOne = nullptr;  // the one watched here, while it is alone and was the first
};

}  // namespace tf
