// The balancing report: its switches, how runs add up to a level's row, and single runs of shipped
// levels played by the bots and by an idle player. A whole report takes minutes; these take seconds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "app/Balance.h"
#include "app/Options.h"
#include "support/GameBinary.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// How many computer runners a shipped level makes.
int RunnersOf(const std::string& name) {
    std::ifstream in(fs::path(testing::ContentDir()) / "levels" / (name + ".json"));
    const nlohmann::json level = nlohmann::json::parse(in);
    for (const auto& component : level["components"])
        if (component.value("type", "") == "EnemyGenerator") return component.value("enemyQuantity", 0);
    return 0;
}

// The level's place in the authored sequence.
size_t LevelIndex(const std::string& name) {
    std::ifstream in(fs::path(testing::ContentDir()) / "config" / "GameConfig.json");
    const nlohmann::json config = nlohmann::json::parse(in);
    const auto& levels = config["Levels"]["LevelPrefabs"];
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] == name) return i;
    ADD_FAILURE() << name << " is not in the level sequence";
    return 0;
}

TEST(BalanceOptionsTest, SeedsGoWithTheReportAndAreCounted) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        int seeds;
        std::string mentions;
    } cases[] = {
        {{"--balance"}, true, 10, ""},
        {{"--balance", "--seeds", "3"}, true, 3, ""},
        {{"--seeds", "3", "--balance", "--content", "elsewhere"}, true, 3, ""},
        {{"--balance", "--seeds", "0"}, false, 0, "--seeds"},
        {{"--balance", "--seeds", "many"}, false, 0, "--seeds"},
        {{"--balance", "--seeds", "1001"}, false, 0, "--seeds"},
        {{"--seeds", "3"}, false, 0, "--balance"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        const bool ok = ParseOptions(c.args, o, error);
        EXPECT_EQ(ok, c.ok) << c.args.back() << ": " << error;
        if (ok) {
            EXPECT_TRUE(o.balance);
            EXPECT_EQ(o.seeds, c.seeds);
        } else {
            EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
        }
    }
}

BalanceRun ColourRun(bool won, int right, int rightAlive, int wrong, int wrongAlive, int walking, bool timedOut) {
    BalanceRun r;
    r.level = "01-colour";
    r.kind = LvlType::ColorTask;
    r.decided = true;
    r.won = won;
    r.runners = right + wrong;
    r.rightPicks = right;
    r.rightSurvived = rightAlive;
    r.wrongPicks = wrong;
    r.wrongSurvived = wrongAlive;
    r.walkingAtTimeOut = walking;
    r.timedOut = timedOut;
    return r;
}

TEST(BalanceFormatTest, RunsAddUpToOneRowALevel) {
    BalanceLevel colour;
    colour.Add(BalanceMode::Win, ColourRun(true, 2, 2, 1, 0, 1, true));
    colour.Add(BalanceMode::Idle, ColourRun(false, 1, 1, 2, 0, 0, true));
    // A level lost before the countdown ran out has no walkers to count.
    BalanceRun early = ColourRun(false, 3, 3, 0, 0, 0, false);
    early.decided = false;
    colour.Add(BalanceMode::Lose, early);

    BalanceLevel word;
    auto wordRun = [](BalanceMode mode, float rival, float player, bool won) {
        BalanceRun r;
        r.level = "02-word";
        r.kind = LvlType::WordTask;
        r.decided = true;
        r.won = won;
        r.runners = 2;
        r.rightPicks = rival >= 0 ? 1 : 0;
        r.rightSurvived = r.rightPicks;
        r.wrongPicks = 2 - r.rightPicks;
        r.firstSpell = rival;
        r.playerSpell = player;
        r.timedOut = rival < 0 && player < 0;
        (void)mode;
        return r;
    };
    // Rival times count from the idle runs only; the bot's from its own winning runs.
    word.Add(BalanceMode::Win, wordRun(BalanceMode::Win, 2.0f, 4.0f, true));
    word.Add(BalanceMode::Idle, wordRun(BalanceMode::Idle, 9.0f, -1, false));
    word.Add(BalanceMode::Idle, wordRun(BalanceMode::Idle, 12.0f, -1, false));
    word.Add(BalanceMode::Idle, wordRun(BalanceMode::Idle, -1, -1, false));
    word.Add(BalanceMode::Lose, wordRun(BalanceMode::Lose, 7.0f, -1, false));

    const std::string table = FormatBalance({colour, word}, 1);
    EXPECT_NE(table.find("| 1 | `01-colour` (1 undecided) | colour | 1/1 | 0/1 | 0/1 | 3 | 6 (6) | 3 (0) | 1 of 6 | – | – |\n"),
              std::string::npos)
        << table;
    EXPECT_NE(table.find("| 2 | `02-word` | word | 1/1 | 0/3 | 0/1 | 2 | 4 (4) | 6 (0) | – | 2/3, median 10.5 s | "
                         "1/1, median 4.0 s |\n"),
              std::string::npos)
        << table;
}

