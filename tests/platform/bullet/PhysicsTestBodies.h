// Bodies the physics tests are built from: tiles whose top lies at y = 0 when placed at TileCentre,
// and a runner capsule whose origin is at its feet.
#pragma once

#include "platform/physics/bullet/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace tf::test {

inline constexpr float kStep = 0.02f;
inline constexpr float kTileHeight = 0.5f;
inline constexpr Vector3 kTileCentre{0, -kTileHeight / 2, 0};
inline constexpr Vector3 kDown{0, -1, 0};
inline constexpr float kInf = INFINITY;

inline BodyDesc BoxTile(Vector3 halfExtents = {1, kTileHeight / 2, 1}) {
    BodyDesc d;
    d.shape.kind = ShapeDesc::Box;
    d.shape.halfExtents = halfExtents;
    return d;
}

inline BodyDesc PrismTile(int sides, float radius = 1) {
    BodyDesc d;
    d.shape.kind = ShapeDesc::Prism;
    d.shape.sides = sides;
    d.shape.radius = radius;
    d.shape.height = kTileHeight;
    return d;
}

inline constexpr float kRunnerRadius = 0.3f;
inline constexpr float kRunnerHeight = 1.6f;

inline BodyDesc Runner(float mass = 60) {
    BodyDesc d;
    d.shape.kind = ShapeDesc::Capsule;
    d.shape.radius = kRunnerRadius;
    d.shape.height = kRunnerHeight;
    d.shape.center = {0, kRunnerHeight / 2, 0};
    d.dynamic = true;
    d.mass = mass;
    d.freezeRotation = true;
    return d;
}

inline BodyDesc Ball(float radius, float mass = 1) {
    BodyDesc d;
    d.shape.kind = ShapeDesc::Sphere;
    d.shape.radius = radius;
    d.dynamic = true;
    d.mass = mass;
    return d;
}

inline BodyDesc Trigger(Vector3 halfExtents) {
    BodyDesc d = BoxTile(halfExtents);
    d.trigger = true;
    return d;
}

inline void Steps(PhysicsWorld& world, int count) {
    for (int i = 0; i < count; ++i) world.Step(kStep);
}

// Steps `count` times and counts the new-contact reports naming both bodies.
inline int StepsCountingPair(PhysicsWorld& world, int count, BodyId a, BodyId b) {
    int reports = 0;
    for (int i = 0; i < count; ++i) {
        world.Step(kStep);
        const auto& events = world.NewContacts();
        reports += int(std::count_if(events.begin(), events.end(), [&](const PhysicsWorld::ContactEvent& e) {
            return (e.a == a && e.b == b) || (e.a == b && e.b == a);
        }));
    }
    return reports;
}

}  // namespace tf::test
