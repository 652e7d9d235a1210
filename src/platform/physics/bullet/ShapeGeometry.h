// The exact surface of one body's shape at its current scale. It builds the Bullet shape that
// collides like that surface (hulls pulled in by their margin) and casts rays against the surface
// itself, so rays see the authored geometry without margins or rounded corners.
#pragma once

#include "platform/physics/bullet/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace tf {

class ShapeGeometry {
public:
    // Shapes thinner than this are thickened to it: a tile tweened to scale 0 keeps a valid shape.
    static constexpr float kMinSize = 1e-3f;
    // Bullet's default margin; hulls are shrunk by it so their skin ends where the tile ends.
    static constexpr float kHullMargin = 0.04f;
    // A ray that starts less than this inside a shape hits it at distance 0: a runner at rest sinks
    // into its tile by a hair, and a ray from its feet must still find the tile.
    static constexpr float kRaySkin = 0.01f;

    ShapeGeometry() = default;
    // `shape` must already be sanitised (see PhysicsWorld.cpp); `scale` is the object's world scale.
    ShapeGeometry(const ShapeDesc& shape, const Vector3& scale);
    // The same geometry at a new scale, in the buffers it already holds: a tile growing frame by
    // frame allocates nothing.
    void Rescale(const ShapeDesc& shape, const Vector3& scale);

    std::unique_ptr<btConvexShape> BuildShape() const;
    // Makes `shape`, one that BuildShape made from this geometry's kind, the shape BuildShape would
    // make now, in place.
    void UpdateShape(btConvexShape& shape) const;
    // Shape centre in the body frame, scaled.
    const btVector3& Offset() const { return offset; }

    // Ray in the frame of the shape centre, `direction` of unit length. Finds the entry point
    // within `maxDistance`; a ray whose origin lies inside the shape (deeper than kRaySkin) hits
    // nothing of it.
    bool RayCast(const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                 btScalar& distance, btVector3& normal) const;

private:
    // The hull of a prism: its points pulled in by `margin`, written to `points` (2 × corners).
    btScalar HullPoints(btVector3* points) const;

    struct Plane {
        btVector3 normal;  // outward, unit length
        btScalar offset;   // normal · point on the plane
    };
    bool RayCastPlanes(const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                       btScalar& distance, btVector3& normal) const;
    bool RayCastCapsule(const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                        btScalar& distance, btVector3& normal) const;

    ShapeDesc::Kind kind = ShapeDesc::Box;
    btVector3 offset{0, 0, 0};
    btVector3 halfExtents{0, 0, 0};  // box
    std::vector<Plane> planes;       // box and prism faces, for rays
    std::vector<btVector3> corners;  // prism polygon in XZ (y unused), scaled
    btScalar halfHeight = 0;         // prism
    btScalar radius = 0;             // capsule and sphere
    btScalar halfSegment = 0;        // capsule: half distance between the cap centres; 0 for a sphere
};

}  // namespace tf
