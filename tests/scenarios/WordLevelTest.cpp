// Whole word levels, headless with a fixed seed: the player spelling the word by stepping on its
// letters, the time running out first, and a computer runner spelling it first.
#include "scenarios/ScenarioGame.h"

#include "app/AutoPlay.h"
#include "arena/PlatformLetterCounter.h"
#include "characters/Enemy.h"
#include "characters/EnemyAI.h"
#include "characters/EnemyLetterCounter.h"
#include "platform/assets/Template.h"
#include "platform/ui/Text.h"
#include "presentation/LvlUI.h"

namespace tf {
namespace {

using testing::ScenarioGame;

// A 3 x 3 word level around the runner's start, its letters dealt by their counts.
nlohmann::json WordLevel(const std::string& word, std::vector<std::string> letters, std::vector<int> counts,
                         float seconds = 6) {
    // Level type 1 is the word task. All nine tiles are blue, so colour plays no part and only the
    // letters tell them apart.
    nlohmann::json level = testing::ColourLevel(3, 3, {"Blue"}, {9}, "Blue", seconds, 1);
    // Index 0 is the LevelPrefab entry, which ColourLevel puts first in its component list; a
    // change of order there would send the word to another component.
    level["components"][0]["aimWord"] = word;
    // The two lists are read in pairs and the counts should add up to the nine tiles: C, A, T, X
    // with 2, 1, 1, 5 gives two C tiles and five X.
    level["components"].push_back(
        {{"type", "PlatformLetterChanger"}, {"currentLvlLetters", letters}, {"platformQuantity", counts}});
    level["components"].push_back({{"type", "PlatformLetterCounter"}});
    return level;
}

// True after a win and after a loss alike. The tests tell them apart by the log, where "Finish"
// marks a win and "GameManager - GameOver" a loss.
bool Decided() { return Singleton<LevelManager>::Instance()->isItFinish; }

// Finds tiles by the text on them. Finishing the word blanks the labels, so a test must take its
// tile pointers before that; a later search by letter finds nothing.
class WordGame : public ScenarioGame {
public:
    std::vector<Platform*> TilesReading(const std::string& text) {
        std::vector<Platform*> out;
        for (auto& ref : Level().platformsInf)
            if (ref && ref->letter && ref->letter->text == text) out.push_back(ref.Get());
        return out;
    }
    // The k-th tile with this text, counted from zero in the level's own order. A missing one is
    // recorded as a failure and returned as null, which Step then refuses.
    Platform* Tile(const std::string& text, size_t k = 0) {
        std::vector<Platform*> tiles = TilesReading(text);
        EXPECT_GT(tiles.size(), k) << "no tile " << k << " reads " << text;
        return tiles.size() > k ? tiles[k] : nullptr;
    }
    // The runner steps onto the tile: a fresh contact with it, as when it runs there. It is lifted
    // off the floor first, so that the tile it starts on (where the deal may have put the letter)
    // is touched afresh too.
    void Step(Platform* tile) {
        // A fatal assertion leaves only this helper, not the test that called it.
        ASSERT_NE(tile, nullptr);
        PlayerControl& player = Player();
        player.GetTransform().SetPosition(player.GetTransform().GetPosition() + Vector3(0, 2, 0));
        if (player.playerRb) player.playerRb->SetVelocity({0, 0, 0});
        // Physics needs frames to notice that the old contact has ended; moving straight from tile
        // to tile could leave a contact that never counts as new.
        Frames(2);
        StandOn(*tile);
        // StandOn puts the runner slightly above the tile, and these frames let it touch. A whole
        // step takes five frames, so even eight steps use only two thirds of a second of the
        // countdown.
        Frames(3);
    }
    PlatformLetterCounter& Counter() { return *Singleton<PlatformLetterCounter>::Instance(); }
    // The letters spelled so far, as the player sees them. They read in lower case even when the
    // level's word is given in capitals.
    std::string Progress() {
        Text* t = Singleton<LvlUI>::Instance()->taskLetterFrontend.Get();
        return t ? t->text : "<no progress text>";
    }
    // A tile without a letter object counts as blank.
    bool AllLabelsBlank() {
        for (auto& ref : Level().platformsInf)
            if (ref && ref->letter && !ref->letter->text.empty()) return false;
        return true;
    }
};

TEST(WordLevelTest, SteppingOnTheLettersInOrderWinsAndOnlyTheLastTileStays) {
    WordGame g;
    // The word is in lower case and the tiles in capitals on purpose: the match must not depend on
    // case.
    g.Play(WordLevel("cat", {"C", "A", "T", "X"}, {2, 1, 1, 5}, 10));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    Platform* c0 = g.Tile("C", 0);
    Platform* c1 = g.Tile("C", 1);
    Platform* a = g.Tile("A");
    Platform* t = g.Tile("T");
    Platform* x = g.Tile("X");

    // Out of order, repeated and wrong letters cost nothing.
    g.Step(a);
    g.Step(t);
    // The word waits for its C, so the A and T stepped on early are not stored up for later.
    EXPECT_EQ(g.Counter().letterIndex, 0);
    g.Step(c0);
    g.Step(c1);
    g.Step(x);
    EXPECT_EQ(g.Counter().letterIndex, 1);
    // The second C was touched later but advanced nothing, so the last tile is still the first C.
    EXPECT_EQ(g.Counter().lastPlatform.Get(), c0);
    g.Step(a);
    EXPECT_EQ(g.Progress(), "ca");
    EXPECT_TRUE(g.TaskRunning());

    g.Step(x);  // leave the T's neighbourhood so the walk onto it is seen
    g.Step(t);
    EXPECT_EQ(g.Progress(), "cat");
    EXPECT_FALSE(g.TaskRunning()) << "the countdown stops on the last letter";
    EXPECT_TRUE(g.AllLabelsBlank());
    EXPECT_FALSE(g.Player().isPlayerControlActive);

    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 10));
    EXPECT_EQ(g.LogCount("Finish"), 1);
    EXPECT_EQ(g.LogCount("GameManager - GameOver"), 0);
    EXPECT_TRUE(g.Player().isPlayerAliwe);
    // Removed tiles are switched off, not taken out of the list, so each entry can still be asked
    // whether it is active.
    for (auto& ref : g.Level().platformsInf) EXPECT_EQ(ref->GetGameObject()->activeSelf(), ref.Get() == t);
    EXPECT_NEAR(t->GetTransform().GetLocalScale().z, GameConfig::Instance()->GameSettings.targetScale, 1e-4);
}

