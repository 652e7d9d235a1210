// Whole picture levels, headless with a fixed seed: the pictures dealt to the tiles, the tiles marked
// as the target, and how the tile the player stands on when the time runs out decides the level.
#include "scenarios/ScenarioGame.h"

#include <algorithm>

#include "arena/PlatformImageChanger.h"
#include "platform/ui/Image.h"
#include "presentation/LvlUI.h"

namespace tf {
namespace {

using testing::ScenarioGame;

// A 3 x 3 picture level around the runner's start.
nlohmann::json PictureLevel(std::vector<std::string> pictures, std::vector<int> counts, const std::string& target) {
    nlohmann::json level = testing::ColourLevel(3, 3, {"Cream"}, {9}, "Cream", 2, 4);
    level["components"][0]["taskSprite"] = target;
    level["components"][0]["aimUIColor"] = "#FF0000";
    level["components"].push_back(
        {{"type", "PlatformImageChanger"}, {"allSpites", pictures}, {"platformQuantity", counts}});
    return level;
}

bool Decided() { return Singleton<LevelManager>::Instance()->isItFinish; }

const Sprite* Shown(const Platform& tile) {
    const Image* picture = tile.imageTask.Get();
    return picture && picture->GetGameObject()->activeSelf() ? picture->sprite : nullptr;
}

std::vector<Platform*> TilesShowing(ScenarioGame& g, const std::string& sprite) {
    const Sprite* wanted = g.game.GetAssets().FindSprite(sprite);
    std::vector<Platform*> out;
    for (auto& ref : g.Level().platformsInf)
        if (ref && wanted && Shown(*ref) == wanted) out.push_back(ref.Get());
    return out;
}

TEST(PictureLevelTest, PicturesAreDealtByTheirCountsAndOnlyTheTargetIsMarked) {
    ScenarioGame g;
    g.Play(PictureLevel({"pic-star", "pic-moon"}, {2, 3}, "pic-star"));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    const std::vector<Platform*> stars = TilesShowing(g, "pic-star");
    EXPECT_EQ(stars.size(), 2u);
    EXPECT_EQ(TilesShowing(g, "pic-moon").size(), 3u);
    int bare = 0, marked = 0;
    for (auto& ref : g.Level().platformsInf) {
        bare += Shown(*ref) == nullptr;
        marked += ref->IsItCorrectImage();
        EXPECT_EQ(ref->IsItCorrectImage(), std::find(stars.begin(), stars.end(), ref.Get()) != stars.end());
    }
    EXPECT_EQ(bare, 4) << "tiles past the dealt pictures stay bare";
    EXPECT_EQ(marked, 2);
    // The record of the deal runs in tile order, one entry per dealt picture.
    const PlatformImageChanger& changer = *Singleton<PlatformImageChanger>::Instance();
    ASSERT_EQ(changer.setSpriteOrder.size(), 5u);
    ASSERT_EQ(changer.isItCorrectImage.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(Shown(*g.Level().platformsInf[k]), changer.setSpriteOrder[k]);
        EXPECT_EQ(changer.isItCorrectImage[k], g.Level().platformsInf[k]->IsItCorrectImage());
    }
}

TEST(PictureLevelTest, TheTaskPanelShowsTheTargetPictureAsDrawn) {
    ScenarioGame g;
    g.Play(PictureLevel({"pic-star", "pic-moon"}, {2, 3}, "pic-star"));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    const Image* panel = Singleton<LvlUI>::Instance()->taskImageEmj.Get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sprite, g.game.GetAssets().FindSprite("pic-star"));
    EXPECT_EQ(panel->color, Color::White()) << "the level's red task colour must not tint the picture";
}

struct PictureCase {
    const char* name;
    const char* target;   // the level's target picture
    const char* standOn;  // the picture of the tile the player stands on; null: a bare tile
    bool win;
};

class PictureEndingTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureEndingTest, TheTargetTilesStayAndThePlayersTileDecides) {
    const PictureCase& c = GetParam();
    ScenarioGame g;
    g.Play(PictureLevel({"pic-star", "pic-moon"}, {2, 3}, c.target));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    const std::vector<Platform*> kept = TilesShowing(g, c.target);
    Platform* mine = nullptr;
    if (c.standOn) {
        mine = TilesShowing(g, c.standOn).at(0);
    } else {
        for (auto& ref : g.Level().platformsInf)
            if (!Shown(*ref)) mine = ref.Get();
    }
    ASSERT_NE(mine, nullptr);
    g.StandOn(*mine);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 8));
    g.Frames(120);

    EXPECT_EQ(g.LogCount("GameManager - GameOver"), c.win ? 0 : 1);
    EXPECT_EQ(g.Player().isPlayerAliwe, c.win);
    for (auto& ref : g.Level().platformsInf) {
        const bool target = std::find(kept.begin(), kept.end(), ref.Get()) != kept.end();
        EXPECT_EQ(ref->GetGameObject()->activeSelf(), target);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, PictureEndingTest,
    ::testing::Values(PictureCase{"OnTheTarget", "pic-star", "pic-star", true},
                      PictureCase{"OnAnotherPicture", "pic-star", "pic-moon", false},
                      PictureCase{"OnABareTile", "pic-star", nullptr, false},
                      // No tile shows a target that is not among the level's pictures: all of them go.
                      PictureCase{"TargetDealtToNoTile", "pic-sun", "pic-star", false}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf
