// The floor: where each shape puts its tiles, the order they come out in, the holders and their
// scale about the block's centre, and the hand-over of holders and tiles to the level definition.
#include <cmath>

#include "ArenaKit.h"

namespace tf::arena_test {
namespace {

// Compares floors built from small JSON levels with positions worked out by hand, one axis at a
// time within 1e-4. The placement formula is called directly with a table of shapes, while the
// other tests build a whole level through MakeFloor and read the result back from the generator,
// its holders and the LevelPrefab beside it. The floor is already generated when MakeLevel
// returns, so the tests call GenerateGrid only to build a second time. Tile order matters
// throughout: holders and tiles are matched by index.
void ExpectNear(const Vector3& actual, const Vector3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// One row of the placement table. offset.x is the column spacing along X and offset.y the row
// spacing along Z; turnY is the expected turn about Y in degrees, with the other two angles
// expected to be 0.
struct PlacementCase {
    const char* name;
    GridType type;
    Vector3 start;
    Vector2 offset;
    int column, row;
    Vector3 position;
    float turnY;
};

// The triangle rows fit z = start + 1.5 × offset.y × row, plus 1 for a turned tile and minus 1 for
// an unturned one, at a spacing of 4. For "triangle from a start", column 2 and row 1 add up to an
// odd number, so the tile is turned and z = -5 + 6 + 1 = 2, while x = 10 + 2 × 3 = 16.
TEST(TilePlacement, EachShapePutsItsTilesWhereTheGridSays) {
    const PlacementCase cases[] = {
        // Squares: plain columns along X and rows along Z.
        {"square c0 r0", GridType::Square, {0, 0, 0}, {1, 1}, 0, 0, {0, 0, 0}, 0},
        {"square c1 r2", GridType::Square, {0, 0, 0}, {1, 1}, 1, 2, {1, 0, 2}, 0},
        {"square from a start", GridType::Square, {-2, 0.5f, 3}, {1.5f, 2}, 2, 1, {1, 0.5f, 5}, 0},
        // Hexagons: even rows shift half a column, odd rows stay.
        {"hexagon r0", GridType::Hexagon, {0, 0, 0}, {2, 1.5f}, 0, 0, {1, 0, 0}, 0},
        {"hexagon r1", GridType::Hexagon, {0, 0, 0}, {2, 1.5f}, 0, 1, {0, 0, 1.5f}, 0},
        {"hexagon r2", GridType::Hexagon, {0, 0, 0}, {2, 1.5f}, 1, 2, {3, 0, 3}, 0},
        {"hexagon r3", GridType::Hexagon, {0, 0, 0}, {2, 1.5f}, 1, 3, {2, 0, 4.5f}, 0},
        {"hexagon r4", GridType::Hexagon, {0, 0, 0}, {2, 1.5f}, 0, 4, {1, 0, 6}, 0},
        // Triangles with a row spacing of 4: column 0 at -1, 7, 11, 19, column 1 at 1, 5, 13, 17,
        // every odd (column + row) turned half way round.
        {"triangle c0 r0", GridType::Triangle, {0, 0, 0}, {1, 4}, 0, 0, {0, 0, -1}, 0},
        {"triangle c0 r1", GridType::Triangle, {0, 0, 0}, {1, 4}, 0, 1, {0, 0, 7}, 180},
        {"triangle c0 r2", GridType::Triangle, {0, 0, 0}, {1, 4}, 0, 2, {0, 0, 11}, 0},
        {"triangle c0 r3", GridType::Triangle, {0, 0, 0}, {1, 4}, 0, 3, {0, 0, 19}, 180},
        {"triangle c1 r0", GridType::Triangle, {0, 0, 0}, {1, 4}, 1, 0, {1, 0, 1}, 180},
        {"triangle c1 r1", GridType::Triangle, {0, 0, 0}, {1, 4}, 1, 1, {1, 0, 5}, 0},
        {"triangle c1 r2", GridType::Triangle, {0, 0, 0}, {1, 4}, 1, 2, {1, 0, 13}, 180},
        {"triangle c1 r3", GridType::Triangle, {0, 0, 0}, {1, 4}, 1, 3, {1, 0, 17}, 0},
        {"triangle from a start", GridType::Triangle, {10, 2, -5}, {3, 4}, 2, 1, {16, 2, 2}, 180},
    };
    for (const auto& c : cases) {
        // Filled with a value no case expects, so an axis that TilePlacement leaves unwritten
        // fails the comparison instead of passing as a lucky zero.
        Vector3 position{99, 99, 99}, rotation{99, 99, 99};
        FloorGenerator::TilePlacement(c.type, c.start, c.offset, c.column, c.row, position, rotation);
        ExpectNear(position, c.position, c.name);
        ExpectNear(rotation, Vector3(0, c.turnY, 0), c.name);
    }
}

class FloorGeneratorTest : public ArenaTest {
protected:
    // The fields are copied so that the type and a default tile can be added without touching the
    // caller's JSON. A PlatformPrefab given by the caller wins over BareTile. Definition and
    // controller sit on the same object as the generator, which is why the tests can fetch them
    // all from the returned level.
    GameObject* MakeFloor(const json& generatorFields) {
        json generator = generatorFields;
        generator["type"] = "FloorGenerator";
        if (!generator.contains("PlatformPrefab")) generator["PlatformPrefab"] = "BareTile";
        return MakeLevel(json::array({Definition(LvlType::ColorTask), generator, Controller()}));
    }
    static FloorGenerator* Generator(GameObject* level) { return level->GetComponent<FloorGenerator>(); }
    static std::vector<Vector3> TilePositions(GameObject* level) {
        std::vector<Vector3> out;
        // A missing tile becomes NaN, which fails any near comparison, and it still takes its
        // place in the list so the later tiles keep their index.
        for (Platform* p : Tiles(level)) out.push_back(p ? p->GetTransform().GetPosition() : Vector3(NAN));
        return out;
    }
};

TEST_F(FloorGeneratorTest, SquareGridComesOutColumnByColumnAroundItsCentre) {
    GameObject* level = MakeFloor({{"Dimensions", {2, 3}}, {"Offset", {1, 1}}});
    FloorGenerator* gen = Generator(level);
    // The centre is start + dimensions × offset / 2, here (2 × 1 / 2, 0, 3 × 1 / 2). It is not the
    // mean of the tile positions, which would be (0.5, 0, 1).
    ExpectNear(gen->Center, {1, 0, 1.5f}, "centre");
    ExpectNear(level->transform.GetPosition(), {1, 0, 1.5f}, "the generator moves to the centre");

    // The row index runs fastest: all three rows of column 0 come before column 1.
    const std::vector<Vector3> expected = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {1, 0, 1}, {1, 0, 2}};
    std::vector<Vector3> actual = TilePositions(level);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) ExpectNear(actual[k], expected[k], "tile " + std::to_string(k));

