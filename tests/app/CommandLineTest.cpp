// The game binary as tests and tools drive it: options, exit codes, log, store and content faults.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "platform/storage/KeyValueStore.h"
#include "support/AuthoredVariant.h"
#include "support/GameBinary.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

using testing::ContentDir;
using testing::ReadFile;
using testing::RunGameBinary;
using testing::RunResult;

// ParseOptions has to return false and also leave a reason in error. Matching a fragment such as
// "win or lose" leaves the rest of the wording free to change. The rows mix values that do not
// parse or are out of range, an option whose value is missing, an unknown option, and options that
// are refused because of what stands beside them or does not.
TEST(OptionsTest, BadArgumentsAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
    } cases[] = {
        {{"--frames", "ten"}, "--frames"},
        {{"--frames"}, "needs a value"},
        {{"--dt", "0"}, "--dt"},
        {{"--seed", "-3"}, "--seed"},
        {{"--autoplay", "draw"}, "win or lose"},
        {{"--size", "540"}, "WxH"},
        {{"--size", "10x10"}, "WxH"},
        {{"--bogus"}, "unknown option"},
        {{"--screenshot", "a.png"}, "go together"},
        {{"--input", "a.txt", "--autoplay", "win"}, "give one"},
        {{"--record"}, "needs a value"},
        {{"--input", "a.txt", "--record", "a.txt"}, "same file"},
        {{"--check", "--balance"}, "give one"},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        // The failure message prints args[0], so a new row needs at least one argument.
        EXPECT_FALSE(ParseOptions(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
    }
}

TEST(OptionsTest, GoodArgumentsAreRead) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--headless", "--frames", "120", "--dt", "0.02", "--seed", "9", "--data-dir", "d",
                              "--log", "l", "--autoplay", "lose", "--size", "1080x1920"},
                             o, error))
        << error;
    EXPECT_TRUE(o.headless);
    // frames and seed are dereferenced, so the parse is asserted first: after a refusal they could
    // be unset.
    EXPECT_EQ(*o.frames, 120);
    // 0.02 has no exact binary form, so the comparison allows a few units of rounding in the last
    // place.
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(*o.seed, 9u);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(o.autoplay, "lose");
    // The width comes before the x and the height after it; the two differ here so that a swap
    // would be noticed.
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
}

// A second Options object keeps the runs apart: plain shows the default when --dev is absent, and
// dev can be true only through its own argument.
TEST(OptionsTest, DeveloperInputsAreOffUnlessAskedFor) {
    Options plain, dev;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--headless"}, plain, error)) << error;
    EXPECT_FALSE(plain.dev);
    ASSERT_TRUE(ParseOptions({"--headless", "--dev"}, dev, error)) << error;
    EXPECT_TRUE(dev.dev);
    EXPECT_NE(UsageText().find("--dev"), std::string::npos);
}

// The rows are chosen for calendar edges. 2000 is a leap year although it divides by 100, so 29
// February is day 11016 after the epoch, and 11016 * 86400 + 43200 gives 951825600. The last row
// is 2 to the power 31, one more than a signed 32-bit integer holds, so the seconds have to stay
// 64 bits wide all the way.
TEST(OptionsTest, NowIsReadAsUtcSeconds) {
    struct Case {
        const char* text;
        int64_t seconds;
    } cases[] = {
        {"1970-01-01T00:00:00", 0},
        {"2000-02-29T12:00:00", 951825600},
        {"2024-03-01T09:30:05", 1709285405},
        {"2038-01-19T03:14:08", 2147483648LL},
    };
    for (const auto& c : cases) {
        Options o;
        std::string error;
        ASSERT_TRUE(ParseOptions({"--now", c.text}, o, error)) << c.text << ": " << error;
        // Being set is tested apart from the value, because the first row is a valid time whose
        // value is 0.
        ASSERT_TRUE(o.now) << c.text;
        EXPECT_EQ(*o.now, c.seconds) << c.text;
    }
    // Without --now the field stays unset, which is different from the epoch.
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({}, o, error));
    EXPECT_FALSE(o.now);
    EXPECT_NE(UsageText().find("--now YYYY-MM-DDTHH:MM:SS"), std::string::npos);
}

