// Triangle meshes of the shapes a MeshRenderer names, built on the CPU once per kind and size:
// the GL renderer uploads and caches them, tests check their geometry without a GL context.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace tf {

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector3 tint{1, 1, 1};  // multiplies the material colour (the runner's eyes are dark)
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Triangles, each counter-clockwise seen from the side its vertex normals point to (the
    // outside), so the renderer can skip the faces of a closed shape turned away from the camera.
    std::vector<uint32_t> indices;
    bool closed = false;  // no face of it can be seen from behind (all but the flat quad)
    // The last `hiddenIndices` indices lie wholly inside another convex part of the same shape
    // (the runner's eyes sunk into its head, the head and body where they overlap), where the
    // depth test always hides them; only a copy with holes in it or one seen through draws them.
    // The ones before are all a whole, opaque copy can show.
    size_t hiddenIndices = 0;
    size_t SolidIndices() const { return indices.size() - hiddenIndices; }
};

class MeshBuilder {
public:
    // Builds `kind` ("box", "prism", "quad", "capsule", "runner", "sphere", "coin", "hat") centred on
    // the origin with the renderer's size, wound as MeshData says. An unknown kind gives false and
    // an empty mesh.
    static bool Build(const std::string& kind, const Vector3& size, int sides, MeshData& out);

    // Full extents along each axis.
    static void Box(const Vector3& size, MeshData& out);
    // Upright prism; corner i sits at (rx sin(2πi/n), rz cos(2πi/n)), so the first is on +Z, as in
    // the physics prism. size.x = 2 rx, size.y = height, size.z = 2 rz.
    static void Prism(int sides, const Vector3& size, MeshData& out);
    // Flat in XY.
    static void Quad(const Vector2& size, MeshData& out);
    static void Ellipsoid(const Vector3& centre, const Vector3& radii, const Vector3& tint, MeshData& out);
    // Upright capsule of `diameter` and total `height` (a sphere when the height is below the diameter).
    static void Capsule(const Vector3& centre, float diameter, float height, MeshData& out);
    // A capsule body with a head on top and two eyes looking along +Z, within the same extents;
    // what of each part lies inside another is sunk to the end as `hiddenIndices`.
    static void Runner(const Vector3& size, MeshData& out);
    // Flat upright cylinder: size.x diameter, size.y thickness (a coin lying on its face).
    static void Cylinder(const Vector3& size, MeshData& out);
    // Cone standing on its base (size.x base diameter, size.y height) with a thin brim.
    static void Hat(const Vector3& size, MeshData& out);
};

}  // namespace tf
