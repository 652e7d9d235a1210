// Environment themes over the level counter, with the shipped scene and themes: which scenery a
// level gets, which levels are bonus levels, how full the theme progress bar is, and the small
// scenery components (the win decoration's spin and follow, the scrolling sea).
#include "scenarios/ScenarioGame.h"

#include <cmath>

#include "arena/FollowObject.h"
#include "arena/Rotate.h"
#include "arena/ScrollingUVs_Layers.h"
#include "arena/ThemeManager.h"
#include "arena/WaterTrigger.h"
#include "platform/render/Renderers.h"
#include "platform/ui/RectTransform.h"

namespace tf {
namespace {

using testing::ScenarioGame;

// One row of the bonus rule: `counter` counts levels from zero across all themes, so with five
// levels a theme the counters 4, 9 and 14 each close a theme.
struct BonusCase {
    int32_t counter, levelsPerTheme;
    bool bonus;
};

TEST(ThemeRulesTest, TheLastFifthOfEveryThemeIsBonus) {
    // The fifth is rounded down to whole levels. Ten levels give two bonus ones, remainders 8 and
    // 9 but not 7; themes of four levels or one are too short to give any. A negative counter and
    // a theme length of zero must answer false as well.
    const BonusCase cases[] = {{0, 5, false}, {3, 5, false}, {4, 5, true},  {9, 5, true},   {14, 5, true},
                               {8, 10, true}, {9, 10, true}, {7, 10, false}, {3, 4, false}, {0, 1, false},
                               {-1, 5, false}, {4, 0, false}};
    for (const BonusCase& c : cases)
        EXPECT_EQ(ThemeManager::IsBonusCounter(c.counter, c.levelsPerTheme), c.bonus)
            << "counter " << c.counter << ", " << c.levelsPerTheme << " levels a theme";
}

TEST(ThemeRulesTest, ThemesFollowInOrderAndRepeat) {
    // The expected number is the counter divided by five, wrapped at three themes: counter 7 gives
    // 1, and counter 15 gives 3, which wraps to 0.
    const int32_t expected[] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0};
    for (int32_t n = 0; n < 20; ++n) EXPECT_EQ(ThemeManager::ThemeNumber(n, 5, 3), expected[n]) << n;
    EXPECT_EQ(ThemeManager::ThemeNumber(3, 5, 0), -1) << "no themes: nothing to choose";
}

TEST(ThemeRulesTest, ProgressBarGrowsByAFifthAndIsFullFromTheBonusLevelOn) {
    // The first level of a theme already shows a fifth of the bar, so remainder 0 expects 20 and
    // remainder 4 the full 100. Adding 10 skips two whole themes and must leave the width as it
    // was.
    const float widths[] = {20, 40, 60, 80, 100};
    for (int32_t r = 0; r < 5; ++r) {
        EXPECT_FLOAT_EQ(ThemeManager::ProgressWidth(r, 5, 0, 100), widths[r]) << r;
        EXPECT_FLOAT_EQ(ThemeManager::ProgressWidth(r + 10, 5, 0, 100), widths[r]) << r + 10;
    }
    EXPECT_FLOAT_EQ(ThemeManager::ProgressWidth(9, 10, 0, 100), 100) << "clamped at the end";
}

// The shipped themes, one after the other, each placed under the level copy.
TEST(ThemeLevelTest, EachThemeIsPlacedUnderTheLevelAndSetsTheBarAndTheSea) {
    ScenarioGame g;
    // Four red and five blue tiles fill the nine places of the 3 x 3 grid.
    g.Play(testing::ColourLevel(3, 3, {"Red", "Blue"}, {4, 5}, "Red"));
    g.Frames(2);
    ThemeManager& themes = *Singleton<ThemeManager>::Instance();
    ASSERT_GE(themes.OrderedThemePrefabs.size(), 3u) << "the game ships at least three themes";
    // The expectations below count in fives, so the theme length is fixed here whatever the
    // content's configuration says.
    GameConfig::Instance()->Other.LevelsPerTheme = 5;
    RectTransform* bar = themes.ProgressBar.Get();
    ASSERT_NE(bar, nullptr);
    MeshRenderer* sea = g.GetScene().FindObjectOfType<WaterTrigger>()->GetComponent<MeshRenderer>();
    // No real colour has negative channels, so the first theme passes the comparison below. After
    // that each theme is compared only with the one before it.
    Color lastSea{-1, -1, -1, -1};
    for (size_t t = 0; t < themes.OrderedThemePrefabs.size(); ++t) {
        // The first level of the theme and its bonus level; for the second theme these are
        // counters 5 and 9.
        for (int32_t r : {0, 4}) {
            const int32_t n = static_cast<int32_t>(t) * 5 + r;
            // The counter has to be set before the theme is created, since the choice of theme,
            // the bonus flag and the bar width are all checked against it.
            StorageManager::Instance()->CurrentLevelIndex(n);
            // A bare object stands in for the level copy, so the single child counted below can
            // only be the theme.
            GameObject* level = g.GetScene().CreateGameObject("LevelCopy");
            themes.CreateThemeObject(0, &level->transform);
            ASSERT_EQ(level->ChildCount(), 1u) << n;
            EXPECT_EQ(level->GetChild(0)->name, themes.OrderedThemePrefabs[t]->name) << n;
            EXPECT_GT(level->GetChild(0)->ChildCount(), 3u) << "a theme is scenery, not an empty object";
            EXPECT_EQ(themes.IsBonusLevel(), r == 4) << n;
            EXPECT_FLOAT_EQ(bar->sizeDelta.x, ThemeManager::ProgressWidth(n, 5, themes.MinPoint, themes.MaxPoint));
            // Removed at once rather than at a later frame, as no frame runs inside this loop and
            // the sceneries would pile up.
            g.GetScene().DestroyImmediate(level);
        }
        EXPECT_NE(sea->GetMaterial()->color, lastSea) << "each theme tints the sea its own way";
        lastSea = sea->GetMaterial()->color;
    }
    // After the last theme the first comes back.
    const int32_t again = static_cast<int32_t>(themes.OrderedThemePrefabs.size()) * 5;
    // With three themes this is counter 15, the first level after a full round.
    StorageManager::Instance()->CurrentLevelIndex(again);
    GameObject* level = g.GetScene().CreateGameObject("LevelCopy");
    themes.CreateThemeObject(0, &level->transform);
    EXPECT_EQ(level->GetChild(0)->name, themes.OrderedThemePrefabs[0]->name);
}

TEST(ThemeLevelTest, TheTrophySpinsOnlyAfterAWinAndStaysBehindTheWinner) {
    ScenarioGame g;
    g.Play(testing::ColourLevel(3, 3, {"Red", "Blue"}, {4, 5}, "Red", 2));
    g.Frames(2);
    GameObject* anchorObject = g.GetScene().FindByName("WinDecorationAnchor");
    ASSERT_NE(anchorObject, nullptr);
    // The argument includes inactive objects in the search; without it the trophy, hidden during
    // play, would not be found.
    Rotate* trophy = anchorObject->GetComponentInChildren<Rotate>(true);
    ASSERT_NE(trophy, nullptr);
    EXPECT_FALSE(trophy->GetGameObject()->activeInHierarchy()) << "hidden while the level is played";
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    const std::vector<Platform*> reds = g.TilesOf("Red");
    ASSERT_FALSE(reds.empty());
    g.StandOn(*reds[0]);
    // The countdown is two seconds; the rest of the eight leaves room for the tiles to go and the
    // win to be declared.
    ASSERT_TRUE(g.RunUntil([] { return Singleton<LevelManager>::Instance()->isItFinish; }, 8));
    g.Frames(30);
    ASSERT_TRUE(trophy->GetGameObject()->activeInHierarchy());
    const Quaternion before = trophy->GetTransform().GetLocalRotation();
    g.Frames(30);
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle turned, so 0.9999 asks for a turn of more than about
    // 1.6 degrees over the 30 frames.
    EXPECT_LT(std::abs(glm::dot(trophy->GetTransform().GetLocalRotation(), before)), 0.9999f) << "it spins";
    // Its anchor keeps the offset it had from the runner at the start, wherever the runner won.
    FollowObject* anchor = trophy->GetGameObject()->GetParent()->GetComponent<FollowObject>();
    ASSERT_NE(anchor, nullptr);
    const Vector3 runner = anchor->objectToFollow->transform.GetPosition();
    EXPECT_TRUE(ApproximatelyEqual(anchor->GetTransform().GetPosition(), runner + anchor->deltaPos));
    EXPECT_GT(anchor->deltaPos.z, 0) << "behind the runner, seen from the camera";
}

TEST(ThemeLevelTest, TheSeaScrollsWithGameTime) {
    ScenarioGame g;
    g.Frames(1);
    ScrollingUVs_Layers* scroller = g.GetScene().FindObjectOfType<ScrollingUVs_Layers>();
    ASSERT_NE(scroller, nullptr);
    // Taken after one frame, so the difference covers just the 60 frames that follow.
    const Vector2 start = scroller->uvOffset;
    g.Frames(60);
    const Vector2 moved = scroller->uvOffset - start;
    // Sixty frames of 1/60 s make one second, so the distance scrolled should equal the rate
    // itself; the tolerance absorbs rounding and frame timing.
    EXPECT_NEAR(moved.x, scroller->uvAnimationRate.x, 0.05f);
    EXPECT_NEAR(moved.y, scroller->uvAnimationRate.y, 0.05f);
    const Material* own = scroller->GetComponent<MeshRenderer>()->GetMaterial();
    // The offset must also reach the material the renderer draws with, or the numbers would move
    // while the sea stood still.
    EXPECT_EQ(own->GetTextureOffset(scroller->textureName), scroller->uvOffset);
}

}  // namespace
}  // namespace tf
