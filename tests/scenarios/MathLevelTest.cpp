// Whole sum levels, headless with a fixed seed: the numbers dealt to the tiles, and how the tile
// the player stands on when the time runs out decides the level.
#include "scenarios/ScenarioGame.h"

#include <algorithm>

#include "arena/PlatformLetterChanger.h"
#include "platform/tween/Scheduler.h"
#include "platform/ui/Widgets.h"

namespace tf {
namespace {

using testing::ScenarioGame;

// A 3 x 3 sum level around the runner's start whose answer is 5.
nlohmann::json SumLevel(std::vector<std::string> numbers, std::vector<int> counts, float seconds = 2) {
    nlohmann::json level = testing::ColourLevel(3, 3, {"Blue"}, {9}, "Blue", seconds, 3);
    level["components"][0]["mathTaskDescription"] = "2 + 3";
    level["components"][0]["correctMathAnswer"] = 5;
    level["components"].push_back(
        {{"type", "PlatformLetterChanger"}, {"currentLvlLetters", numbers}, {"platformQuantity", counts}});
    return level;
}

bool Decided() { return Singleton<LevelManager>::Instance()->isItFinish; }

std::vector<Platform*> TilesReading(ScenarioGame& g, const std::string& text) {
    std::vector<Platform*> out;
    for (auto& ref : g.Level().platformsInf)
        if (ref && ref->letter && ref->letter->text == text) out.push_back(ref.Get());
    return out;
}

TEST(MathLevelTest, TheNumbersAreDealtByTheirCountsAndRecordedInTileOrder) {
    ScenarioGame g;
    g.Play(SumLevel({"5", "4", "15"}, {2, 3, 4}));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    EXPECT_EQ(TilesReading(g, "5").size(), 2u);
    EXPECT_EQ(TilesReading(g, "4").size(), 3u);
    EXPECT_EQ(TilesReading(g, "15").size(), 4u);
    const std::vector<std::string>& order = Singleton<PlatformLetterChanger>::Instance()->setLetterOrder;
    ASSERT_EQ(order.size(), g.Level().platformsInf.size());
    for (size_t k = 0; k < order.size(); ++k) EXPECT_EQ(g.Level().platformsInf[k]->letter->text, order[k]);
}

// Where the player stands at the end of the time.
struct SumCase {
    const char* name;
    const char* standOn;  // the label of the tile the player stands on
    bool win;
};

class SumEndingTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(SumEndingTest, TheAnswerTilesStayAndThePlayersTileDecides) {
    const SumCase& c = GetParam();
    ScenarioGame g;
    g.Play(SumLevel({"5", "4", "15"}, {2, 3, 4}));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    const std::vector<Platform*> answers = TilesReading(g, "5");
    ASSERT_EQ(answers.size(), 2u);
    Platform* mine = c.standOn ? TilesReading(g, c.standOn)[0] : nullptr;
    if (mine) g.StandOn(*mine);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 8));
    g.Frames(120);

    EXPECT_EQ(g.LogCount("Finish"), c.win ? 1 : 0);
    EXPECT_EQ(g.LogCount("GameManager - GameOver"), c.win ? 0 : 1);
    EXPECT_EQ(g.Player().isPlayerAliwe, c.win);
    // Whatever the outcome, the answer tiles stay and grow, every other tile is gone, and no
    // label is left.
    for (auto& ref : g.Level().platformsInf) {
        const bool answer = std::find(answers.begin(), answers.end(), ref.Get()) != answers.end();
        EXPECT_EQ(ref->GetGameObject()->activeSelf(), answer);
        EXPECT_EQ(ref->letter->text, "");
        const float grown = GameConfig::Instance()->GameSettings.targetScale;
        EXPECT_NEAR(ref->GetTransform().GetLocalScale().z, answer ? grown : 1.0f, 1e-4) << "only answers grow";
    }
    // A wrong tile under the player is neither kept nor given a check of its own.
    if (mine && !c.win) {
        EXPECT_FALSE(mine->GetGameObject()->activeSelf());
    }
}

TEST_P(SumEndingTest, OnlyTheAnswerUnderThePlayerStartsAResultCheck) {
    const SumCase& c = GetParam();
    ScenarioGame g;
    g.Play(SumLevel({"5", "4", "15"}, {2, 3, 4}));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    if (c.standOn) g.StandOn(*TilesReading(g, c.standOn)[0]);
    ASSERT_TRUE(g.RunUntil([&] { return !g.TaskRunning(); }, 4));
    // The steps the level controller has waiting right after the time ran out are its checks.
    Scheduler& delays = g.GetScene().Delays();
    const size_t before = delays.PendingCount();
    delays.CancelOwner(g.Controller().OwnerId());
    EXPECT_EQ(before - delays.PendingCount(), c.win ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(WherePlayerStands, SumEndingTest,
                         ::testing::Values(SumCase{"OnTheAnswer", "5", true}, SumCase{"OnAWrongNumber", "4", false},
                                           SumCase{"OnANumberStartingWithTheAnswer", "15", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MathLevelTest, WithoutTheAnswerOnTheFloorEveryTileVanishesAndTheLevelIsLost) {
    ScenarioGame g;
    g.Play(SumLevel({"4", "15"}, {4, 5}));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.StandOn(*TilesReading(g, "4")[0]);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 8));
    const auto& s = GameConfig::Instance()->GameSettings;
    g.Frames(static_cast<int>((s.timeForScaling + s.delayAfterScaling) * 60) + 30);
    for (auto& ref : g.Level().platformsInf) EXPECT_FALSE(ref->GetGameObject()->activeSelf());
    EXPECT_EQ(g.LogCount("GameManager - GameOver"), 1);
    EXPECT_EQ(g.LogCount("Finish"), 0);
}

}  // namespace
}  // namespace tf
