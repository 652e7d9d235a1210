// Bad content, bad stored values and bad command-line values, each as a player or a designer would
// meet it: the game either stops at once with the exit code and a message naming the cause, or
// plays on with a warning in the log. Never a crash, a hang, an overflow or a game stuck for good.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "platform/storage/KeyValueStore.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadFile;

// One run's folders: a private copy of the shipped content, a data folder, a log.
struct Scratch {
    // Declared first because the paths below are built from it, and members are initialised in
    // order of declaration. It is also destroyed last.
    testing::TempDir dir;
    fs::path content = dir.Path() / "content";
    fs::path data = dir.Path() / "data";
    fs::path log = dir.Path() / "log.txt";
    // The copy is recursive because levels and templates sit in subfolders. Rows may then damage
    // files freely without touching the shipped content or each other. The data folder is not
    // created here.
    Scratch() { fs::copy(testing::ContentDir(), content, fs::copy_options::recursive); }

    // Throws if the file is not valid JSON, so a row edits a file while it still parses.
    json Read(const std::string& file) const { return json::parse(ReadFile(content / file)); }
    void Write(const std::string& file, const json& j) const { std::ofstream(content / file) << j.dump(1); }
    // Edits one file of the copy in place.
    void Edit(const std::string& file, const std::function<void(json&)>& edit) const {
        // The whole file is parsed, changed in memory and written back, so the result is still
        // well-formed JSON and the game meets a bad value, not a syntax error.
        json j = Read(file);
        edit(j);
        Write(file, j);
    }
    // Seeds a stored value before the game runs. The store is local to this function, so this
    // handle on it is released before the game process opens the same folder.
    void Store(const std::string& key, int32_t value) const {
        std::string error;
        auto store = KeyValueStore::Open(data, &error);
        ASSERT_TRUE(store) << error;
        store->SetInt(key, value);
    }
    // Meant for use after the run. -999 stands for both a store that will not open and an absent
    // key; no row expects that value, so either case fails the comparison.
    int32_t Stored(const std::string& key) const {
        std::string error;
        auto store = KeyValueStore::Open(data, &error);
        return store ? store->GetInt(key, -999) : -999;
    }
    // Extra arguments go after the defaults. A row that passes --frames 120 therefore has --frames
    // twice, 30 and then 120, and relies on the later one counting.
    std::vector<std::string> Args(std::vector<std::string> more = {}) const {
        std::vector<std::string> a = {"--headless", "--frames", "30", "--seed", "7", "--content", content.string(),
                                      "--data-dir", data.string(), "--log", log.string()};
        a.insert(a.end(), more.begin(), more.end());
        return a;
    }
};

// The first component of `type` anywhere in a template's JSON.
json& ComponentOf(json& node, const std::string& type) {
    // Its address marks "not found". Callers write through the returned reference, so the type
    // they ask for must exist in the template: otherwise the edit lands in this shared object and
    // the file is written back unchanged.
    static json none;
    if (node.contains("components"))
        for (auto& c : node["components"])
            if (c.value("type", "") == type) return c;
    // The node's own components are searched before its children, and each child is searched to
    // the bottom before the next one.
    if (node.contains("children"))
        for (auto& child : node["children"]) {
            json& found = ComponentOf(child, type);
            // Compares addresses, not values: a found component is recognised by being a different
            // object from none, whatever it contains.
            if (&found != &none) return found;
        }
    return none;
}

json& ComponentsOf(json& node) { return node["components"]; }

// Looks at the level's own component list and not at its children, unlike ComponentOf. Removes the
// first match.
void RemoveComponent(json& level, const std::string& type) {
    auto& comps = ComponentsOf(level);
    for (size_t i = 0; i < comps.size(); ++i)
        if (comps[i]["type"] == type) {
            // Returns at once, since erasing shifts the later elements down and the loop index
            // would skip one.
            comps.erase(i);
            return;
        }
}

// One row of the table. The test calls prepare on a fresh Scratch, runs the game with the
// arguments it returns, compares code and words, and calls after if it is set.
struct Case {
    const char* input;
    // Prepares the run and returns the extra arguments.
    std::function<std::vector<std::string>(Scratch&)> prepare;
    // In this table 0 means the game played on, 2 a bad command line or input script, 3 bad
    // content and 4 a data folder that was refused.
    int code;
    std::vector<std::string> words;  // each must appear in stderr or the log
    std::function<void(Scratch&)> after = nullptr;
};

