// The same seed and the same finger give the same run.
#include "scenarios/ScenarioGame.h"

#include "app/AutoPlay.h"

namespace tf {
namespace {

struct RunRecord {
    std::vector<std::string> colours;
    Vector3 finalPosition{0, 0, 0};
    bool won = false;
};

// Each call builds a new game, so runs share only the seed and the bot's rules. The colours are
// read once the task runs, when the tiles have been dealt.
RunRecord PlayOnce(uint64_t seed) {
    testing::ScenarioGame g(seed);
    AutoPlay bot(g.GetScene(), true);
    g.GetScene().input.SetSource(&bot);
    g.Play(testing::ColourLevel(5, 5, {"Red", "Blue", "Green"}, {8, 8, 9}, "Red", 4));
    RunRecord r;
    EXPECT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    for (auto& tile : g.Level().platformsInf) r.colours.push_back(tile->platformMaterial->name);
    // The result is not checked here: a run undecided after ten seconds simply has no "Finish" in
    // its log and comes back as not won.
    g.RunUntil([&] { return g.Controller().isItFinish; }, 10);
    r.finalPosition = g.Player().GetTransform().GetPosition();
    r.won = g.LogCount("Finish") == 1;
    // The bot is destroyed before the game, so the game must let go of it first.
    g.GetScene().input.SetSource(nullptr);
    return r;
}

// Positions are compared exactly, without tolerance. Seed 12 must deal differently, or equal
// colours would prove nothing about the seed.
TEST(DeterminismTest, SameSeedSameDealSamePath) {
    RunRecord a = PlayOnce(11), b = PlayOnce(11), c = PlayOnce(12);
    EXPECT_EQ(a.colours, b.colours);
    EXPECT_EQ(a.finalPosition, b.finalPosition);
    EXPECT_TRUE(a.won);
    EXPECT_EQ(a.won, b.won);
    EXPECT_NE(a.colours, c.colours);
}

}  // namespace
}  // namespace tf