TEST(WordLevelTest, AOneLetterWordCompletesOnItsFirstTouch) {
    WordGame g;
    g.Play(WordLevel("A", {"A", "X"}, {2, 7}));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.Step(g.Tile("X"));
    EXPECT_TRUE(g.TaskRunning());
    // The second A is used, so the test would notice if the first matching tile were kept instead
    // of the one touched.
    Platform* a = g.Tile("A", 1);
    g.Step(a);
    EXPECT_FALSE(g.TaskRunning());
    EXPECT_EQ(g.Counter().lastPlatform.Get(), a);
    EXPECT_EQ(g.Progress(), "a");
    EXPECT_FALSE(g.Player().isPlayerControlActive);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 10));
    EXPECT_EQ(g.LogCount("Finish"), 1);
    EXPECT_TRUE(a->GetGameObject()->activeSelf());
}

TEST(WordLevelTest, TimeOutWithTheWordUnfinishedRemovesEveryTileAndLosesThroughTheWater) {
    WordGame g;
    // Two seconds are plenty for the two steps below, ten frames in all, and T is never touched.
    g.Play(WordLevel("CAT", {"C", "A", "T", "X"}, {1, 1, 1, 6}, 2));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.Step(g.Tile("C"));
    Platform* a = g.Tile("A");
    g.Step(a);
    // Makes sure A really was the last letter tile, so its removal at the end shows that an
    // unfinished word protects no tile.
    ASSERT_EQ(g.Counter().lastPlatform.Get(), a);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 10));
    // The level can count as finished before the runner has reached the water, so the fall gets
    // another second.
    g.Frames(60);
    EXPECT_EQ(g.LogCount("Finish"), 0);
    EXPECT_EQ(g.LogCount("GameManager - GameOver"), 1);
    EXPECT_FALSE(g.Player().isPlayerAliwe);
    for (auto& ref : g.Level().platformsInf) EXPECT_FALSE(ref->GetGameObject()->activeSelf()) << "the A tile too";
}

// A computer runner spells the word first; where the player stands when the others vanish decides.
struct RivalCase {
    const char* name;
    // True puts the player on the rival's T, the one tile that stays, and the player wins; false
    // puts it on an X, which vanishes, and the player loses.
    bool playerOnRivalsTile;
};

class RivalWordTest : public ::testing::TestWithParam<RivalCase> {};

