// Whole colour levels, headless with a fixed seed: how the end of the countdown turns into a win
// or a loss.
#include "scenarios/ScenarioGame.h"

#include "core/FirstStartManager.h"
#include "core/Timer.h"
#include "presentation/LvlUI.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Widgets.h"

namespace tf {
namespace {

using testing::ColourLevel;
using testing::ScenarioGame;

// True after a win as well as after a loss, so a test that waits on it still has to tell the two
// apart by the log counts or the stored level index.
bool Decided(ScenarioGame& g) { return Singleton<LevelManager>::Instance()->isItFinish; }

// Of nine tiles three are red, and the runner stands on the second of them. One occupied target
// tile must be enough to win, and the two empty ones must neither turn the win into a loss nor
// report it again. The stored index moving from 0 to 1 shows that the win was counted once.
TEST(ColourLevelTest, StandingOnOneOfSeveralTargetTilesWinsOnce) {
    ScenarioGame g;
    g.Play(ColourLevel(3, 3, {"Red", "Blue"}, {3, 6}, "Red"));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    auto reds = g.TilesOf("Red");
    ASSERT_EQ(reds.size(), 3u);
    g.StandOn(*reds[1]);
    ASSERT_TRUE(g.RunUntil([&] { return Decided(g); }, 8));
    g.Frames(180);  // let the other two checks run out
    EXPECT_EQ(g.LogCount("Finish"), 1);
    EXPECT_EQ(g.LogCount("GameManager - LevelCompleted"), 1);
    EXPECT_EQ(g.LogCount("GameManager - GameOver"), 0);
    EXPECT_EQ(StorageManager::Instance()->CurrentLevelIndex(), 1);
    EXPECT_TRUE(g.Player().isPlayerAliwe);
    // The kept tiles grew; every other tile is gone.
    for (auto& ref : g.Level().platformsInf) {
        // Materials are compared by pointer with that of a tile known to be red.
        bool red = ref->platformMaterial == reds[0]->platformMaterial;
        EXPECT_EQ(ref->GetGameObject()->activeSelf(), red);
        if (red) {
            EXPECT_NEAR(ref->GetTransform().GetLocalScale().z, GameConfig::Instance()->GameSettings.targetScale, 1e-4);
        }
    }
}

// Here the runner is on a blue tile that vanishes. The loss is complete only when he has fallen
// and is no longer alive, and the stored level index must stay at 0.
TEST(ColourLevelTest, WrongTileLosesThroughTheWater) {
    ScenarioGame g;
    g.Play(ColourLevel(3, 3, {"Red", "Blue"}, {3, 6}, "Red"));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.StandOn(*g.TilesOf("Blue")[0]);
    ASSERT_TRUE(g.RunUntil([&] { return Decided(g); }, 8));
    // Three more seconds, in which a late win or a second game over would still show in the
    // counts.
    g.Frames(180);
    EXPECT_FALSE(g.Player().isPlayerAliwe);
    EXPECT_TRUE(g.Player().isFalling);
    EXPECT_EQ(g.LogCount("Finish"), 0);
    EXPECT_EQ(g.LogCount("GameManager - GameOver"), 1);
    EXPECT_EQ(StorageManager::Instance()->CurrentLevelIndex(), 0);
}

// With 0 red and 9 blue tiles there is no target tile to stand on, yet the level must still come
// to a decision: one game over and an empty field.
TEST(ColourLevelTest, NoTargetTileAtAllLoses) {
    ScenarioGame g;
    g.Play(ColourLevel(3, 3, {"Red", "Blue"}, {0, 9}, "Red"));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    ASSERT_TRUE(g.RunUntil([&] { return Decided(g); }, 8));
    g.Frames(180);
    EXPECT_EQ(g.LogCount("Finish"), 0);
    EXPECT_EQ(g.LogCount("GameManager - GameOver"), 1);
    for (auto& ref : g.Level().platformsInf) EXPECT_FALSE(ref->GetGameObject()->activeSelf());
}

TEST(ColourLevelTest, APlayerStillFallingAtTheCheckIsCheckedAgainAndTheWaterDecides) {
    ScenarioGame g;
    // Deep water: the runner is still in the air when the first check runs.
    GameObject* water = g.GetScene().FindByName("Water");
    ASSERT_NE(water, nullptr);
    // Only the height changes; x and z are read back, so the water stays where it was in the
    // plane.
    water->transform.SetLocalPosition({water->transform.GetLocalPosition().x, -25, water->transform.GetLocalPosition().z});
    g.Play(ColourLevel(3, 3, {"Red", "Blue"}, {1, 8}, "Red"));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.StandOn(*g.TilesOf("Blue")[0]);
    ASSERT_TRUE(g.RunUntil([&] { return !g.TaskRunning(); }, 4));
    const auto& s = GameConfig::Instance()->GameSettings;
    // Both settings are in seconds, so times 60 gives frames. The cast drops any fraction, and the
    // 6 extra frames carry the run just past the first check while the runner is still in the air.
    g.Frames(static_cast<int>((s.timeForScaling + s.delayAfterScaling) * 60) + 6);
    EXPECT_TRUE(g.Player().isFalling);
    EXPECT_TRUE(g.Player().isPlayerAliwe);
    EXPECT_FALSE(Decided(g));  // the check saw a falling runner and waits again
    ASSERT_TRUE(g.RunUntil([&] { return Decided(g); }, 6));
    EXPECT_FALSE(g.Player().isPlayerAliwe);
    EXPECT_EQ(g.LogCount("Finish"), 0);
    EXPECT_EQ(g.LogCount("GameManager - GameOver"), 1);
}

// At 60 frames a second the countdown should take 180 frames; the tolerance of 0.05 s allows about
// 3 frames either way.
TEST(ColourLevelTest, ThreeSecondTimerEndsAfterThreeSecondsShowingZero) {
    ScenarioGame g;
    g.Play(ColourLevel(3, 3, {"Red"}, {9}, "Red", 3));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    int frames = 0;
    // The cap of 600 frames, ten seconds, makes a countdown that never ends fail the check below
    // instead of hanging the test.
    while (g.TaskRunning() && frames < 600) {
        g.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames / 60.0, 3.0, 0.05);
    LvlUI* ui = Singleton<LvlUI>::Instance();
    ASSERT_TRUE(ui->timerText);
    EXPECT_EQ(ui->timerText->text, "00 : 00");
    Timer* timer = Singleton<Timer>::Instance();
    EXPECT_EQ(timer->secondsTimer, 0);
    EXPECT_EQ(timer->minutesTimer, 0);
}

TEST(ColourLevelTest, PlayerColourLevelKeepsTheRunnersTileOnlyWhenItMatches) {
    ScenarioGame g;
    g.Play(ColourLevel(3, 3, {"Green", "Blue"}, {2, 7}, "Green", 2, 2));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    Material* green = g.game.GetAssets().FindMaterial("Green");
    ASSERT_TRUE(g.Player().playerMeshRenderer);
    // The runner wears the very material of the target tiles, which is what makes the green tile
    // he steps on a match.
    EXPECT_EQ(g.Player().playerMeshRenderer->CurrentMaterial(), green);
    g.StandOn(*g.TilesOf("Green")[0]);
    ASSERT_TRUE(g.RunUntil([&] { return Decided(g); }, 8));
    EXPECT_EQ(g.LogCount("Finish"), 1);
    // Only the runner's tile stayed; the other green tile vanished with the rest.
    int standing = 0;
    // Each active tile adds 1, so of the two green tiles dealt exactly one may be left.
    for (auto& ref : g.Level().platformsInf) standing += ref->GetGameObject()->activeSelf();
    EXPECT_EQ(standing, 1);
}

TEST(ColourLevelTest, FirstLevelAfterAStartWaitsForATouchAndTheNextDoesNot) {
    // One tap at a chosen frame, through the same input path a finger uses.
    struct Tap : InputSource {
        long at = 0;
        void Poll(long frame, std::vector<InputEvent>& out) override {
            if (frame == at) out.push_back({InputEvent::Down, {270, 480}, {}});
            if (frame == at + 1) out.push_back({InputEvent::Up, {270, 480}, {}});
        }
    } tap;
    // Declared after the tap, so the game is destroyed first and the input source outlives its
    // user.
    ScenarioGame g;
    g.GetScene().input.SetSource(&tap);
    // Two seconds without a touch: the task must not start by itself, and the first-start flag
    // must stay set.
    g.Frames(120);
    EXPECT_FALSE(g.TaskRunning());
    EXPECT_TRUE(Singleton<FirstStartManager>::Instance()->isItFirstStart);
    // Set to the coming frame, because the tap fires on an exact match and a number already passed
    // would never come up. The finger goes down in that frame and up in the next.
    tap.at = g.GetScene().time.frameCount + 1;
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    EXPECT_FALSE(Singleton<FirstStartManager>::Instance()->isItFirstStart);
    // The next level (here: the same one again) starts its task without another touch.
    Singleton<GameManagerBase>::Instance()->LevelStarted(false);
    // Checked at once, so that the wait below sees a new task start and not the old one still
    // running.
    EXPECT_FALSE(g.TaskRunning());
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.GetScene().input.SetSource(nullptr);
}

}  // namespace
}  // namespace tf