    // Every tile alone in its own holder, the holders children of the generator at the centre,
    // and the level definition holding holders and tiles in the same order.
    LevelPrefab* definition = level->GetComponent<LevelPrefab>();
    ASSERT_EQ(gen->PlatformParents.size(), 6u);
    ASSERT_EQ(definition->generatedPlatforms.size(), 6u);
    for (size_t k = 0; k < 6; ++k) {
        GameObject* holder = gen->PlatformParents[k].Get();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->GetParent(), level);
        EXPECT_EQ(holder->ChildCount(), 1u);
        // All holders share the centre as their position and the tiles carry the offset from it.
        // That makes a scale on a holder push its tile away from the block's centre rather than
        // stretch it in place.
        ExpectNear(holder->transform.GetPosition(), {1, 0, 1.5f}, "holder " + std::to_string(k));
        EXPECT_EQ(definition->generatedPlatforms[k].Get(), holder);
        EXPECT_EQ(definition->platformsInf[k].Get(), holder->GetChild(0)->GetComponent<Platform>());
        EXPECT_EQ(holder->GetChild(0)->tag, "Platform");
    }
}

TEST_F(FloorGeneratorTest, GlobalScaleStretchesTheBlockAboutItsCentre) {
    // Centre (1 + 2 × 1.5 × 0.5, 0.3, −1 + 2 × 2 × 0.5) = (2.5, 0.3, 1).
    GameObject* level = MakeFloor({{"Dimensions", {2, 2}},
                                   {"Offset", {1.5, 2}},
                                   {"StartPosition", {1, 0.3, -1}},
                                   {"GlobalScale", {2, 1, 2}},
                                   {"PlatformScale", {0.9, 1, 0.8}}});
    const Vector3 centre{2.5f, 0.3f, 1};
    ExpectNear(Generator(level)->Center, centre, "centre");
    const std::vector<Vector3> unscaled = {{1, 0.3f, -1}, {1, 0.3f, 1}, {2.5f, 0.3f, -1}, {2.5f, 0.3f, 1}};
    std::vector<Platform*> tiles = Tiles(level);
    ASSERT_EQ(tiles.size(), unscaled.size());
    for (size_t k = 0; k < tiles.size(); ++k) {
        const Vector3 p = unscaled[k];
        // For the first tile x = 2.5 + 2 × (1 - 2.5) = -0.5 and z = 1 + 2 × (-1 - 1) = -3. Height
        // is left alone because the global scale is 1 on Y.
        const Vector3 doubled{centre.x + 2 * (p.x - centre.x), p.y, centre.z + 2 * (p.z - centre.z)};
        ExpectNear(tiles[k]->GetTransform().GetPosition(), doubled, "tile " + std::to_string(k));
        // The tile's own scale stays as authored, so the stretch has to come from above it in the
        // hierarchy; the lossy scale below multiplies both, 0.9 × 2 = 1.8 and 0.8 × 2 = 1.6.
        EXPECT_EQ(tiles[k]->GetTransform().GetLocalScale(), Vector3(0.9f, 1, 0.8f));
        ExpectNear(tiles[k]->GetTransform().GetLossyScale(), {1.8f, 1, 1.6f}, "tile size " + std::to_string(k));
    }
}

