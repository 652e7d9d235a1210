#include "platform/render/gl/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <utility>

namespace tf {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kRoundSegments = 24;
constexpr int kStacks = 12;  // even: the capsule splits at the equator

uint32_t Base(const MeshData& m) { return static_cast<uint32_t>(m.vertices.size()); }

void AddQuad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A band of rings around the Y axis: ring j has its latitude `phi[j]` and a vertical shift
// `shift[j]`, which stretches a sphere into a capsule.
void LatheSphere(MeshData& m, const Vector3& centre, const Vector3& radii, const std::vector<float>& phi,
                 const std::vector<float>& shift, const Vector3& tint) {
    const uint32_t base = Base(m);
    for (size_t j = 0; j < phi.size(); ++j) {
        float sp = std::sin(phi[j]), cp = std::cos(phi[j]);
        for (int i = 0; i <= kRoundSegments; ++i) {
            float th = 2 * kPi * static_cast<float>(i) / kRoundSegments;
            Vector3 unit(sp * std::sin(th), cp, sp * std::cos(th));
            Vector3 p = centre + unit * radii + Vector3(0, shift[j], 0);
            Vector3 n = glm::normalize(unit / radii);
            m.vertices.push_back({p, n, tint});
        }
    }
    const uint32_t row = kRoundSegments + 1;
    for (uint32_t j = 0; j + 1 < phi.size(); ++j)
        for (uint32_t i = 0; i < kRoundSegments; ++i) {
            uint32_t a = base + j * row + i;
            AddQuad(m, a, a + 1, a + row + 1, a + row);
        }
}

// A flat disc facing `normalY` (+1 up, -1 down) at height y.
void Disc(MeshData& m, float y, float rx, float rz, float normalY, const Vector3& tint) {
    const uint32_t centre = Base(m);
    m.vertices.push_back({{0, y, 0}, {0, normalY, 0}, tint});
    for (int i = 0; i < kRoundSegments; ++i) {
        float th = 2 * kPi * static_cast<float>(i) / kRoundSegments;
        m.vertices.push_back({{rx * std::sin(th), y, rz * std::cos(th)}, {0, normalY, 0}, tint});
    }
    for (uint32_t i = 0; i < kRoundSegments; ++i)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + i, centre + 1 + (i + 1) % kRoundSegments});
}

// The side of a (possibly tapered) cylinder between y0 (radius r0) and y1 (radius r1).
void Side(MeshData& m, float y0, float r0, float y1, float r1, const Vector3& tint) {
    const uint32_t base = Base(m);
    const float h = y1 - y0;
    for (int i = 0; i <= kRoundSegments; ++i) {
        float th = 2 * kPi * static_cast<float>(i) / kRoundSegments;
        float s = std::sin(th), c = std::cos(th);
        Vector3 n = glm::normalize(Vector3(s * h, r0 - r1, c * h));
        m.vertices.push_back({{r0 * s, y0, r0 * c}, n, tint});
        m.vertices.push_back({{r1 * s, y1, r1 * c}, n, tint});
    }
    for (uint32_t i = 0; i < kRoundSegments; ++i) {
        uint32_t a = base + 2 * i;
        AddQuad(m, a, a + 2, a + 3, a + 1);
    }
}

// Turns every triangle to face the way its vertex normals point (outwards on every shape here).
// The shapes are put together from parts made in whatever order was handy; one rule afterwards
// is simpler than keeping each part's winding right.
void FaceOutwards(MeshData& m) {
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const MeshVertex& a = m.vertices[m.indices[t]];
        const MeshVertex& b = m.vertices[m.indices[t + 1]];
        const MeshVertex& c = m.vertices[m.indices[t + 2]];
        const Vector3 facing = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(facing, a.normal + b.normal + c.normal) < 0) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

// One convex part of a shape: its faces' planes (outwards by their vertex normals, as
// FaceOutwards turns them) and a ball around it, which rules most points out at once.
struct ConvexPart {
    size_t first, end;  // its triangles' indices
    std::vector<Vector4> planes;  // outward unit normal and offset
    Vector3 centre{0, 0, 0};
    float reach = 0;

    ConvexPart(const MeshData& m, size_t from, size_t to) : first(from), end(to) {
        for (size_t i = first; i < end; ++i) centre += m.vertices[m.indices[i]].position;
        centre /= static_cast<float>(end - first);
        for (size_t i = first; i < end; ++i) reach = std::max(reach, glm::length(m.vertices[m.indices[i]].position - centre));
        for (size_t t = first; t + 2 < end; t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            const MeshVertex& b = m.vertices[m.indices[t + 1]];
            const MeshVertex& c = m.vertices[m.indices[t + 2]];
            Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
            const float area = glm::length(n);
            if (area < 1e-12f) continue;  // the collapsed ring at a pole bounds nothing
            n /= area;
            if (glm::dot(n, a.normal + b.normal + c.normal) < 0) n = -n;
            planes.emplace_back(n, glm::dot(n, a.position));
        }
    }
    // Inside, clear of every face by `margin`.
    bool Holds(const Vector3& p, float margin) const {
        if (glm::length(p - centre) >= reach) return false;
        for (const Vector4& plane : planes)
            if (glm::dot(Vector3(plane), p) - plane.w > -margin) return false;
        return true;
    }
};