// Most rows break a single rule: a missing time, a space for the T, month 13, 29 February outside
// a leap year, 31 April, hour 24, minute 60, one second before the epoch, and a trailing Z. The
// row of letters has the right length and separators, so checking the shape alone would let it
// through.
TEST(OptionsTest, MalformedNowIsRefusedWithAReason) {
    for (const char* bad : {"2024-03-01", "2024-03-01 09:30:00", "2024-13-01T00:00:00", "2023-02-29T00:00:00",
                            "2024-04-31T00:00:00", "2024-03-01T24:00:00", "2024-03-01T09:60:00", "1969-12-31T23:59:59",
                            "2024-03-01T09:30:00Z", "abcd-ef-ghTij:kl:mn", ""}) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions({"--now", bad}, o, error)) << bad;
        EXPECT_NE(error.find("--now"), std::string::npos) << error;
        EXPECT_NE(error.find("YYYY-MM-DDTHH:MM:SS"), std::string::npos) << error;
    }
}

// The keys that change a player's data (5 fills the piggy bank, C moves the daily date) do nothing
// without --dev.
TEST(CommandLineTest, DeveloperKeysWorkOnlyWithDev) {
    for (bool dev : {false, true}) {
        testing::TempDir dir;
        fs::path data = dir.Path() / "data", log = dir.Path() / "game.log", script = dir.Path() / "keys.txt";
        // Two presses are scripted because one could not show that the second adds to what the
        // first left.
        std::ofstream(script) << "5 key 5\n8 key 5\n";
        testing::PinAuthoredVariant(data);  // the authored piggy-bank reward
        std::vector<std::string> args = {"--headless", "--frames", "20", "--input", script.string(), "--data-dir",
                                         data.string(), "--log", log.string()};
        if (dev) args.push_back("--dev");
        RunResult r = RunGameBinary(args);
        ASSERT_EQ(r.code, 0) << r.output;
        // The line looked for belongs to the second press: the first finds 0 and adds 10, the
        // second finds 10 and adds 10, which makes the 20 read from the store below. Comparing
        // with dev checks both ways, so without the option the line has to be absent.
        EXPECT_EQ(ReadFile(log).find("PiggyBank - Content_Before: 10, Reward: 10") != std::string::npos, dev)
            << ReadFile(log);
        auto store = KeyValueStore::Open(data, nullptr);
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetInt("PiggyBankKey"), dev ? 20 : 0);
    }
}

TEST(CommandLineTest, NowSetsTheClockTheDailyRewardReads) {
    testing::TempDir dir;
    fs::path data = dir.Path() / "data", script = dir.Path() / "daily.txt";
    // The reward is claimed in two steps, the daily button first and then the first coin button,
    // and both have to happen within the run's 30 frames.
    std::ofstream(script) << "10 click DailyButton\n20 click DailyCoins1\n";
    RunResult r = RunGameBinary({"--headless", "--frames", "30", "--input", script.string(), "--data-dir", data.string(),
                                 "--now", "2030-06-15T08:30:00"});
    ASSERT_EQ(r.code, 0) << r.output;
    auto store = KeyValueStore::Open(data, nullptr);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("ScoreMoneyKey"), 50);
    // The claim stores its date field by field. These match only when the game reads the clock set
    // by --now, and hour 8 only when that time is not shifted into the machine's time zone.
    EXPECT_EQ(store->GetInt("YearSYS"), 2030);
    EXPECT_EQ(store->GetInt("MonthSYS"), 6);
    EXPECT_EQ(store->GetInt("DaySYS"), 15);
    EXPECT_EQ(store->GetInt("HourSYS"), 8);
    EXPECT_EQ(store->GetInt("MinuteSYS"), 30);
}