// Relative to the content folder, so it serves both Edit and paths built from r.content.
const std::string kLevel = "levels/01-red-squares.json";

std::vector<Case> Table() {
    return {
        {"a floor whose tile template is its own level",
         [](Scratch& r) {
             // The floor builds its tiles from PlatformPrefab, so naming the level that holds the
             // floor would make each tile bring another floor with it.
             r.Edit(kLevel, [](json& j) { ComponentOf(j, "FloorGenerator")["PlatformPrefab"] = "01-red-squares"; });
             return r.Args();
         },
         3, {"01-red-squares.json", "PlatformPrefab", "refers to itself"}},
        {"a cycle through two templates: the tile nests the level that builds it",
         [](Scratch& r) {
             // Neither file names itself here: the level's floor uses TileSquare, and TileSquare
             // now has the level as a child. The message has to name both ends of the loop.
             r.Edit("templates/TileSquare.json",
                    [](json& j) { j["children"].push_back({{"template", "01-red-squares"}}); });
             return r.Args();
         },
         3, {"refers to itself", "TileSquare", "01-red-squares"}},
        {"a template name that is not a text",
         [](Scratch& r) {
             r.Edit("templates/Coin.json", [](json& j) { j["name"] = 5; });
             return r.Args();
         },
         3, {"Coin.json", "field 'name'", "expected a text"}},
        {"a child name that is not a text",
         [](Scratch& r) {
             // An array is used where a text belongs, and the message must give the exact place,
             // children[0].name.
             r.Edit(kLevel, [](json& j) { j["children"][0]["name"] = json::array({1}); });
             return r.Args();
         },
         3, {"01-red-squares.json", "children[0].name", "expected a text"}},
        {"a level component type that is not a text",
         [](Scratch& r) {
             r.Edit(kLevel, [](json& j) { j["components"][1]["type"] = 7; });
             return r.Args();
         },
         3, {"01-red-squares.json", "components[1].type", "expected the name of a component type"}},
        {"SettingsAI.minPathPoints = 2147483647",
         [](Scratch& r) {
             // The largest 32-bit int. The message must give both the limit, 1000000, and the
             // value found.
             r.Edit(kLevel, [](json& j) { ComponentOf(j, "SettingsAI")["minPathPoints"] = 2147483647; });
             return r.Args();
         },
         3, {"01-red-squares.json", "minPathPoints", "1000000", "2147483647"}},
        {"a floor of 200 x 200",
         [](Scratch& r) {
             // 200 * 200 = 40000 tiles, four times the 10000 allowed, although neither side is
             // remarkable by itself.
             r.Edit(kLevel, [](json& j) { ComponentOf(j, "FloorGenerator")["Dimensions"] = {200, 200}; });
             return r.Args();
         },
         3, {"01-red-squares.json", "Dimensions", "40000 tiles", "at most 10000"}},
        {"a floor of 1000 x 1000",
         [](Scratch& r) {
             r.Edit(kLevel, [](json& j) { ComponentOf(j, "FloorGenerator")["Dimensions"] = {1000, 1000}; });
             return r.Args();
         },
         3, {"Dimensions", "at most 10000"}},
        {"a floor of 1e10",
         [](Scratch& r) {
             // 1e10 does not fit in a 32-bit int, so it has to be refused before it is converted
             // or multiplied. The expected message names 1000000, not the limit on tiles.
             r.Edit(kLevel, [](json& j) { ComponentOf(j, "FloorGenerator")["Dimensions"] = {1e10, 1e10}; });
             return r.Args();
         },
         3, {"Dimensions", "1000000"}},
        {"platformQuantity [9223372036854775807, 1]",
         [](Scratch& r) {
             r.Edit(kLevel, [](json& j) {
                 // The first number is the largest 64-bit signed value, so adding the 1 beside it
                 // would overflow. Checking each entry against 0 to 255 has to come before any
                 // sum.
                 ComponentOf(j, "PlatformColorChanger")["platformQuantity"] = {9223372036854775807LL, 1};
             });
             return r.Args();
         },
         3, {"platformQuantity", "0 to 255"}},
        {"scene.json = {}",
         [](Scratch& r) {
             // An empty object is valid JSON, so the run gets past parsing and fails on the
             // missing services, which the message lists by name.
             r.Write("scene.json", json::object());
             return r.Args();
         },
         3, {"scene.json", "the services a game needs are missing", "GameManager", "StorageManager"}},
        {"a word level with no letter changer",
         [](Scratch& r) {
             // The level still has its word but nothing to put letters on the tiles, so it could
             // not be played as intended.
             r.Edit("levels/08-word-cat.json", [](json& j) { RemoveComponent(j, "PlatformLetterChanger"); });
             return r.Args();
         },
         3, {"08-word-cat.json", "needs a PlatformLetterChanger"}},
        {"aimWord \"ZZZ\"",
         [](Scratch& r) {
             r.Edit("levels/08-word-cat.json", [](json& j) { ComponentOf(j, "LevelPrefab")["aimWord"] = "ZZZ"; });
             return r.Args();
         },
         3, {"08-word-cat.json", "letter Z", "cannot be spelt"}},
        {"a sum answer on no tile",
         [](Scratch& r) {
             // The level's sums stay as shipped and just the expected answer changes, so no tile
             // can match it.
             r.Edit("levels/09-sum-squares.json",
                    [](json& j) { ComponentOf(j, "LevelPrefab")["correctMathAnswer"] = 999; });
             return r.Args();
         },
         3, {"09-sum-squares.json", "no tile shows the answer 999"}},
        {"empty lvlMaterials",
         [](Scratch& r) {
             r.Edit(kLevel, [](json& j) {
                 // Both lists are emptied together so that their lengths still agree; the
                 // complaint is then about having no colours and not about a mismatch.
                 auto& c = ComponentOf(j, "PlatformColorChanger");
                 c["lvlMaterials"] = json::array();
                 c["platformQuantity"] = json::array();
             });
             return r.Args();
         },
         3, {"01-red-squares.json", "lvlMaterials", "deals no colour"}},
        {"a symlink inside the content folder pointing outside it",
         [](Scratch& r) {
             // The order matters: the level is copied out before it is removed, and removed before
             // the link takes its name, since create_symlink fails on an existing path. The
             // level's text is unchanged, so its location is the one thing left to refuse.
             const fs::path outside = r.dir.Path() / "outside.json";
             fs::copy_file(r.content / kLevel, outside);
             fs::remove(r.content / kLevel);
             fs::create_symlink(outside, r.content / kLevel);
             return r.Args();
         },
         3, {"01-red-squares.json", "lies outside the content folder"}},
        {"stored HighScoreLevelIndex -1",
         [](Scratch& r) {
             r.Store("HighScoreLevelIndex", -1);
             return r.Args({"--frames", "120"});
         },
         0, {"\"HighScoreLevelIndex\" is -1", "reading 0", "LevelStarted"},
         [](Scratch& r) {
             // The negative index must be replaced before it is used to look up a level; otherwise
             // this message would appear.
             EXPECT_EQ(ReadFile(r.log).find("no level definition"), std::string::npos);
             EXPECT_EQ(r.Stored("HighScoreLevelIndex"), 0);
         }},
        {"stored HighScoreLevelIndex -5",
         [](Scratch& r) {
             r.Store("HighScoreLevelIndex", -5);
             return r.Args({"--frames", "120"});
         },
         0, {"\"HighScoreLevelIndex\" is -5", "reading 0"},
         [](Scratch& r) { EXPECT_EQ(r.Stored("HighScoreLevelIndex"), 0); }},
        {"stored HighScoreLevelIndex -2147483648",
         [](Scratch& r) {
             // The smallest 32-bit int has no positive counterpart, so code that negates it would
             // overflow.
             r.Store("HighScoreLevelIndex", INT32_MIN);
             return r.Args({"--frames", "120"});
         },
         0, {"is -2147483648", "reading 0"},
         [](Scratch& r) { EXPECT_EQ(r.Stored("HighScoreLevelIndex"), 0); }},
        {"stored HighScoreLevelIndex 2147483647, then a win",
         [](Scratch& r) {
             // The stored 2147483647 is read as the limit, 1000000000. Winning would make it
             // 1000000001, which is over the limit, so the counter stays where it is. The run
             // needs the bot and 2400 frames to get as far as a win.
             r.Store("HighScoreLevelIndex", INT32_MAX);
             return r.Args({"--frames", "2400", "--autoplay", "win"});
         },
         0, {"is 2147483647", "reading 1000000000", "would become 1000000001", "stays at 1000000000"},
         [](Scratch& r) { EXPECT_EQ(r.Stored("HighScoreLevelIndex"), 1000000000); }},
        {"stored money 2147483647",
         [](Scratch& r) {
             r.Store("ScoreMoneyKey", INT32_MAX);
             return r.Args({"--frames", "60"});
         },
         0, {"\"ScoreMoneyKey\" is 2147483647", "reading 1000000000"},
         [](Scratch& r) { EXPECT_EQ(r.Stored("ScoreMoneyKey"), 1000000000); }},
        {"a dangling progress.sqlite3 symlink leading out of the data folder",
         [](Scratch& r) {
             // The game has not run yet, so the folder has to be made before a link can be placed
             // in it.
             fs::create_directories(r.data);
             // The link's target does not exist. Opening the database through it could create a
             // file outside the data folder, which is why the check afterwards looks for
             // elsewhere.sqlite3.
             fs::create_symlink(r.dir.Path() / "elsewhere.sqlite3", r.data / "progress.sqlite3");
             return r.Args();
         },
         4, {"symbolic link leading out of the data directory"},
         [](Scratch& r) { EXPECT_FALSE(fs::exists(r.dir.Path() / "elsewhere.sqlite3")); }},
        {"--seed \" -1\"", [](Scratch& r) { return r.Args({"--seed", " -1"}); }, 2, {"--seed", "\" -1\""}},
        {"--frames past 2^63", [](Scratch& r) { return r.Args({"--frames", "9223372036854775808"}); }, 2, {"--frames"}},
        {"--input naming a folder",
         [](Scratch& r) { return r.Args({"--input", r.dir.Str()}); }, 2, {"is a folder"}},
        {"a NUL byte in a script line",
         [](Scratch& r) {
             const fs::path script = r.dir.Path() / "nul.txt";
             // The length is given because a string built from the literal alone would stop at the
             // NUL. It counts 8 bytes for the first line and 10 for the second: 7 for "2 key B",
             // then the NUL, the C and the newline. Binary mode keeps each newline a single byte.
             std::ofstream(script, std::ios::binary) << std::string("1 key A\n2 key B\0C\n", 18);
             return r.Args({"--input", script.string()});
         },
         2, {"nul.txt:2", "NUL byte"}},
        {"a script frame number past 2^63",
         [](Scratch& r) {
             const fs::path script = r.dir.Path() / "big.txt";
             // 9223372036854775808 is 2^63, one more than a signed 64-bit integer can hold.
             std::ofstream(script) << "9223372036854775808 down 10 10\n";
             return r.Args({"--input", script.string()});
         },
         2, {"big.txt:1", "frame number"}},
        {"click NoSuchButton",
         [](Scratch& r) {
             const fs::path script = r.dir.Path() / "click.txt";
             // Frame 5 falls within the default 30 frames, so the click is really attempted. An
             // unknown button is a warning and the run still ends with 0.
             std::ofstream(script) << "5 click NoSuchButton\n";
             return r.Args({"--input", script.string()});
         },
         0, {"[warning]", "NoSuchButton", "no button of that name"}},
    };
}

TEST(BadContentTest, EveryRowStopsCleanlyOrPlaysOnWithAWarning) {
    for (const Case& c : Table()) {
        // Adds the row's description to each failure below, since the rows share the same
        // assertions.
        SCOPED_TRACE(c.input);
        // A new Scratch for each row keeps one row's edits and stored values out of the next.
        Scratch run;
        const std::vector<std::string> args = c.prepare(run);
        const testing::RunResult r = testing::RunGameBinary(args);
        // A run that stops early may not have made its log yet, so the file is read if it exists.
        // Messages count wherever they appear, in the output or the log.
        const std::string seen = r.output + (fs::exists(run.log) ? ReadFile(run.log) : std::string());
        // EXPECT lets the remaining rows run after a failure. The text is cut to 2000 characters
        // to keep the failure report readable.
        EXPECT_EQ(r.code, c.code) << seen.substr(0, 2000);
        for (const std::string& word : c.words) EXPECT_NE(seen.find(word), std::string::npos) << word << "\n" << seen.substr(0, 2000);
        // Runs while the row's folders still exist; they go when run leaves scope.
        if (c.after) c.after(run);
    }
}

}  // namespace
}  // namespace tf
