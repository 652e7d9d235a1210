// Whole colour levels with computer runners, headless with a fixed seed: the runners are made on
// tiles of their own, wander, end on the tile their pick gave them, and drown or dance.
#include "scenarios/ScenarioGame.h"

#include <fstream>
#include <set>

#include "app/Game.h"
#include "characters/EnemyLetterCounter.h"

#include "characters/CharacterAnimation.h"
#include "characters/Enemy.h"
#include "characters/EnemyGenerator.h"
#include "core/FirstStartManager.h"
#include "core/StorageManager.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Widgets.h"

namespace tf {
namespace {

using testing::ColourLevel;
using testing::ScenarioGame;

bool Decided() { return Singleton<LevelManager>::Instance()->isItFinish; }

// A 5×5 colour level with `runners` computer runners whose right-pick chance is `chance`. Their
// wandering paths are long enough that they are still on their way when the final tiles are
// handed out; a runner that has finished its path by then stays where it stopped.
nlohmann::json RunnerLevel(int runners, int chance, float seconds = 6) {
    nlohmann::json level = ColourLevel(5, 5, {"Red", "Blue"}, {8, 17}, "Red", seconds);
    testing::AddRunners(level, runners, chance, 7, 9);
    return level;
}

std::vector<Enemy*> Runners();

// A tile of `tiles` that no runner stands on or is heading for, so the player's arrival there
// knocks nobody off.
Platform* TileClearOfRunners(const std::vector<Platform*>& tiles);

std::vector<Enemy*> Runners() {
    std::vector<Enemy*> out;
    for (const Ref<Enemy>& ref : Singleton<EnemyGenerator>::Instance()->enemies)
        if (ref) out.push_back(ref.Get());
    return out;
}

Platform* TileClearOfRunners(const std::vector<Platform*>& tiles) {
    for (Platform* tile : tiles) {
        const Vector3 at = tile->GetTransform().GetPosition();
        auto near = [&](const Vector3& p) { return (p.x - at.x) * (p.x - at.x) + (p.z - at.z) * (p.z - at.z) < 0.8f; };
        bool taken = false;
        for (Enemy* e : Runners()) {
            taken = taken || near(e->enemyRb ? e->enemyRb->GetPosition() : e->GetTransform().GetPosition());
            if (!e->path.empty()) taken = taken || near(e->path.back());
        }
        if (!taken) return tile;
    }
    return nullptr;
}

// The tile whose top the runner's body is over, or null.
Platform* TileUnder(ScenarioGame& g, Enemy* e) {
    const Vector3 p = e->enemyRb->GetPosition();
    for (auto& ref : g.Level().platformsInf) {
        const Vector3 t = ref->GetTransform().GetPosition();
        if (std::abs(p.x - t.x) < 0.5f && std::abs(p.z - t.z) < 0.5f) return ref.Get();
    }
    return nullptr;
}

TEST(EnemyLevelTest, RunnersAreMadeOnTilesOfTheirOwnWithNamesFromTheNamesFile) {
    ScenarioGame g;
    g.Play(RunnerLevel(5, 50));
    g.Frames(2);
    const std::vector<Enemy*> runners = Runners();
    ASSERT_EQ(runners.size(), 5u);
    std::set<Platform*> starts;
    for (Enemy* e : runners) {
        bool underLevel = false;
        for (GameObject* o = e->GetGameObject(); o; o = o->GetParent()) underLevel |= o == g.Level().GetGameObject();
        EXPECT_TRUE(underLevel);
        Platform* tile = TileUnder(g, e);
        ASSERT_NE(tile, nullptr);
        starts.insert(tile);
        EXPECT_FALSE(e->enemyIndicator->text.empty());
        EXPECT_EQ(e->enemyIndicator->text.find('\r'), std::string::npos);
    }
    EXPECT_EQ(starts.size(), 5u);
}

TEST(EnemyLevelTest, RunnersThatAlwaysPickRightSurviveAndDanceWithTheWinner) {
    ScenarioGame g;
    // Long enough for a wander of up to nine points and the walk to the chosen tile: a right pick
    // still walking at the time-out would fall for want of time, not for its pick.
    g.Play(RunnerLevel(4, 100, 10));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    auto reds = g.TilesOf("Red");
    ASSERT_EQ(reds.size(), 8u);
    // They wander: every runner leaves its starting point.
    std::vector<Vector3> starts;
    for (Enemy* e : Runners()) starts.push_back(e->GetTransform().GetPosition());
    g.Frames(60);
    for (size_t k = 0; k < starts.size(); ++k)
        EXPECT_FALSE(ApproximatelyEqual(Runners()[k]->GetTransform().GetPosition(), starts[k])) << k;
    // Once they have chosen their final tiles, the player takes a red tile none of them is heading
    // for, so that nobody is knocked off by the player's arrival.
    g.Frames(100);
    Platform* free = TileClearOfRunners(reds);
    ASSERT_NE(free, nullptr);
    g.StandOn(*free);
    ASSERT_TRUE(g.RunUntil([&] { return Decided(); }, 12));
    g.Frames(120);
    EXPECT_EQ(g.LogCount("Finish"), 1);
    std::set<Platform*> ends;
    for (Enemy* e : Runners()) {
        EXPECT_TRUE(e->isAlive);
        Platform* tile = TileUnder(g, e);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->platformMaterial, reds[0]->platformMaterial);
        ends.insert(tile);
        Animator* animator = e->GetGameObject()->FindChild("Body/Mesh")->GetComponent<Animator>();
        EXPECT_EQ(animator->CurrentState(), "Dance");
    }
    EXPECT_EQ(ends.size(), 4u) << "right tiles are shared out, one per runner";
    EXPECT_EQ(Singleton<EnemyGenerator>::Instance()->GetAlivedEnemies().size(), 4u);
}

TEST(EnemyLevelTest, RunnersThatNeverPickRightDrownAndDoNotDance) {
    ScenarioGame g;
    // Kept tiles do not grow here, so none can catch a runner standing at its border.
    GameConfig::Instance()->GameSettings.targetScale = 1;
    g.Play(RunnerLevel(4, -1));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.Frames(160);  // the runners have their final tiles now
    Platform* free = TileClearOfRunners(g.TilesOf("Red"));
    ASSERT_NE(free, nullptr);
    g.StandOn(*free);
    ASSERT_TRUE(g.RunUntil([&] { return Decided(); }, 12));
    g.Frames(240);
    EXPECT_EQ(g.LogCount("Finish"), 1);
    for (Enemy* e : Runners()) {
        EXPECT_FALSE(e->isAlive);
        Animator* animator = e->GetGameObject()->FindChild("Body/Mesh")->GetComponent<Animator>();
        EXPECT_NE(animator->CurrentState(), "Dance");
    }
    EXPECT_TRUE(Singleton<EnemyGenerator>::Instance()->GetAlivedEnemies().empty());
}

// The finger touches the middle of the screen once, on its `after`-th poll.
class LateTouch : public InputSource {
public:
    LateTouch(int after, Vector2 at) : after(after), at(at) {}
    void Poll(long, std::vector<InputEvent>& out) override {
        ++polls;
        if (polls == after) out.push_back({InputEvent::Down, at, {}});
        if (polls == after + 1) out.push_back({InputEvent::Up, at, {}});
    }

private:
    int after;
    Vector2 at;
    int polls = 0;
};

// On the first level after start-up the colours wait for the player's first touch. However late
// it comes, the final tiles are chosen after the deal, so certain picks still end on right tiles.
TEST(EnemyLevelTest, ALateFirstTouchStillSendsRightPicksToRightTiles) {
    ScenarioGame g;
    const Template* t = g.game.GetAssets().AddTemplate("scenario", RunnerLevel(4, 100));
    GameConfig::Instance()->Levels.LevelPrefabs = {t};
    StorageManager::Instance()->CurrentLevelIndex(0);
    ASSERT_TRUE(Singleton<FirstStartManager>::Instance()->isItFirstStart);
    LateTouch touch(180, g.GetScene().input.screenSize * 0.5f);
    g.GetScene().input.SetSource(&touch);
    Singleton<GameManagerBase>::Instance()->LevelStarted(false);
    g.Frames(150);
    ASSERT_FALSE(g.TaskRunning()) << "the level waits for the touch";
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 4));
    g.Frames(130);
    for (Enemy* e : Runners()) {
        ASSERT_FALSE(e->path.empty());
        const Vector3 last = e->path.back();
        Platform* end = nullptr;
        for (Platform* tile : g.TilesOf("Red"))
            if (ApproximatelyEqual(tile->GetTransform().GetPosition(), last)) end = tile;
        EXPECT_NE(end, nullptr) << "a right pick ends off the right tiles";
    }
}

