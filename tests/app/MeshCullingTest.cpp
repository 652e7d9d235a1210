// The renderer skips the faces of closed meshes that are turned away from the camera: the meshes
// must wind outwards for that, and a skipped face must never be one the player could see, however
// a mesh is placed (mirrored, turned).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/Window.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/MeshBuilder.h"
#include "platform/scene/Scene.h"
#include "support/DrawnScene.h"

namespace tf {
namespace {

struct Shape {
    const char* kind;
    Vector3 size;
    int sides;
    bool convex;  // every face then also looks away from the centre
};

const Shape kClosedShapes[] = {
    {"box", {1, 0.2f, 2}, 0, true},          {"prism", {1.2f, 0.2f, 1.2f}, 6, true},
    {"prism", {1.5f, 0.2f, 1.5f}, 3, true},  {"prism", {1, 0.2f, 1}, 4, true},
    {"capsule", {0.5f, 1, 0.5f}, 0, true},   {"sphere", {0.4f, 0.4f, 0.4f}, 0, true},
    {"coin", {0.5f, 0.08f, 0.5f}, 0, true},  {"runner", {0.5f, 1, 0.5f}, 0, false},
    {"hat", {0.5f, 0.4f, 0.5f}, 0, false},
};

TEST(MeshWindingTest, ClosedShapesWindEveryFaceOutwards) {
    for (const Shape& s : kClosedShapes) {
        SCOPED_TRACE(std::string(s.kind) + " " + std::to_string(s.sides));
        MeshData m;
        ASSERT_TRUE(MeshBuilder::Build(s.kind, s.size, s.sides, m));
        EXPECT_TRUE(m.closed);
        Vector3 centre(0);
        for (const MeshVertex& v : m.vertices) centre += v.position;
        centre /= static_cast<float>(m.vertices.size());
        int inwards = 0, facing = 0;
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const MeshVertex& a = m.vertices[m.indices[t]];
            const MeshVertex& b = m.vertices[m.indices[t + 1]];
            const MeshVertex& c = m.vertices[m.indices[t + 2]];
            const Vector3 n = glm::cross(b.position - a.position, c.position - a.position);
            if (glm::length(n) < 1e-9f) continue;  // the collapsed ring at a pole
            ++facing;
            if (glm::dot(n, a.normal + b.normal + c.normal) <= 0) ++inwards;
            if (s.convex && glm::dot(n, (a.position + b.position + c.position) / 3.0f - centre) <= 0) ++inwards;
        }
        EXPECT_GT(facing, 0);
        EXPECT_EQ(inwards, 0) << "triangles wound against the outside";
    }
    MeshData quad;
    ASSERT_TRUE(MeshBuilder::Build("quad", {1, 1, 0}, 0, quad));
    EXPECT_FALSE(quad.closed) << "a flat quad is seen from both sides";
}

// Whether the ray from `from` along `dir` passes through triangle (a, b, c) ahead of its start.
bool RayHits(const Vector3& from, const Vector3& dir, const Vector3& a, const Vector3& b, const Vector3& c) {
    const Vector3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    if (std::fabs(det) < 1e-12f) return false;
    const Vector3 s = from - a;
    const float u = glm::dot(s, p) / det;
    if (u < 0 || u > 1) return false;
    const Vector3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) / det;
    if (v < 0 || u + v > 1) return false;
    return glm::dot(e2, q) / det > 0;
}