TEST_P(RivalWordTest, TheRunnerThatSpellsFirstKeepsItsLastTile) {
    WordGame g;
    g.Play(WordLevel("CAT", {"C", "A", "T", "X"}, {1, 1, 1, 6}, 10));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    Platform* c = g.Tile("C");
    Platform* a = g.Tile("A");
    Platform* t = g.Tile("T");
    Platform* x = g.Tile("X");

    const Template* runner = g.game.GetAssets().FindTemplate("EnemyRunner");
    ASSERT_NE(runner, nullptr);
    // The level has no enemy generator, so runners are placed by hand: parented to the level, but
    // positioned in world coordinates just above the tile.
    auto spawn = [&](Platform* on) {
        SpawnOptions o;
        o.parent = g.Level().GetGameObject();
        o.worldPose = true;
        o.position = on->GetTransform().GetPosition() + Vector3(0, 0.15f, 0);
        return Instantiate(g.GetScene(), *runner, o)->GetComponent<Enemy>();
    };
    Enemy* rival = spawn(x);
    Enemy* other = spawn(g.Tile("X", 1));
    EnemyAI* ai = Singleton<EnemyAI>::Instance();
    // The runners did not come from a generator, so they are entered in the AI's list here.
    ai->enemies = {Ref<Enemy>(rival), Ref<Enemy>(other)};
    // The counter and its letters are read only after the new runners have lived through a couple
    // of frames.
    g.Frames(2);
    EnemyLetterCounter* counter = rival->enemyLetterCounter.Get();
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->wordsLetters, (std::vector<char>{'C', 'A', 'T'}));

    // The player has made a start of its own.
    g.Step(c);
    ASSERT_EQ(g.Counter().letterIndex, 1);

    // Switched on by hand, so that finding it off below can only be the effect of the rival's win.
    other->motionEnable = true;
    // The letters are handed to the counter directly and in order, so the result does not hang on
    // the path the AI would choose.
    counter->CheckLetterPlatform('C', c);
    counter->CheckLetterPlatform('A', a);
    counter->CheckLetterPlatform('T', t);
    EXPECT_FALSE(g.TaskRunning()) << "the countdown stops";
    EXPECT_FALSE(other->motionEnable) << "the other runners stop";
    EXPECT_TRUE(rival->runToLastPoint) << "the winner walks to its last tile";
    EXPECT_TRUE(g.AllLabelsBlank());
    // Unlike after its own win, the player must still be able to run to the tile that stays.
    EXPECT_TRUE(g.Player().isPlayerControlActive) << "the player keeps control";

    // The player can no longer spell: the labels are gone.
    g.Step(a);
    EXPECT_EQ(g.Counter().letterIndex, 1);

    g.Step(GetParam().playerOnRivalsTile ? t : x);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 12));
    g.Frames(60);
    for (auto& ref : g.Level().platformsInf) EXPECT_EQ(ref->GetGameObject()->activeSelf(), ref.Get() == t);
    // Each case expects exactly one of the two log lines, so a level that both won and lost would
    // fail.
    EXPECT_EQ(g.LogCount("Finish"), GetParam().playerOnRivalsTile ? 1 : 0);
    EXPECT_EQ(g.LogCount("GameManager - GameOver"), GetParam().playerOnRivalsTile ? 0 : 1);
    EXPECT_EQ(g.Player().isPlayerAliwe, GetParam().playerOnRivalsTile);
}

TEST(WordLevelTest, TheBotRunsToTheRivalsLastTileAndWins) {
    WordGame g;
    g.Play(WordLevel("CAT", {"C", "A", "T", "X"}, {1, 1, 1, 6}, 10));
    AutoPlay bot(g.GetScene(), true);
    g.GetScene().input.SetSource(&bot);
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    // The rival spells the word at once, before the bot can.
    Platform* t = g.Tile("T");
    const Template* runner = g.game.GetAssets().FindTemplate("EnemyRunner");
    ASSERT_NE(runner, nullptr);
    SpawnOptions o;
    o.parent = g.Level().GetGameObject();
    o.worldPose = true;
    o.position = g.Tile("X")->GetTransform().GetPosition() + Vector3(0, 0.15f, 0);
    Enemy* rival = Instantiate(g.GetScene(), *runner, o)->GetComponent<Enemy>();
    // A single frame, to give the bot as little head start as possible. None runs between the
    // three calls below, so it cannot take a letter in between.
    g.Frames(1);
    EnemyLetterCounter* counter = rival->enemyLetterCounter.Get();
    ASSERT_NE(counter, nullptr);
    counter->CheckLetterPlatform('C', g.Tile("C"));
    counter->CheckLetterPlatform('A', g.Tile("A"));
    counter->CheckLetterPlatform('T', t);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 12));
    // The bot was declared after the game and is destroyed before it, so the input must let go of
    // it first.
    g.GetScene().input.SetSource(nullptr);
    // A win here means the bot reached the T by itself, as nothing in this test moves the runner.
    EXPECT_EQ(g.LogCount("Finish"), 1);
    EXPECT_TRUE(t->GetGameObject()->activeSelf());
}

// Each case's name becomes the suffix of its test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(WherePlayerStands, RivalWordTest,
                         ::testing::Values(RivalCase{"OnTheRivalsLastTile", true}, RivalCase{"Elsewhere", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf
