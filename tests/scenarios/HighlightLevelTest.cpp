// The highlights on the tiles that stay, in whole levels with the shipped effects: one for every
// winning tile however many there are, drawn in the tile's own outline and turned with it.
#include "scenarios/ScenarioGame.h"

#include <cmath>

#include "presentation/VFXManager.h"
#include "platform/render/Renderers.h"
#include "presentation/VFXMeshLocator.h"

namespace tf {
namespace {

using testing::ScenarioGame;

struct GridCase {
    const char* name;
    int type;
    const char* prefab;
    int columns, rows;
    float offsetX, offsetZ;
    const char* mesh;  // the shape the highlights take
    int sides;
};

class HighlightShapeTest : public ::testing::TestWithParam<GridCase> {};

// Every tile but one is of the target colour: more winning tiles than the authored pool size.
TEST_P(HighlightShapeTest, EveryWinningTileGetsAHighlightOfItsOwnShape) {
    const GridCase& c = GetParam();
    ScenarioGame g;
    const int tiles = c.columns * c.rows;
    nlohmann::json level = testing::ColourLevel(c.columns, c.rows, {"Red", "Blue"}, {tiles - 1, 1}, "Red");
    nlohmann::json& floor = level["children"][0]["components"][0];
    floor["Type"] = c.type;
    floor["PlatformPrefab"] = c.prefab;
    floor["Offset"] = {c.offsetX, c.offsetZ};
    floor["StartPosition"] = {-(c.columns - 1) * c.offsetX / 2, 0, -(c.rows - 1) * c.offsetZ / 2};
    VFXManager& vfx = *Singleton<VFXManager>::Instance();
    const int winners = tiles - 1;
    // The shipped levels keep up to 15 tiles, more than the 12 the scene authors for the pool.
    ASSERT_GE(GameConfig::Instance()->Levels.largestWinningSet, winners);
    ASSERT_GT(winners, vfx.containerCapacity);
    EXPECT_GE(static_cast<int>(vfx.highlightEffectContainer.size()), GameConfig::Instance()->Levels.largestWinningSet)
        << "the pool holds the largest winning set of the shipped levels";
    g.Play(level);
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.StandOn(*g.TilesOf("Red")[0]);
    ASSERT_TRUE(g.RunUntil([] { return Singleton<LevelManager>::Instance()->isItFinish; }, 8));

    int shown = 0;
    for (const auto& h : vfx.highlightEffectContainer) {
        if (!h || !h->activeSelf()) continue;
        ++shown;
        const VFXMeshLocator* locator = h->GetComponent<VFXMeshLocator>();
        ASSERT_NE(locator, nullptr);
        const MeshRenderer* tileMesh = locator->platformMesh.Get();
        ASSERT_NE(tileMesh, nullptr);
        MeshRenderer* ring = h->GetComponentInChildren<MeshRenderer>(true);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->mesh, c.mesh);
        if (std::string(c.mesh) == "prism") {
            EXPECT_EQ(ring->sides, c.sides);
        }
        EXPECT_LT(ring->size.x, tileMesh->size.x) << "inside the tile's outline";
        EXPECT_GT(ring->size.x, tileMesh->size.x * 0.7f);
        // Turned with its tile: the triangles of a row point alternately up and down.
        const float agree = std::abs(glm::dot(h->transform.GetRotation(), tileMesh->GetTransform().GetRotation()));
        EXPECT_NEAR(agree, 1, 1e-3f);
    }
    EXPECT_EQ(shown, winners);
}

INSTANTIATE_TEST_SUITE_P(
    Grids, HighlightShapeTest,
    ::testing::Values(GridCase{"Squares", 0, "TileSquare", 4, 4, 1.05f, 1.05f, "box", 0},
                      GridCase{"Hexagons", 1, "TileHexagon", 4, 4, 1.08f, 0.94f, "prism", 6},
                      GridCase{"Triangles", 2, "TileTriangle", 5, 3, 0.68f, 0.78f, "prism", 3}),
    [](const ::testing::TestParamInfo<GridCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf
