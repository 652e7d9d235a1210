// The rigid-body world under the scene's physics components: bodies with box, prism, capsule or
// sphere shapes, trigger volumes, first-contact reports and first-hit ray casts, done by Bullet.
#pragma once

#include "platform/math/Math.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tf {

// Names one body of one world. 0 is no body; a world never hands out the same id twice, so a
// stale id can be told from a live one (Contains).
using BodyId = uint32_t;

struct ShapeDesc {
    enum Kind : int { Box, Prism, Capsule, Sphere };
    Kind kind = Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
    // Prism: a regular polygon of `sides` corners in the XZ plane, circumradius `radius`, first corner
    // on +Z, extruded along Y by `height` and centred on the body. Capsule: `radius`, and `height` is
    // the whole height along Y, caps included. Sphere: `radius`.
    int sides = 6;
    float radius = 0.5f;
    float height = 1.0f;
    Vector3 center{0, 0, 0};  // offset of the shape from the body origin, in the body's frame
};

struct BodyDesc {
    ShapeDesc shape;
    // A static body (neither flag) never moves by itself. A dynamic body is moved by the solver; a
    // kinematic one (kinematic set, with or without dynamic) only follows SetPose but still pushes
    // dynamic bodies and reports contacts. Only these two can switch kind (SetKinematic).
    bool dynamic = false;
    bool kinematic = false;
    bool trigger = false;         // reports enters, exerts no force
    float mass = 1;               // dynamic bodies only
    bool freezeRotation = false;  // runners stay upright: contacts never turn them
    float friction = 0.5f;        // a touching pair slides with the mean of its two frictions
    float linearDamping = 0;      // fraction of linear velocity lost per second, in [0, 1]
    Vector3 scale{1, 1, 1};       // world scale of the object, applied to the shape and its centre
    void* user = nullptr;
};

// Why `desc` is not a usable body, or nullptr when it is. Create still builds a body from a bad
// description (clamped to the nearest usable one), so callers that load content report this.
const char* FindProblem(const BodyDesc& desc);

class PhysicsWorld {
public:
    struct ContactEvent {
        BodyId a = 0, b = 0;   // a < b
        bool trigger = false;  // a or b is a trigger: an enter, not a collision
    };
    struct RayHit {
        BodyId body = 0;
        Vector3 point{0, 0, 0};
        Vector3 normal{0, 0, 0};
        float distance = 0;
    };

    explicit PhysicsWorld(Vector3 gravity = {0, -9.81f, 0});
    ~PhysicsWorld();
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The body starts enabled, at rest. Passing an id that is not alive to any operation below
    // is a programmer mistake (asserted); Destroy(0) does nothing.
    BodyId Create(const BodyDesc& desc, Vector3 position, Quaternion rotation);
    void Destroy(BodyId id);
    bool Contains(BodyId id) const;
    size_t BodyCount() const;
    void* UserData(BodyId id) const;

    // A disabled body is out of the world: no contacts, no ray hits, not simulated. Enabling puts it
    // back awake; a pair it was part of reports its first contact again.
    void SetEnabled(BodyId id, bool enabled);
    bool IsEnabled(BodyId id) const;

    // Pose of the body origin (not of the shape centre). Setting it teleports the body and wakes it;
    // a kinematic body moved this way pushes what it meets with the speed of the move.
    void SetPose(BodyId id, Vector3 position, Quaternion rotation);
    void GetPose(BodyId id, Vector3& position, Quaternion& rotation) const;
    Vector3 GetPosition(BodyId id) const;

    // Rebuilds the shape at the new world scale of the object (a tile growing along Z). Boxes and
    // prisms scale per axis; a capsule's radius follows the larger of X and Z and its height Y; a
    // sphere follows the largest axis. A scale of 0 leaves a 1 mm sliver.
    void SetScale(BodyId id, Vector3 scale);
    Vector3 GetScale(BodyId id) const;

    // Velocities of dynamic bodies hold until the solver changes them. On static and kinematic bodies
    // setting is ignored; a kinematic body reads the velocity of its last move.
    Vector3 GetVelocity(BodyId id) const;
    void SetVelocity(BodyId id, Vector3 velocity);
    Vector3 GetAngularVelocity(BodyId id) const;
    void SetAngularVelocity(BodyId id, Vector3 velocity);
    // Added to the velocity as it is, whatever the mass.
    void AddVelocityChange(BodyId id, Vector3 change);

    // For bodies created dynamic or kinematic. Leaving kinematic starts the body at rest.
    void SetKinematic(BodyId id, bool kinematic);
    bool IsKinematic(BodyId id) const;

    // Exactly one simulation step of `dt` seconds, then the contacts that began in it.
    void Step(float dt);

    // Pairs that began touching in the last Step: reported once while they stay in contact, again
    // after they separated and touched anew. Ids may have been destroyed since (check Contains).
    const std::vector<ContactEvent>& NewContacts() const;

    // Closest surface hit by a ray from `origin` along `direction`, up to `maxDistance` (may be
    // infinity), measured on the authored shapes. Enabled bodies only; triggers only when asked.
    // A shape that holds the origin more than 1 cm deep is not hit, so a ray from inside a runner
    // finds the tile below it; one that holds it less deep (a tile a runner rests on) is hit at 0.
    bool RayCast(Vector3 origin, Vector3 direction, float maxDistance, RayHit& hit,
                 bool hitTriggers = false) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace tf