// An authored level with its computer runners replaced by the ones the arguments describe.
nlohmann::json AuthoredLevelWithRunners(const std::string& file, int levelTypeAI, int chance, int runners) {
    std::ifstream in(Game::DefaultContentDir() + "/levels/" + file);
    nlohmann::json level = nlohmann::json::parse(in);
    level["name"] = "scenario";
    auto& comps = level["components"];
    const std::set<std::string> runnerParts = {"SettingsAI", "EnemyAI", "RandomNameAndCountryPicker", "EnemyGenerator"};
    for (size_t i = comps.size(); i-- > 0;)
        if (runnerParts.count(comps[i].value("type", ""))) comps.erase(i);
    level["components"].push_back({{"type", "SettingsAI"},
                                   {"minPathPoints", 3},
                                   {"maxPathPoints", 6},
                                   {"levelTypeAI", levelTypeAI},
                                   {"correctPlatformPercentChance", chance}});
    level["components"].push_back({{"type", "EnemyAI"}});
    level["components"].push_back({{"type", "RandomNameAndCountryPicker"}, {"countries", {"flag-italy"}}});
    level["components"].push_back({{"type", "EnemyGenerator"},
                                   {"enemyPrefab", "EnemyRunner"},
                                   {"enemyMaterials", {"EnemyRed", "EnemyBlue"}},
                                   {"platformMaterialsOnLvl", nlohmann::json::array()},
                                   {"enemyQuantity", runners},
                                   {"trays", {"TrailEnemyRed", "TrailEnemyBlue"}}});
    return level;
}

