/*
 * Turns a shape description and a scale into plain numbers, then uses those numbers both to make
 * Bullet collision shapes and to answer ray queries. Rescale has to run first, since building,
 * updating and casting read only what it derived. Boxes and prisms are kept as face planes for
 * rays, while capsules and spheres need just a radius and a half segment. The results are relative
 * to the shape centre; the scaled offset from the body origin is stored apart and is never applied
 * here.
 */
#include "platform/physics/bullet/ShapeGeometry.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <numbers>

namespace tf {

namespace {

// Drops the sign and enforces the minimum size, so 0 becomes 0.001 and -2 becomes 2.
btScalar Thick(btScalar v) { return std::max(std::fabs(v), btScalar(ShapeGeometry::kMinSize)); }

}  // namespace

ShapeGeometry::ShapeGeometry(const ShapeDesc& shape, const Vector3& scale) { Rescale(shape, scale); }

// Resets the fields of every kind before filling those of the current one, so nothing stale
// survives a change of kind. Clearing the vectors keeps their capacity. The offset uses the signed
// scale, so a negative scale mirrors the centre, while sizes use its absolute value.
void ShapeGeometry::Rescale(const ShapeDesc& shape, const Vector3& scale) {
    kind = shape.kind;
    offset = btVector3(shape.center.x * scale.x, shape.center.y * scale.y, shape.center.z * scale.z);
    planes.clear();
    corners.clear();
    halfExtents = btVector3(0, 0, 0);
    halfHeight = 0;
    radius = 0;
    halfSegment = 0;
    const btVector3 s(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z));
    switch (kind) {
        case ShapeDesc::Box: {
            halfExtents = btVector3(Thick(shape.halfExtents.x * s.x()), Thick(shape.halfExtents.y * s.y()),
                                    Thick(shape.halfExtents.z * s.z()));
            for (int axis = 0; axis < 3; ++axis) {
                btVector3 n(0, 0, 0);
                n[axis] = 1;
                planes.push_back({n, halfExtents[axis]});
                planes.push_back({-n, halfExtents[axis]});
            }
            break;
        }
        case ShapeDesc::Prism: {
            halfHeight = Thick(shape.height * s.y()) / 2;
            const int n = shape.sides;
            const btScalar radiusX = Thick(shape.radius * s.x());
            const btScalar radiusZ = Thick(shape.radius * s.z());
            for (int i = 0; i < n; ++i) {
                // Angle 0 lies on +Z. Four sides of radius 0.5 give the XZ corners (0, 0.5), (0.5,
                // 0), (0, -0.5) and (-0.5, 0).
                const double angle = 2 * std::numbers::pi * i / n;
                corners.emplace_back(radiusX * btScalar(std::sin(angle)), 0,
                                     radiusZ * btScalar(std::cos(angle)));
            }
            for (int i = 0; i < n; ++i) {
                const btVector3& a = corners[i];
                const btVector3& b = corners[(i + 1) % n];
                // The edge turned by 90 degrees, flipped below if it points at the centre. It is
                // taken from the scaled corners because unequal X and Z scales change the face
                // directions. For corners (0, 0.5) and (0.5, 0) it ends as (0.707, 0.707) with
                // offset 0.354.
                btVector3 normal(b.z() - a.z(), 0, a.x() - b.x());
                normal.normalize();
                if (normal.dot(a) < 0) normal = -normal;
                planes.push_back({normal, normal.dot(a)});
            }
            // The caps go after the sides: HullPoints relies on planes[i] being the side from
            // corner i to the next one.
            planes.push_back({btVector3(0, 1, 0), halfHeight});
            planes.push_back({btVector3(0, -1, 0), halfHeight});
            break;
        }
        case ShapeDesc::Capsule: {
            radius = Thick(shape.radius * std::max(s.x(), s.z()));
            // Height 2 with radius 0.5 leaves a half segment of 0.5. A height below twice the
            // radius gives 0, so the capsule becomes a ball that is taller than asked.
            halfSegment = std::max(Thick(shape.height * s.y()) / 2 - radius, btScalar(0));
            break;
        }
        case ShapeDesc::Sphere: {
            radius = Thick(shape.radius * std::max({s.x(), s.y(), s.z()}));
            break;
        }
    }
}

