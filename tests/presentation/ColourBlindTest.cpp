// Colour-blind play: with the stored setting on, every tile of a colour level carries the shape of
// its colour and the task panel shows the shape of the colour asked for; with it off, or on a
// level that is not played by colour, no shape shows.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "arena/ColourSymbols.h"
#include "arena/Platform.h"
#include "arena/ThemeManager.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "platform/render/Material.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/LvlUI.h"
#include "presentation/PresentationKit.h"

namespace tf::presentation_test {
namespace {

// Deals tiles and starts tasks in a small hand-built scene, then checks which shape images are
// active and which sprite each holds. A table pairs material names with sprite names, and
// ColourAssets registers both in the shared asset set. The fixture builds one level and one task
// panel on top of them. Tests match colours to shapes by index, so the table and the two vectors
// made from it must keep the same order. The stored setting outlives a scene, so a test that needs
// it writes it before dealing or starting a task, and TearDown deletes it.
struct Colour {
    const char* material;
    const char* symbol;
};
// Order matters, because tests also pick entries by number: index 1 is Blue with the triangle, 2
// is Green with the plus, 3 is Yellow with the star.
const Colour kColours[] = {{"Red", "sym-circle"},   {"Blue", "sym-triangle"}, {"Green", "sym-plus"},
                           {"Yellow", "sym-star"},  {"Purple", "sym-diamond"}, {"Orange", "sym-crescent"}};

// The level colours and their shapes, added once to the program's one asset set.
struct ColourAssets {
    // Filled in one loop over kColours, so materials[i] and symbols[i] belong to the same colour.
    std::vector<Material*> materials;
    std::vector<Sprite*> symbols;
    Material* neutral = nullptr;
    ColourAssets() {
        Assets& assets = TheKit().assets;
        for (const Colour& c : kColours) {
            materials.push_back(assets.AddMaterial(c.material, Color(0.5f, 0.5f, 0.5f)));
            symbols.push_back(assets.AddSprite(c.symbol, 8, 8));
        }
        // "Cream" has no row in kColours, which makes it the case of a material without a shape.
        neutral = assets.AddMaterial("Cream", Color(1, 1, 0.9f));
    }
};
// The function-local static is built on the first call and kept for the rest of the program, so
// the names are registered once however many tests run SetUp.
ColourAssets& Colours() {
    static ColourAssets colours;
    return colours;
}

class ColourBlindTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Called for its side effect: the materials and shapes must be registered before a tile or
        // the panel needs them.
        Colours();
        // Stops the test if another asset set is current, since the pointers in Colours() belong
        // to the kit's set.
        ASSERT_EQ(Assets::Current(), &TheKit().assets);
        scene.CreateGameObject("Theme")->AddComponent<ThemeManager>();
        levelCopy = scene.CreateGameObject("Level");
        level = levelCopy->AddComponent<LevelPrefab>();
        levelCopy->AddComponent<QuietLevelManager>();

        GameObject* hud = scene.CreateGameObject("HUD");
        ui = hud->AddComponent<LvlUI>();
        ui->taskPlatformColor = Widget<RectTransform>(hud, "PlatformColor");
        ui->taskDescriptionImagePlatfromColor = Widget<Image>(ui->taskPlatformColor->GetGameObject(), "Picture");
        ui->taskDescriptionColorText = Widget<Text>(ui->taskPlatformColor->GetGameObject(), "ColourName");
        ui->taskColourSymbol = Widget<Image>(ui->taskPlatformColor->GetGameObject(), "Symbol");
        ui->taskPlayerColor = Widget<RectTransform>(hud, "PlayerColor");
        ui->taskDescriptionPlayerColor = Widget<Text>(ui->taskPlayerColor->GetGameObject(), "Description");
        ui->taskPlayerColourSymbol = Widget<Image>(ui->taskPlayerColor->GetGameObject(), "Symbol");
        ui->taskMath = Widget<RectTransform>(hud, "Math");
        // Both panel shapes start hidden, so one found showing later was switched on by the
        // panel's own code.
        for (Image* symbol : {ui->taskColourSymbol.Get(), ui->taskPlayerColourSymbol.Get()})
            symbol->GetGameObject()->SetActive(false);
    }
    // Without this a stored 1 would leak into the next test, and the last test begins by relying
    // on no stored value.
    void TearDown() override { Prefs::DeleteKey(kColourBlindModeKey); }