TEST(EnemyLevelTest, WordRunnersSpellTheWordAndOneOfThemStopsTheRace) {
    ScenarioGame g;
    g.Play(AuthoredLevelWithRunners("08-word-cat.json", 1, 100, 3));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    // Certain picks: every runner heads straight for its next letter, so one of them finishes
    // well inside the countdown and stops it.
    auto finished = [] {
        for (Enemy* e : Runners())
            if (e->runToLastPoint) return true;
        return false;
    };
    ASSERT_TRUE(g.RunUntil(finished, 15));
    g.Frames(2);
    EXPECT_FALSE(g.TaskRunning());
    int moving = 0;
    for (Enemy* e : Runners()) moving += e->motionEnable;
    EXPECT_EQ(moving, 0) << "the others are stopped, the winner walks to its tile";
}

TEST(EnemyLevelTest, SumRunnersWithCertainPicksStopOnTheFirstRightAnswer) {
    ScenarioGame g;
    g.Play(AuthoredLevelWithRunners("09-sum-squares.json", 3, 100, 3));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    auto stopped = [] {
        for (Enemy* e : Runners())
            if (e->motionEnable) return false;
        return true;
    };
    g.Frames(5);
    ASSERT_TRUE(g.RunUntil(stopped, 10));
    std::set<Platform*> ends;
    for (Enemy* e : Runners()) {
        Platform* tile = TileUnder(g, e);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->CompareTextContent(5));
        ends.insert(tile);
    }
    EXPECT_EQ(ends.size(), 1u) << "all go to the first tile with the answer";
}

}  // namespace
}  // namespace tf