// The triangles a whole opaque copy leaves out must be ones it always hides: each must be shut in
// by what is still drawn, so every way out of it crosses a drawn face. A shape of one convex part
// leaves nothing out.
TEST(MeshWindingTest, TrianglesLeftOutOfAWholeCopyAreShutInByTheDrawnOnes) {
    for (const Shape& s : kClosedShapes) {
        SCOPED_TRACE(std::string(s.kind) + " " + std::to_string(s.sides));
        MeshData m;
        ASSERT_TRUE(MeshBuilder::Build(s.kind, s.size, s.sides, m));
        ASSERT_LE(m.SolidIndices(), m.indices.size());
        ASSERT_EQ(m.SolidIndices() % 3, 0u);
        if (s.convex) {
            EXPECT_EQ(m.SolidIndices(), m.indices.size());
        }
    }
    MeshData runner;
    ASSERT_TRUE(MeshBuilder::Build("runner", {0.5f, 1, 0.5f}, 0, runner));
    const size_t hidden = (runner.indices.size() - runner.SolidIndices()) / 3;
    EXPECT_GT(hidden, runner.indices.size() / 3 / 10) << "the eyes' backs and the overlap of head and body";
    std::vector<Vector3> ways;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z)
                if (x || y || z) ways.push_back(glm::normalize(Vector3(x, y, z) + Vector3(0.013f, 0.007f, 0.011f)));
    auto at = [&](size_t index) { return runner.vertices[runner.indices[index]].position; };
    int open = 0;
    for (size_t t = runner.SolidIndices(); t < runner.indices.size(); t += 3) {
        const Vector3 centre = (at(t) + at(t + 1) + at(t + 2)) / 3.0f;
        for (const Vector3& from : {centre, glm::mix(at(t), centre, 0.02f), glm::mix(at(t + 1), centre, 0.02f),
                                    glm::mix(at(t + 2), centre, 0.02f)})
            for (const Vector3& way : ways) {
                bool shut = false;
                for (size_t k = 0; k < runner.SolidIndices() && !shut; k += 3)
                    shut = RayHits(from, way, at(k), at(k + 1), at(k + 2));
                open += !shut;
            }
    }
    EXPECT_EQ(open, 0) << "a left-out triangle can be seen past the drawn ones";
}

// A red ball inside a larger white box, seen from above as the game's camera sees a tile: the
// ball must stay hidden, which it would not if the box's near faces were the ones skipped.
class HiddenInsideTest : public testing::DrawnSceneTest {
protected:
    static constexpr int kW = 160, kH = 160;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenRenderer(kW, kH, true));
        const Vector3 eye(0, 6, -3);
        AddMainCamera(eye, LookRotation(Vector3(0, 0, 0) - eye));
        white.color = {1, 1, 1, 1};
        red.color = {1, 0, 0, 1};
        box = AddMesh("Box", "box", {0, 0, 0}, {2, 2, 2}, white)->GetGameObject();
        AddMesh("Ball", "sphere", {0, 0, 0}, {1, 1, 1}, red);
    }

    // Pixels showing the ball (red, however lit) and the box (grey to white).
    void Count(int& ball, int& boxPixels) {
        renderer->Render(scene, kW, kH);
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(renderer->ReadPixels(kW, kH, rgba));
        ball = boxPixels = 0;
        for (size_t i = 0; i < rgba.size(); i += 4) {
            const int r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
            ball += r > 80 && g < r / 2 && b < r / 2;
            boxPixels += g > 100 && std::abs(r - g) < 12 && std::abs(b - g) < 12;
        }
    }

    Material& white = NewMaterial();
    Material& red = NewMaterial();
    GameObject* box = nullptr;
};

TEST_F(HiddenInsideTest, ABallInsideABoxStaysHiddenHoweverTheBoxIsPlaced) {
    const struct {
        const char* how;
        Vector3 scale;
        Vector3 euler;
    } placements[] = {
        {"as built", {1, 1, 1}, {0, 0, 0}},
        {"mirrored on X", {-1, 1, 1}, {0, 0, 0}},
        {"mirrored on Y and Z", {1, -1, -1}, {0, 0, 0}},
        {"mirrored and turned", {1, 1, -1}, {20, 35, 10}},
        {"upside down", {1, 1, 1}, {180, 0, 0}},
    };
    for (const auto& p : placements) {
        SCOPED_TRACE(p.how);
        box->transform.SetLocalScale(p.scale);
        box->transform.SetLocalRotation(FromEuler(p.euler));
        int ball = 0, boxPixels = 0;
        Count(ball, boxPixels);
        EXPECT_GT(boxPixels, kW * kH / 20) << "the box itself is drawn";
        EXPECT_EQ(ball, 0) << "the box's near faces are skipped, so its inside shows";
    }
}

TEST_F(HiddenInsideTest, ADissolvingBoxShowsWhatIsInsideThroughItsHoles) {
    white.SetFloat("_DissolveValue", 0.5f);
    int ball = 0, boxPixels = 0;
    Count(ball, boxPixels);
    EXPECT_GT(ball, 0) << "the ball shows through the holes";
    EXPECT_GT(boxPixels, kW * kH / 20) << "what is left of the box is drawn";
}

}  // namespace
}  // namespace tf