// Moves the triangles that lie wholly inside another of the shape's convex parts (the index
// ranges in `ranges`, in order, the last ending the mesh) behind the others, and counts them.
// Seen from outside, any point inside a convex part is behind that part's own surface, so a
// depth-tested opaque copy never shows them; leaving them out spares a software rasteriser
// thousands of tiny triangles.
void SinkHidden(MeshData& m, const std::vector<std::pair<size_t, size_t>>& ranges, float margin) {
    std::vector<ConvexPart> parts;
    for (const auto& [from, to] : ranges) parts.emplace_back(m, from, to);
    // Whether vertex v lies in part p, worked out once for each: 0 not yet known, 1 in, 2 out.
    std::vector<uint8_t> in(m.vertices.size() * parts.size(), 0);
    auto holds = [&](size_t p, uint32_t v) {
        uint8_t& known = in[v * parts.size() + p];
        if (!known) known = parts[p].Holds(m.vertices[v].position, margin) ? 1 : 2;
        return known == 1;
    };
    // Whatever the mesh held before its first part stays in front, drawn.
    std::vector<uint32_t> solid(m.indices.begin(), m.indices.begin() + static_cast<std::ptrdiff_t>(ranges.front().first));
    std::vector<uint32_t> hidden;
    for (size_t part = 0; part < parts.size(); ++part)
        for (size_t t = parts[part].first; t + 2 < parts[part].end; t += 3) {
            bool inside = false;
            for (size_t other = 0; other < parts.size() && !inside; ++other) {
                if (other == part) continue;
                inside = true;
                for (size_t k = 0; k < 3 && inside; ++k) inside = holds(other, m.indices[t + k]);
            }
            std::vector<uint32_t>& into = inside ? hidden : solid;
            into.insert(into.end(), m.indices.begin() + static_cast<std::ptrdiff_t>(t),
                        m.indices.begin() + static_cast<std::ptrdiff_t>(t + 3));
        }
    m.hiddenIndices = hidden.size();
    solid.insert(solid.end(), hidden.begin(), hidden.end());
    m.indices = std::move(solid);
}

}  // namespace

bool MeshBuilder::Build(const std::string& kind, const Vector3& size, int sides, MeshData& out) {
    out = {};
    if (kind == "box") {
        Box(size, out);
    } else if (kind == "prism") {
        Prism(sides, size, out);
    } else if (kind == "quad") {
        Quad({size.x, size.y}, out);
    } else if (kind == "capsule") {
        Capsule({0, 0, 0}, size.x, size.y, out);
    } else if (kind == "runner") {
        Runner(size, out);
    } else if (kind == "sphere") {
        Ellipsoid({0, 0, 0}, size * 0.5f, {1, 1, 1}, out);
    } else if (kind == "coin") {
        Cylinder(size, out);
    } else if (kind == "hat") {
        Hat(size, out);
    } else {
        return false;
    }
    FaceOutwards(out);
    out.closed = kind != "quad";
    return true;
}

void MeshBuilder::Box(const Vector3& size, MeshData& m) {
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two in-plane axes.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},  {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const auto& f : faces) {
        const uint32_t base = Base(m);
        for (int k = 0; k < 4; ++k) {
            float u = (k == 1 || k == 2) ? 1.0f : -1.0f, v = (k >= 2) ? 1.0f : -1.0f;
            Vector3 p = (f[0] + f[1] * u + f[2] * v) * h;
            m.vertices.push_back({p, f[0], {1, 1, 1}});
        }
        AddQuad(m, base, base + 1, base + 2, base + 3);
    }
}

void MeshBuilder::Prism(int sides, const Vector3& size, MeshData& m) {
    const int n = std::max(3, sides);
    const float rx = size.x * 0.5f, rz = size.z * 0.5f, hy = size.y * 0.5f;
    std::vector<Vector3> corners;
    for (int i = 0; i < n; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(n);
        corners.emplace_back(rx * std::sin(a), 0, rz * std::cos(a));
    }
    for (float side : {1.0f, -1.0f}) {
        const uint32_t base = Base(m);
        for (const Vector3& c : corners) m.vertices.push_back({c + Vector3(0, hy * side, 0), {0, side, 0}, {1, 1, 1}});
        for (int i = 1; i + 1 < n; ++i)
            m.indices.insert(m.indices.end(),
                             {base, base + static_cast<uint32_t>(i), base + static_cast<uint32_t>(i + 1)});
    }
    for (int i = 0; i < n; ++i) {
        const Vector3& a = corners[i];
        const Vector3& b = corners[(i + 1) % n];
        Vector3 normal = glm::normalize(Vector3(a.z - b.z, 0, b.x - a.x));
        if (glm::dot(normal, a + b) < 0) normal = -normal;  // outwards, whatever the winding
        const uint32_t base = Base(m);
        m.vertices.push_back({a + Vector3(0, -hy, 0), normal, {1, 1, 1}});
        m.vertices.push_back({b + Vector3(0, -hy, 0), normal, {1, 1, 1}});
        m.vertices.push_back({b + Vector3(0, hy, 0), normal, {1, 1, 1}});
        m.vertices.push_back({a + Vector3(0, hy, 0), normal, {1, 1, 1}});
        AddQuad(m, base, base + 1, base + 2, base + 3);
    }
}

void MeshBuilder::Quad(const Vector2& size, MeshData& m) {
    const Vector2 h = size * 0.5f;
    const uint32_t base = Base(m);
    for (Vector2 c : {Vector2(-1, -1), Vector2(1, -1), Vector2(1, 1), Vector2(-1, 1)})
        m.vertices.push_back({{c.x * h.x, c.y * h.y, 0}, {0, 0, -1}, {1, 1, 1}});
    AddQuad(m, base, base + 1, base + 2, base + 3);
}

void MeshBuilder::Ellipsoid(const Vector3& centre, const Vector3& radii, const Vector3& tint, MeshData& m) {
    std::vector<float> phi, shift;
    for (int j = 0; j <= kStacks; ++j) {
        phi.push_back(kPi * static_cast<float>(j) / kStacks);
        shift.push_back(0);
    }
    LatheSphere(m, centre, radii, phi, shift, tint);
}

void MeshBuilder::Capsule(const Vector3& centre, float diameter, float height, MeshData& m) {
    const float r = diameter * 0.5f;
    const float halfCylinder = std::max(0.0f, height * 0.5f - r);
    std::vector<float> phi, shift;
    // The equator ring appears twice: once at the top of the straight part, once at its bottom.
    for (int j = 0; j <= kStacks / 2; ++j) {
        phi.push_back(kPi * static_cast<float>(j) / kStacks);
        shift.push_back(halfCylinder);
    }
    for (int j = kStacks / 2; j <= kStacks; ++j) {
        phi.push_back(kPi * static_cast<float>(j) / kStacks);
        shift.push_back(-halfCylinder);
    }
    LatheSphere(m, centre, Vector3(r), phi, shift, {1, 1, 1});
}

void MeshBuilder::Runner(const Vector3& size, MeshData& m) {
    const float d = size.x, h = std::max(size.y, d);
    const float headR = 0.36f * d;
    const float headY = h * 0.5f - headR;
    // The body reaches a little into the head, so the two read as one figure.
    const float bodyTop = headY - headR * 0.65f;
    const float bodyBottom = -h * 0.5f;
    // Body, head and the two eyes are each convex; where one lies inside another is never seen.
    std::vector<std::pair<size_t, size_t>> parts;
    auto part = [&](auto make) {
        const size_t from = m.indices.size();
        make();
        parts.emplace_back(from, m.indices.size());
    };
    part([&] { Capsule({0, (bodyTop + bodyBottom) * 0.5f, 0}, d, bodyTop - bodyBottom, m); });
    part([&] { Ellipsoid({0, headY, 0}, Vector3(headR), {1, 1, 1}, m); });
    const Vector3 eyeTint(0.12f, 0.12f, 0.15f);
    for (float side : {-1.0f, 1.0f})
        part([&] {
            Ellipsoid({side * headR * 0.38f, headY + headR * 0.12f, headR * 0.86f}, Vector3(headR * 0.2f), eyeTint, m);
        });
    SinkHidden(m, parts, 1e-4f * std::max(size.x, size.y));
}

void MeshBuilder::Cylinder(const Vector3& size, MeshData& m) {
    const float rx = size.x * 0.5f, rz = size.z * 0.5f, hy = size.y * 0.5f;
    Disc(m, hy, rx, rz, 1, {1, 1, 1});
    Disc(m, -hy, rx, rz, -1, {1, 1, 1});
    const uint32_t before = Base(m);
    Side(m, -hy, rx, hy, rx, {0.85f, 0.85f, 0.85f});
    // An elliptic coin keeps its side on the rim.
    if (rx != rz)
        for (uint32_t i = before; i < Base(m); ++i) m.vertices[i].position.z *= rz / rx;
}

void MeshBuilder::Hat(const Vector3& size, MeshData& m) {
    const float r = size.x * 0.5f, h = size.y;
    const float brimTop = -h * 0.5f + h * 0.08f;
    Disc(m, -h * 0.5f, r, r, -1, {1, 1, 1});
    Disc(m, brimTop, r, r, 1, {1, 1, 1});
    Side(m, -h * 0.5f, r, brimTop, r, {0.8f, 0.8f, 0.8f});
    Side(m, brimTop, r * 0.6f, h * 0.5f, 0.0f, {1, 1, 1});
}

}  // namespace tf