TEST_F(FloorGeneratorTest, FractionalDimensionsCountUpToTheNextWholeNumber) {
    GameObject* level = MakeFloor({{"Dimensions", {2.5, 1}}, {"Offset", {1, 1}}});
    std::vector<Vector3> actual = TilePositions(level);
    ASSERT_EQ(actual.size(), 3u);
    for (int c = 0; c < 3; ++c) ExpectNear(actual[c], Vector3(c, 0, 0), "column " + std::to_string(c));
    // 2.5 × 1 / 2 = 1.25. Using the three columns actually built would give 1.5 and shift the
    // point the floor scales about.
    ExpectNear(Generator(level)->Center, {1.25f, 0, 0.5f}, "centre uses the authored dimensions");
}

TEST_F(FloorGeneratorTest, TileRotationAddsTheAuthoredTurnToTheShapesOwn) {
    // Type 2 gives the triangle layout, where row 1 is turned by 180. With the authored 90 the two
    // tiles end at 0 + 90 and 180 + 90, and their positions stay those of an unrotated grid.
    GameObject* level =
        MakeFloor({{"Type", 2}, {"Dimensions", {1, 2}}, {"Offset", {1, 4}}, {"PlatformRotation", {0, 90, 0}}});
    std::vector<Platform*> tiles = Tiles(level);
    ASSERT_EQ(tiles.size(), 2u);
    EXPECT_NEAR(tiles[0]->GetTransform().GetEulerAngles().y, 90, 1e-3);
    EXPECT_NEAR(tiles[1]->GetTransform().GetEulerAngles().y, 270, 1e-3);
    ExpectNear(tiles[0]->GetTransform().GetPosition(), {0, 0, -1}, "row 0");
    ExpectNear(tiles[1]->GetTransform().GetPosition(), {0, 0, 7}, "row 1");
}

TEST_F(FloorGeneratorTest, GeneratingAgainReplacesTheOldFloorAtOnce) {
    GameObject* level = MakeFloor({{"Dimensions", {2, 2}}});
    FloorGenerator* gen = Generator(level);
    // A copy, because generating again replaces the list in the generator. The Refs read null once
    // their object is destroyed, which a raw pointer could not show.
    std::vector<Ref<GameObject>> oldHolders = gen->PlatformParents;
    Ref<Platform> oldTile = Tiles(level)[0];

    gen->GenerateGrid();

    // No frame runs between GenerateGrid and these checks, so a removal put off to the end of the
    // frame would fail here, and the child count would include the old four holders.
    for (const auto& h : oldHolders) EXPECT_EQ(h.Get(), nullptr);
    EXPECT_EQ(oldTile.Get(), nullptr);
    EXPECT_EQ(level->ChildCount(), 4u);
    EXPECT_EQ(gen->PlatformParents.size(), 4u);
    EXPECT_EQ(level->GetComponent<LevelPrefab>()->platformsInf.size(), 4u);
    for (Platform* p : Tiles(level)) EXPECT_NE(p, nullptr);
}

TEST_F(FloorGeneratorTest, TheFloorIsRecordedOnItsOwnLevelCopyWhileAnotherLevelIsLive) {
    // An older level earlier in the scene would be the first one a lookup by type finds.
    GameObject* older = MakeLevel(json::array({Definition(LvlType::ColorTask), Controller()}), "Older");
    // Built second on purpose, so that the older definition is the one in the way. The generator
    // has to write to the LevelPrefab on its own object.
    GameObject* level = MakeFloor({{"Dimensions", {3, 1}}});

    EXPECT_TRUE(older->GetComponent<LevelPrefab>()->platformsInf.empty());
    EXPECT_TRUE(older->GetComponent<LevelPrefab>()->generatedPlatforms.empty());
    EXPECT_EQ(level->GetComponent<LevelPrefab>()->platformsInf.size(), 3u);
    EXPECT_EQ(level->GetComponent<LevelPrefab>()->generatedPlatforms.size(), 3u);
}

TEST_F(FloorGeneratorTest, AHolderWhoseTileHasNoPlatformLeavesAnEmptyEntry) {
    // The template has the tile tag but no Platform component, so the tag alone must not count as
    // a tile.
    kit.assets.AddTemplate("Rock", json{{"name", "Rock"}, {"tag", "Platform"}});
    GameObject* level = MakeFloor({{"Dimensions", {2, 1}}, {"PlatformPrefab", "Rock"}});
    LevelPrefab* definition = level->GetComponent<LevelPrefab>();
    ASSERT_EQ(definition->generatedPlatforms.size(), 2u);
    // The empty entry keeps both lists the same length, so index k still means the same holder and
    // tile in each.
    ASSERT_EQ(definition->platformsInf.size(), 2u);
    EXPECT_EQ(definition->platformsInf[0].Get(), nullptr);
    EXPECT_EQ(definition->platformsInf[1].Get(), nullptr);
}

TEST_F(FloorGeneratorTest, AFloorWithoutATileTemplateStaysEmptyAndSaysSo) {
    // Calls MakeLevel directly because MakeFloor would fill in BareTile and hide the case.
    GameObject* level = MakeLevel(json::array(
        {Definition(LvlType::ColorTask), json{{"type", "FloorGenerator"}, {"Dimensions", {3, 3}}}, Controller()}));
    EXPECT_TRUE(capture->Contains(LogLevel::Error, "no tile template"));
    // None of the nine holders a 3 × 3 floor asks for is left behind empty.
    EXPECT_EQ(level->ChildCount(), 0u);
    EXPECT_TRUE(level->GetComponent<LevelPrefab>()->platformsInf.empty());
}

}  // namespace
}  // namespace tf::arena_test