std::unique_ptr<btConvexShape> ShapeGeometry::BuildShape() const {
    switch (kind) {
        case ShapeDesc::Box: {
            // btBoxShape keeps its margin inside the half extents, but a margin thicker than the box
            // would turn it inside out.
            auto box = std::make_unique<btBoxShape>(halfExtents);
            box->setMargin(std::min(
                {btScalar(kHullMargin), halfExtents.x() / 2, halfExtents.y() / 2, halfExtents.z() / 2}));
            return box;
        }
        case ShapeDesc::Prism: {
            auto hull = std::make_unique<btConvexHullShape>();
            // Placeholders that only size the buffer, a top and a bottom point per corner;
            // HullPoints then writes the real positions into it.
            for (size_t i = 0; i < 2 * corners.size(); ++i) hull->addPoint(btVector3(0, 0, 0), false);
            hull->setMargin(HullPoints(hull->getUnscaledPoints()));
            // The points were written straight into the buffer, so the cached bounds must be
            // recomputed, and only after the margin is set because they include it.
            hull->recalcLocalAabb();
            return hull;
        }
        case ShapeDesc::Capsule:
            return std::make_unique<btCapsuleShape>(radius, 2 * halfSegment);
        case ShapeDesc::Sphere:
            return std::make_unique<btSphereShape>(radius);
    }
    return std::make_unique<btSphereShape>(radius);
}

// A hull's collision skin lies `margin` outside its points, so the points move inwards by it: the
// faces (and the top that runners stand on) end up where the tile ends.
btScalar ShapeGeometry::HullPoints(btVector3* points) const {
    // Smallest distance from the centre to any face. Taking at most a quarter of it keeps a thin
    // prism from being pulled through itself: a half height of 0.05 limits the margin to 0.0125.
    btScalar apothem = halfHeight;
    for (size_t i = 0; i < corners.size(); ++i) apothem = std::min(apothem, planes[i].offset);
    const btScalar margin = std::min(btScalar(kHullMargin), apothem / 4);
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i) {
        // Both edges at this corner move inwards by `margin`; their new meeting point.
        const btVector3& before = planes[(i + n - 1) % n].normal;
        const btVector3& after = planes[i].normal;
        // Dotting the sum of the two unit normals with either one gives 1 + before·after, so the
        // division moves both edges by exactly `margin`. At a square corner that dot is 0 and the
        // point moves by `margin` along each normal.
        const btVector3 inward = -(before + after) * (margin / (1 + before.dot(after)));
        const btVector3 c = corners[i] + inward;
        points[2 * i] = btVector3(c.x(), halfHeight - margin, c.z());
        points[2 * i + 1] = btVector3(c.x(), margin - halfHeight, c.z());
    }
    return margin;
}

// Each shape is overwritten with a fresh one built on the stack (no heap), so its numbers come out
// exactly as a newly built shape's would; a hull keeps its point buffer, whose size never changes.
void ShapeGeometry::UpdateShape(btConvexShape& shape) const {
    switch (kind) {
        case ShapeDesc::Box: {
            // The cast is unchecked: `shape` must be of the current kind.
            auto& box = static_cast<btBoxShape&>(shape);
            box = btBoxShape(halfExtents);
            box.setMargin(std::min(
                {btScalar(kHullMargin), halfExtents.x() / 2, halfExtents.y() / 2, halfExtents.z() / 2}));
            return;
        }
        case ShapeDesc::Prism: {
            auto& hull = static_cast<btConvexHullShape&>(shape);
            // HullPoints writes two points per corner into the existing buffer, so the number of
            // sides must not change after BuildShape.
            assert(static_cast<size_t>(hull.getNumPoints()) == 2 * corners.size());
            hull.setMargin(HullPoints(hull.getUnscaledPoints()));
            hull.recalcLocalAabb();
            return;
        }
        case ShapeDesc::Capsule:
            static_cast<btCapsuleShape&>(shape) = btCapsuleShape(radius, 2 * halfSegment);
            return;
        case ShapeDesc::Sphere:
            static_cast<btSphereShape&>(shape) = btSphereShape(radius);
            return;
    }
}

// `distance` and `normal` are written only on a hit. A sphere takes the capsule path with a half
// segment of 0.
bool ShapeGeometry::RayCast(const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                            btScalar& distance, btVector3& normal) const {
    if (kind == ShapeDesc::Box || kind == ShapeDesc::Prism)
        return RayCastPlanes(origin, direction, maxDistance, distance, normal);
    return RayCastCapsule(origin, direction, maxDistance, distance, normal);
}