    template <class W>
    W* Widget(GameObject* parent, const char* name) {
        GameObject* o = scene.CreateGameObject(name, parent);
        // A RectTransform is itself the widget asked for, so it is added once; other widget types
        // get one first and then their own component on the same object.
        if constexpr (std::is_same_v<W, RectTransform>) {
            return o->AddComponent<RectTransform>();
        } else {
            o->AddComponent<RectTransform>();
            return o->AddComponent<W>();
        }
    }

    // A tile of the level as the floor makes one: the shape lies on a hidden child.
    Platform* Tile() {
        GameObject* o = scene.CreateGameObject("Tile", levelCopy);
        Platform* tile = o->AddComponent<Platform>();
        GameObject* symbol = scene.CreateGameObject("Symbol", o);
        symbol->SetActive(false);
        tile->colourSymbol = symbol->AddComponent<Image>();
        return tile;
    }
    // One tile of each level colour and one of a neutral shade, dealt on a level of `kind`.
    std::vector<Platform*> Deal(LvlType kind) {
        // The kind is set before any tile receives its material, so each is coloured on a level
        // already of that kind. The result holds seven tiles: 0 to 5 in kColours order, then the
        // neutral one at back(). Tiles of an earlier deal stay in the scene.
        level->lvlType = kind;
        std::vector<Platform*> tiles;
        for (Material* m : Colours().materials) {
            tiles.push_back(Tile());
            tiles.back()->SetNewMaterial(m);
        }
        tiles.push_back(Tile());
        tiles.back()->SetNewMaterial(Colours().neutral);
        return tiles;
    }
    // Reads the flag of the image's own object and needs the reference to be set.
    static bool Shown(const Ref<Image>& symbol) { return symbol->GetGameObject()->activeSelf(); }

    // Fills the level's fields first, then runs LvlUIInit and RenewTask in that order, so the
    // panel starts on the finished level. The texts passed are filler that no test here checks.
    void StartTask(LvlType kind, Material* aim, ColorLvlTaskType swatch = ColorLvlTaskType::PlatformColorImage) {
        level->lvlType = kind;
        level->aimMaterial = aim;
        level->colorLvlTaskType = swatch;
        ui->LvlUIInit();
        ui->RenewTask("Title", nullptr, Color::White(), "", Color::White(), "RED", "");
    }

    Scene scene;
    GameObject* levelCopy = nullptr;
    LevelPrefab* level = nullptr;
    LvlUI* ui = nullptr;
};

TEST_F(ColourBlindTest, WithTheSettingOnEveryColouredTileOfAColourLevelCarriesItsOwnShape) {
    Prefs::SetInt(kColourBlindModeKey, 1);
    for (LvlType kind : {LvlType::ColorTask, LvlType::PlayerColorTask}) {
        const std::vector<Platform*> tiles = Deal(kind);
        for (size_t i = 0; i < Colours().materials.size(); ++i) {
            SCOPED_TRACE(kColours[i].material);
            EXPECT_TRUE(Shown(tiles[i]->colourSymbol));
            EXPECT_EQ(tiles[i]->colourSymbol->sprite, Colours().symbols[i]);
        }
        // The neutral shades of picture levels carry none.
        EXPECT_FALSE(Shown(tiles.back()->colourSymbol));
        // Hidden is not enough here: a freshly dealt neutral tile must not have been given a
        // sprite either.
        EXPECT_EQ(tiles.back()->colourSymbol->sprite, nullptr);
    }
}

TEST_F(ColourBlindTest, ARedealtTileShowsTheShapeOfItsNewColourOnly) {
    Prefs::SetInt(kColourBlindModeKey, 1);
    // front() is the Red tile, so index 3 changes it from circle to star, and the neutral shade
    // must then hide a shape that was showing.
    Platform* tile = Deal(LvlType::ColorTask).front();
    tile->SetNewMaterial(Colours().materials[3]);
    EXPECT_EQ(tile->colourSymbol->sprite, Colours().symbols[3]);
    tile->SetNewMaterial(Colours().neutral);
    EXPECT_FALSE(Shown(tile->colourSymbol));
}

