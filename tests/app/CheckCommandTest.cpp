// tilefall --check: a designer's run over the whole content that lists every problem at once and
// plays every level with the bot, instead of stopping a game start at the first fault.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ReadFile;
using testing::RunGameBinary;

// The first component of `type` in the object tree.
json* FindComponent(json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c["type"] == type) return &c;
    if (object.contains("children"))
        for (auto& child : object["children"])
            if (json* found = FindComponent(child, type)) return found;
    return nullptr;
}

void EditJson(const fs::path& file, const std::function<void(json&)>& edit) {
    json value = json::parse(ReadFile(file));
    edit(value);
    std::ofstream(file) << value.dump(1);
}

TEST(CheckCommandTest, ShippedContentIsCleanAndEveryLevelIsWon) {
    const auto r = RunGameBinary({"--check", "--content", testing::ContentDir()});
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_NE(r.output.find("content is clean"), std::string::npos) << r.output;
}

TEST(CheckCommandTest, EveryFaultIsPrintedWithItsFileAndField) {
    testing::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(testing::ContentDir(), content, fs::copy_options::recursive);
    // Three faults of three kinds in three files: a configuration bound, a level's field of the
    // wrong type, and a template's unknown field, which a game start, stopping at the first faults,
    // does not reach.
    EditJson(content / "config" / "GameConfig.json", [](json& j) { j["Other"]["LevelsPerTheme"] = -4; });
    EditJson(content / "levels" / "02-blue-hexagons.json",
             [](json& j) { (*FindComponent(j, "LevelPrefab"))["secondsForTask"] = "ten"; });
    EditJson(content / "templates" / "HighlightEffect.json", [](json& j) { j["glowiness"] = 3; });

    const auto r = RunGameBinary({"--check", "--content", content.string()});
    EXPECT_EQ(r.code, 3) << r.output;
    for (const std::string expected :
         {"GameConfig.json: field 'Other.LevelsPerTheme': must be at least 1",
          "02-blue-hexagons.json: field 'components[0](LevelPrefab).secondsForTask': expected a number",
          "HighlightEffect.json: field 'glowiness': unknown field", "3 problems"})
        EXPECT_NE(r.output.find(expected), std::string::npos) << expected << "\n" << r.output;

    // A game start refuses the same content with the content exit code.
    const auto start = RunGameBinary({"--headless", "--frames", "1", "--content", content.string(), "--data-dir",
                                      (dir.Path() / "data").string()});
    EXPECT_EQ(start.code, 3) << start.output;
    EXPECT_NE(start.output.find("GameConfig.json: field 'Other.LevelsPerTheme'"), std::string::npos) << start.output;
}

TEST(CheckCommandTest, ALevelTheBotCannotWinIsAProblem) {
    testing::TempDir dir;
    const fs::path content = dir.Path() / "content";
    fs::copy(testing::ContentDir(), content, fs::copy_options::recursive);
    // One second on a big floor: every field is valid, but nobody reaches a right tile in time.
    EditJson(content / "levels" / "02-blue-hexagons.json", [](json& j) {
        json& task = *FindComponent(j, "LevelPrefab");
        task["minutesForTask"] = 0;
        task["secondsForTask"] = 0;
    });
    const auto r = RunGameBinary({"--check", "--content", content.string()});
    EXPECT_EQ(r.code, 3) << r.output;
    EXPECT_NE(r.output.find("02-blue-hexagons.json: the bot playing to win lost it"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tf
