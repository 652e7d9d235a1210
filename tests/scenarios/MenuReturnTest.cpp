// Back to the menu from a result screen: the purse of a win is banked, the menu and its screens are
// there again, and the next level (or the retried one) waits under the menu for a touch.
#include "scenarios/ScenarioGame.h"

#include "arena/PlayerStore.h"
#include "core/FirstStartManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "presentation/LvlUI.h"
#include "presentation/UIManager.h"

namespace tf {
namespace {

using testing::ScenarioGame;

bool Decided() { return Singleton<LevelManager>::Instance()->isItFinish; }

bool Pressable(GameObject* o) {
    if (!o || !o->activeInHierarchy()) return false;
    for (GameObject* g = o; g; g = g->GetParent())
        if (g->transform.GetLocalScale().x <= 0) return false;
    return true;
}

class MenuReturnTest : public ::testing::TestWithParam<bool> {};

TEST_P(MenuReturnTest, TheMenuComesBackAndTheNextLevelWaitsUnderIt) {
    const bool win = GetParam();
    ScenarioGame g;
    g.Play(testing::ColourLevel(3, 3, {"Red", "Blue"}, {4, 5}, "Red", 2));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.StandOn(*g.TilesOf(win ? "Red" : "Blue")[0]);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 8));
    LvlUI& ui = *Singleton<LvlUI>::Instance();
    GameObject* menuButton = (win ? ui.buttonMenuCmplt : ui.buttonMenuFailed)->GetGameObject();
    if (win) {
        // The coin offer comes first; declined, the continue button comes with MENU under it.
        ASSERT_TRUE(g.RunUntil([&] { return ui.EnoughCoinsButton && ui.EnoughCoinsButton->interactable; }, 12));
        ui.EnoughCoinsButton->Press();
    }
    ASSERT_TRUE(g.RunUntil([&] { return Pressable(menuButton); }, 12)) << "the result screen offers MENU";
    const int32_t purse = Singleton<PlayerStore>::Instance()->collectedCoins;
    const int32_t before = StorageManager::Instance()->CurrentMoneyIndex();
    LevelPrefab* finished = &g.Level();

    menuButton->GetComponent<Button>()->Press();
    g.Frames(120);

    EXPECT_EQ(StorageManager::Instance()->CurrentMoneyIndex(), before + (win ? purse : 0));
    EXPECT_TRUE(Singleton<FirstStartManager>::Instance()->isItFirstStart);
    GameObject* menu = g.GetScene().FindByName("CanvasMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->activeInHierarchy());
    EXPECT_EQ(g.GetScene().FindByName("MoneyCount")->GetComponent<Text>()->text,
              std::to_string(StorageManager::Instance()->CurrentMoneyIndex()));
    EXPECT_NE(&g.Level(), finished) << "a new copy of the level is there";
    EXPECT_FALSE(g.TaskRunning()) << "and waits for the touch";
    EXPECT_EQ(StorageManager::Instance()->CurrentLevelIndex(), win ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(AfterAWinOrALoss, MenuReturnTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Win" : "Loss"; });

}  // namespace
}  // namespace tf