// One run of a shipped level: it is decided, every runner is counted once, and the same seed
// plays the same run again.
TEST(BalanceRunTest, AColourLevelPlayedByEachPlayer) {
    const std::string content = testing::ContentDir();
    const size_t index = LevelIndex("01-red-squares");
    BalanceRun win, idle, lose, again;
    std::string error;
    ASSERT_EQ(PlayBalanceRun(content, index, BalanceMode::Win, 1, win, error), 0) << error;
    ASSERT_EQ(PlayBalanceRun(content, index, BalanceMode::Idle, 1, idle, error), 0) << error;
    ASSERT_EQ(PlayBalanceRun(content, index, BalanceMode::Lose, 1, lose, error), 0) << error;
    EXPECT_EQ(win.level, "01-red-squares");
    EXPECT_EQ(win.listSize, 40u);
    for (const BalanceRun* r : {&win, &idle, &lose}) {
        EXPECT_TRUE(r->decided);
        EXPECT_TRUE(r->timedOut);
        EXPECT_EQ(r->runners, RunnersOf("01-red-squares"));
        EXPECT_EQ(r->rightPicks + r->wrongPicks, r->runners);
        EXPECT_LE(r->rightSurvived, r->rightPicks);
        EXPECT_LE(r->wrongSurvived, r->wrongPicks);
        EXPECT_LE(r->walkingAtTimeOut, r->runners);
        EXPECT_LT(r->firstSpell, 0) << "no word on a colour level";
    }
    EXPECT_TRUE(win.won);
    EXPECT_FALSE(lose.won);

    ASSERT_EQ(PlayBalanceRun(content, index, BalanceMode::Idle, 1, again, error), 0) << error;
    EXPECT_EQ(again.won, idle.won);
    EXPECT_EQ(again.rightPicks, idle.rightPicks);
    EXPECT_EQ(again.rightSurvived, idle.rightSurvived);
    EXPECT_EQ(again.wrongSurvived, idle.wrongSurvived);
    EXPECT_EQ(again.walkingAtTimeOut, idle.walkingAtTimeOut);
}

// A word level ends either when a runner spells the word or when the time runs out; the bot
// playing to win spells it itself.
TEST(BalanceRunTest, AWordLevelRecordsWhoSpellsTheWord) {
    const std::string content = testing::ContentDir();
    const size_t index = LevelIndex("08-word-cat");
    BalanceRun idle, win;
    std::string error;
    ASSERT_EQ(PlayBalanceRun(content, index, BalanceMode::Idle, 2, idle, error), 0) << error;
    EXPECT_TRUE(idle.decided);
    EXPECT_FALSE(idle.won);
    EXPECT_LT(idle.playerSpell, 0);
    EXPECT_NE(idle.timedOut, idle.firstSpell >= 0) << "one of the two ends the race";
    EXPECT_EQ(idle.rightPicks, idle.firstSpell >= 0 ? 1 : 0);

    // Playing to win, the bot spells the word within seconds; a runner may still be quicker on
    // some seeds. Whoever spells first is recorded, and only that one: the race then stops.
    int playerFirst = 0;
    for (uint64_t seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(seed);
        ASSERT_EQ(PlayBalanceRun(content, index, BalanceMode::Win, seed, win, error), 0) << error;
        EXPECT_TRUE(win.decided);
        EXPECT_NE(win.playerSpell > 0, win.firstSpell >= 0) << "exactly one spells first";
        if (win.playerSpell > 0) {
            EXPECT_TRUE(win.won) << "spelling the word wins it";
        }
        playerFirst += win.playerSpell > 0 ? 1 : 0;
    }
    EXPECT_GE(playerFirst, 3) << "the bot spells first on most seeds";
}

TEST(BalanceRunTest, APlaceBeyondTheListIsAContentError) {
    BalanceRun run;
    std::string error;
    EXPECT_EQ(PlayBalanceRun(testing::ContentDir(), 999, BalanceMode::Idle, 1, run, error), 3);
    EXPECT_NE(error.find("1000"), std::string::npos) << error;
}

}  // namespace
}  // namespace tf