TEST_F(ColourBlindTest, NoShapeWithTheSettingOffOrWhereColourDecidesNothing) {
    struct Row {
        int setting;
        LvlType kind;
    };
    // Each row breaks just one condition: the first two are colour levels with the setting off,
    // the other three have it on but are not played by colour.
    const Row rows[] = {{0, LvlType::ColorTask},         {0, LvlType::PlayerColorTask}, {1, LvlType::WordTask},
                        {1, LvlType::MathematicalTask}, {1, LvlType::ImageTask}};
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.kind));
        // Written for each row, since the value of the row before would otherwise remain.
        Prefs::SetInt(kColourBlindModeKey, r.setting);
        for (Platform* tile : Deal(r.kind)) EXPECT_FALSE(Shown(tile->colourSymbol));
    }
}

TEST_F(ColourBlindTest, TheTaskPanelShowsTheShapeOfTheColourAskedFor) {
    Prefs::SetInt(kColourBlindModeKey, 1);
    for (size_t i = 0; i < Colours().materials.size(); ++i) {
        SCOPED_TRACE(kColours[i].material);
        StartTask(LvlType::ColorTask, Colours().materials[i]);
        EXPECT_TRUE(Shown(ui->taskColourSymbol));
        EXPECT_EQ(ui->taskColourSymbol->sprite, Colours().symbols[i]);
        EXPECT_FALSE(Shown(ui->taskPlayerColourSymbol));
    }
    // The swatch drawn as the colour's name: the shape still shows, beside the name.
    StartTask(LvlType::ColorTask, Colours().materials[1], ColorLvlTaskType::TextColor);
    EXPECT_EQ(ui->taskColourSymbol->sprite, Colours().symbols[1]);
    // Kept as a copy, because the next StartTask lays out the same image again; the x positions
    // for name and picture swatch must differ.
    const Vector2 beside = ui->taskColourSymbol->GetGameObject()->GetComponent<RectTransform>()->anchoredPosition;
    StartTask(LvlType::ColorTask, Colours().materials[1]);
    EXPECT_NE(ui->taskColourSymbol->GetGameObject()->GetComponent<RectTransform>()->anchoredPosition.x, beside.x);
    // Own-colour levels: the player's colour.
    StartTask(LvlType::PlayerColorTask, Colours().materials[2]);
    EXPECT_TRUE(Shown(ui->taskPlayerColourSymbol));
    EXPECT_EQ(ui->taskPlayerColourSymbol->sprite, Colours().symbols[2]);
    // The panel is reused from a ColorTask, so this also proves that the earlier task's shape was
    // put away.
    EXPECT_FALSE(Shown(ui->taskColourSymbol));
}

TEST_F(ColourBlindTest, TheTaskPanelShowsNoShapeWithTheSettingOffOrOnOtherKinds) {
    // Nothing is stored yet, so these first two tasks check that a missing setting counts as off.
    StartTask(LvlType::ColorTask, Colours().materials[0]);
    EXPECT_FALSE(Shown(ui->taskColourSymbol));
    StartTask(LvlType::PlayerColorTask, Colours().materials[0]);
    EXPECT_FALSE(Shown(ui->taskPlayerColourSymbol));
    Prefs::SetInt(kColourBlindModeKey, 1);
    // The aim material still has a shape, so only the level kind can keep it hidden.
    StartTask(LvlType::MathematicalTask, Colours().materials[0]);
    EXPECT_FALSE(Shown(ui->taskColourSymbol));
    EXPECT_FALSE(Shown(ui->taskPlayerColourSymbol));
    // Turned off again between levels: the shape of the last level goes.
    StartTask(LvlType::ColorTask, Colours().materials[0]);
    // Makes sure a shape is showing first; otherwise the final check would pass without anything
    // having been hidden.
    ASSERT_TRUE(Shown(ui->taskColourSymbol));
    Prefs::SetInt(kColourBlindModeKey, 0);
    StartTask(LvlType::ColorTask, Colours().materials[0]);
    EXPECT_FALSE(Shown(ui->taskColourSymbol));
}

}  // namespace
}  // namespace tf::presentation_test