// OptionsTest covers the parsing itself; here the refusal has to reach the terminal, naming both
// the option and the value given, and become the exit code.
TEST(CommandLineTest, MalformedNowExitsTwo) {
    RunResult r = RunGameBinary({"--headless", "--frames", "1", "--now", "yesterday"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("--now"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("yesterday"), std::string::npos) << r.output;
}

TEST(CommandLineTest, BadArgumentExitsTwo) {
    RunResult r = RunGameBinary({"--headless", "--frames", "x"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("--frames"), std::string::npos);
}

TEST(CommandLineTest, HeadlessRunStartsALevelAndCreatesTheStore) {
    testing::TempDir dir;
    fs::path data = dir.Path() / "data", log = dir.Path() / "game.log";
    RunResult r = RunGameBinary({"--headless", "--frames", "120", "--data-dir", data.string(), "--log", log.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(ReadFile(log).find("GameManager - LevelStarted"), std::string::npos);

    // The table is read through SQLite directly, not through KeyValueStore, so the file name,
    // table name and column declarations are fixed as a format that existing players' stores rely
    // on. A read-only open does not create a missing file, so it also proves that the run made the
    // store.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2((data / "progress.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // sqlite_master keeps the text of the CREATE TABLE statement, so the two searches below depend
    // on its spelling and spacing as well as its meaning.
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name='kv'", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    // The text belongs to the statement and is gone once it is finalized, so it is copied into a
    // string first.
    std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    EXPECT_NE(sql.find("key TEXT PRIMARY KEY"), std::string::npos) << sql;
    EXPECT_NE(sql.find("value INTEGER NOT NULL"), std::string::npos) << sql;
    // The statement goes before the connection, since sqlite3_close refuses to close while one is
    // still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(CommandLineTest, UnusableDataDirectoryExitsFour) {
    testing::TempDir dir;
    // A plain file stands where a parent folder is needed, so creating the data folder fails
    // whatever rights the user running the tests has.
    fs::path file = dir.Path() / "plain-file";
    std::ofstream(file) << "x";
    RunResult r = RunGameBinary({"--headless", "--frames", "1", "--data-dir", (file / "data").string()});
    EXPECT_EQ(r.code, 4) << r.output;
    EXPECT_NE(r.output.find("plain-file"), std::string::npos) << r.output;
}

TEST(CommandLineTest, DamagedStoreIsMovedAsideAndPlayStartsFresh) {
    testing::TempDir dir;
    fs::path data = dir.Path() / "data", log = dir.Path() / "game.log";
    fs::create_directories(data);
    std::ofstream(data / "progress.sqlite3") << "this is not a database at all, just some bytes";
    RunResult r = RunGameBinary({"--headless", "--frames", "10", "--data-dir", data.string(), "--log", log.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    // rfind with position 0 is a starts-with test. What follows "damaged-" is left open, so the
    // test does not depend on how the moved file is numbered or dated.
    bool movedAside = false;
    for (const auto& e : fs::directory_iterator(data))
        movedAside = movedAside || e.path().filename().string().rfind("progress.sqlite3.damaged-", 0) == 0;
    EXPECT_TRUE(movedAside);
    EXPECT_NE(ReadFile(log).find("damaged"), std::string::npos);
    EXPECT_NE(ReadFile(log).find("GameManager - LevelStarted"), std::string::npos);
}

TEST(AutoplayTest, WinPlaysTheFirstColourLevelToAWin) {
    testing::TempDir dir;
    fs::path log = dir.Path() / "game.log";
    RunResult r = RunGameBinary({"--headless", "--seed", "1", "--autoplay", "win", "--frames", "1500", "--data-dir",
                                 (dir.Path() / "data").string(), "--log", log.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    // The run can go on into the next level within its 1500 frames, so the log is narrowed before
    // GameOver is ruled out.
    std::string text = testing::FirstLevelLog(ReadFile(log));
    EXPECT_NE(text.find("Finish"), std::string::npos) << text;
    EXPECT_NE(text.find("GameManager - LevelCompleted"), std::string::npos);
    EXPECT_EQ(text.find("GameManager - GameOver"), std::string::npos);
}

// Through the result screens: a win is continued into the next level, a loss is retried.
TEST(AutoplayTest, ResultScreensAreContinuedAfterAWinAndRetriedAfterALoss) {
    for (bool win : {true, false}) {
        testing::TempDir dir;
        fs::path data = dir.Path() / "data", log = dir.Path() / "game.log";
        // The frame budget is the authored first level's.
        testing::PinAuthoredVariant(data);
        RunResult r = RunGameBinary({"--headless", "--seed", "1", "--autoplay", win ? "win" : "lose", "--frames", "1500",
                                     "--data-dir", data.string(), "--log", log.string()});
        ASSERT_EQ(r.code, 0) << r.output;
        std::vector<std::string> lines;
        std::istringstream in(ReadFile(log));
        // Each line is cut from "GameManager - " on, so whatever the log puts before it does not
        // enter the comparison.
        for (std::string line; std::getline(in, line);)
            if (line.find("GameManager - ") != std::string::npos) lines.push_back(line.substr(line.find("GameManager - ")));
        std::vector<std::string> expected =
            win ? std::vector<std::string>{"GameManager - LevelStarted", "GameManager - LevelCompleted",
                                           "GameManager - LevelStarted"}
                : std::vector<std::string>{"GameManager - LevelStarted", "GameManager - GameOver",
                                           "GameManager - LevelResetted", "GameManager - LevelStarted"};
        // The size is checked first because the range below would otherwise run past the end. Only
        // the opening lines are compared, as the game plays on until its frames run out and may
        // log more.
        ASSERT_GE(lines.size(), expected.size()) << ReadFile(log);
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + expected.size()), expected);
        auto store = KeyValueStore::Open(data, nullptr);
        ASSERT_TRUE(store);
        // One win moves the counter from 0 to 1, and a loss leaves it at 0. A larger frame budget
        // could let the bot win again and upset the exact value.
        EXPECT_EQ(store->GetInt("HighScoreLevelIndex"), win ? 1 : 0);
    }
}

TEST(AutoplayTest, LoseRunsOntoAWrongTileAndFallsIntoTheWater) {
    testing::TempDir dir;
    fs::path log = dir.Path() / "game.log";
    RunResult r = RunGameBinary({"--headless", "--seed", "1", "--autoplay", "lose", "--frames", "1500", "--data-dir",
                                 (dir.Path() / "data").string(), "--log", log.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    std::string text = testing::FirstLevelLog(ReadFile(log));
    // The winning run logs Finish, so its absence shows that the bot lost without reaching the
    // goal first.
    EXPECT_EQ(text.find("Finish"), std::string::npos) << text;
    EXPECT_NE(text.find("GameManager - GameOver"), std::string::npos) << text;
}

// Every authored level, started from a stored counter at its place in the level list, is won and
// lost by the bot through the finger's input path, over several seeds.
class AutoplayLevelTest : public ::testing::TestWithParam<std::tuple<int, bool, int>> {};

// The places of the authored level list, read from the shipped configuration so that a level
// added there is played here too.
std::vector<int> AuthoredLevelPlaces() {
    // This runs while the parameterized tests are being registered, before any test can report a
    // failure. The last argument of parse therefore turns exceptions off: a missing or broken file
    // gives a discarded value, which is not an object, and the list comes back empty.
    std::ifstream in(fs::path(ContentDir()) / "config" / "GameConfig.json");
    const nlohmann::json config = nlohmann::json::parse(in, nullptr, false);
    size_t count = 0;
    // The contains calls have to come first, because operator[] on a const json must not be given
    // a missing key.
    if (config.is_object() && config.contains("Levels") && config["Levels"].contains("LevelPrefabs"))
        count = config["Levels"]["LevelPrefabs"].size();
    std::vector<int> places;
    for (size_t i = 0; i < count; ++i) places.push_back(static_cast<int>(i));
    return places;
}

// An empty list would leave the suite below with no level to play, so the reading is checked by
// itself. The bound is a minimum, and adding levels does not break it.
TEST(AutoplayLevelListTest, TheShippedListIsRead) { EXPECT_GE(AuthoredLevelPlaces().size(), 20u); }

TEST_P(AutoplayLevelTest, BotReachesTheOutcomeItPlaysFor) {
    auto [levelIndex, win, seed] = GetParam();
    testing::TempDir dir;
    fs::path data = dir.Path() / "data", log = dir.Path() / "game.log";
    {
        // The inner block lets go of the store before the binary opens the same file.
        auto store = KeyValueStore::Open(data, nullptr);
        ASSERT_TRUE(store);
        store->SetInt("HighScoreLevelIndex", levelIndex);
        store->SetInt("GameConfigVariant", 0);  // the places of the authored list
    }
    RunResult r = RunGameBinary({"--headless", "--seed", std::to_string(seed), "--autoplay", win ? "win" : "lose",
                                 "--frames", "3000", "--data-dir", data.string(), "--log", log.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    std::string text = testing::FirstLevelLog(ReadFile(log));
    // Both outcomes are compared with win, so a level has to show the wanted one and not the
    // other; a level still undecided when the frames run out fails as well.
    EXPECT_EQ(text.find("GameManager - LevelCompleted") != std::string::npos, win) << text;
    EXPECT_EQ(text.find("GameManager - GameOver") != std::string::npos, !win) << text;
}

// Combine makes every pairing of place, outcome and seed, so each level added to the configuration
// costs 2 * 3 = 6 more runs of the binary; 20 levels make 120.
INSTANTIATE_TEST_SUITE_P(WholeList, AutoplayLevelTest,
                         ::testing::Combine(::testing::ValuesIn(AuthoredLevelPlaces()), ::testing::Bool(),
                                            ::testing::Values(1, 5, 9)));

TEST(InputScriptTest, ScriptFaultsNameTheLine) {
    testing::TempDir dir;
    fs::path script = dir.Path() / "finger.txt";
    std::ofstream(script) << "# a comment\n10 down 100 200\n12 jump 1 2\n";
    RunResult r = RunGameBinary({"--headless", "--frames", "1", "--input", script.string(), "--data-dir",
                                 (dir.Path() / "data").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("finger.txt:3"), std::string::npos) << r.output;
}

// Every content check is in ContentCheckTest; here only what the binary adds: exit code 3 and the
// message on the terminal.
TEST(CommandLineTest, ContentFaultExitsThreeNamingFileAndField) {
    testing::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(ContentDir(), content, fs::copy_options::recursive);
    const fs::path level = content / "levels" / "02-blue-hexagons.json";
    nlohmann::json json = nlohmann::json::parse(ReadFile(level));
    // The edit goes by position, so the first component is confirmed to be the LevelPrefab.
    // Otherwise the field would land in another component and cause a different fault.
    ASSERT_EQ(json["components"][0]["type"], "LevelPrefab");
    json["components"][0]["secondsForTask"] = "nine";
    // The temporary stream closes at the end of the statement, so the whole file is written before
    // the binary reads it.
    std::ofstream(level) << json.dump(1);
    RunResult r = RunGameBinary({"--headless", "--frames", "1", "--content", content.string(), "--data-dir",
                                 (dir.Path() / "data").string()});
    EXPECT_EQ(r.code, 3);
    // "<file>: field '<path to>secondsForTask': <reason>" on one line.
    const size_t at = r.output.find(level.string() + ": field '");
    ASSERT_NE(at, std::string::npos) << r.output;
    // If no newline follows, find returns npos and substr simply takes the rest of the output.
    const std::string line = r.output.substr(at, r.output.find('\n', at) - at);
    EXPECT_NE(line.find("secondsForTask': "), std::string::npos) << line;
    EXPECT_NE(line.find("\"nine\""), std::string::npos) << line;
}

}  // namespace
}  // namespace tf