// Slabs: the line is inside the convex solid between the last face it enters and the first it leaves.
bool ShapeGeometry::RayCastPlanes(const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                                  btScalar& distance, btVector3& normal) const {
    btScalar enter = -std::numeric_limits<btScalar>::infinity();
    // Starting at the maximum distance lets the enter > leave test also reject hits that are too
    // far away.
    btScalar leave = maxDistance;
    const Plane* entered = nullptr;
    for (const Plane& plane : planes) {
        const btScalar height = plane.normal.dot(origin) - plane.offset;  // > 0: outside this face
        const btScalar along = plane.normal.dot(direction);
        // The ray runs parallel to this face: outside it there can be no hit, inside it the face
        // sets no limit.
        if (std::fabs(along) < btScalar(1e-9)) {
            if (height > 0) return false;
            continue;
        }
        // A ray going down from y = 2 at a box of half height 0.5 enters the top at 1.5 and leaves
        // the bottom at 2.5, so it hits at 1.5 with the normal up.
        const btScalar t = -height / along;
        if (along < 0) {
            if (t > enter) {
                enter = t;
                entered = &plane;
            }
        } else {
            leave = std::min(leave, t);
        }
        if (enter > leave) return false;
    }
    // A slightly negative entry, such as -0.005, means the origin is just under the surface and is
    // reported as distance 0.
    if (!entered || enter < -kRaySkin || leave < 0) return false;
    distance = std::max(enter, btScalar(0));
    normal = entered->normal;
    return true;
}

// A capsule is the union of a cylinder and two balls, and convex, so the line enters it where it
// first enters any of them and leaves where it last leaves one. A sphere is a capsule without a cylinder.
bool ShapeGeometry::RayCastCapsule(const btVector3& origin, const btVector3& direction, btScalar maxDistance,
                                   btScalar& distance, btVector3& normal) const {
    const btScalar r2 = radius * radius;
    btScalar enter = std::numeric_limits<btScalar>::infinity();
    btScalar leave = -std::numeric_limits<btScalar>::infinity();
    const btScalar a = direction.x() * direction.x() + direction.z() * direction.z();
    // A ray along Y cannot cross the cylinder's side, and dividing by `a` would fail; the caps
    // alone decide it.
    if (halfSegment > 0 && a > btScalar(1e-12)) {
        const btScalar b = origin.x() * direction.x() + origin.z() * direction.z();
        const btScalar c = origin.x() * origin.x() + origin.z() * origin.z() - r2;
        const btScalar disc = b * b - a * c;
        if (disc >= 0) {
            const btScalar root = std::sqrt(disc);
            for (btScalar t : {(-b - root) / a, (-b + root) / a}) {
                // Crossings beyond the segment lie on the endless cylinder, not on the capsule;
                // the balls cover those ends.
                if (std::fabs(origin.y() + t * direction.y()) > halfSegment) continue;
                enter = std::min(enter, t);
                leave = std::max(leave, t);
            }
        }
    }
    for (btScalar capY : {halfSegment, -halfSegment}) {
        const btVector3 oc = origin - btVector3(0, capY, 0);
        // `direction` has unit length, so the quadratic's leading factor is 1 and drops out.
        const btScalar b = oc.dot(direction);
        const btScalar disc = b * b - (oc.length2() - r2);
        if (disc < 0) continue;
        const btScalar root = std::sqrt(disc);
        enter = std::min(enter, -b - root);
        leave = std::max(leave, -b + root);
    }
    // `enter` is still infinite when the line met neither the cylinder nor a ball.
    if (!std::isfinite(enter) || enter < -kRaySkin || leave < 0 || enter > maxDistance) return false;
    distance = std::max(enter, btScalar(0));
    const btVector3 point = origin + direction * distance;
    // Points away from the nearest point of the axis segment: level on the cylinder's side, radial
    // on the caps. On the axis itself that vector is zero, so the reversed ray direction stands
    // in.
    normal = point - btVector3(0, std::clamp(point.y(), -halfSegment, halfSegment), 0);
    normal = normal.length2() > 0 ? normal.normalized() : -direction;
    return true;
}

}  // namespace tf
