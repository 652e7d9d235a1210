// The content checks that keep broken or unwinnable content from ever running: a copy of the
// shipped content changed in one place, loaded as the game loads it, must be refused with one
// message that names the file, the field and the reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/Options.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using Edit = std::function<bool(const fs::path& content)>;

// json::parse throws on text that is not JSON, so an edit aimed at a broken file ends its case
// with an exception instead of writing anything.
json ReadJson(const fs::path& file) { return json::parse(testing::ReadFile(file)); }
// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file.
// The load that follows therefore reads the whole new text.
void WriteJson(const fs::path& file, const json& value) { std::ofstream(file) << value.dump(1); }

// GameConfig.json with the value at `pointer` ("/Other/LevelsPerTheme") replaced.
Edit Config(const char* pointer, json value) {
    // The edit runs much later than this call, inside the test body, so it holds its own copy of
    // `value`. `pointer` is copied as a bare address and must outlive the table of cases, as a
    // string literal does.
    return [pointer, value](const fs::path& content) {
        const fs::path file = content / "config" / "GameConfig.json";
        json config = ReadJson(file);
        const json::json_pointer at(pointer);
        // Writing through a JSON pointer creates a missing key. Without this test a renamed
        // setting would gain a stray new entry and the old one would stay valid; returning false
        // lets the test say that the edit no longer fits the content.
        if (!config.contains(at)) return false;
        config[at] = value;
        WriteJson(file, config);
        return true;
    };
}

// In levels/<level>.json, the first component of the type (on the root or a child) gets `field`
// set to `value`; with no field the component is taken out.
Edit Component(const char* level, const char* type, const char* field = "", json value = nullptr) {
    // Copies the pointers and the value, for the same reason as in Config: the strings must be
    // literals.
    return [=](const fs::path& content) {
        const fs::path file = content / "levels" / (std::string(level) + ".json");
        json root = ReadJson(file);
        // A std::function because the search calls itself for the children. The capture by
        // reference is sound since `change` lives until the outer call returns. An object's own
        // components are tried before its children, so with two components of one type the one
        // nearer the root on that path wins.
        std::function<bool(json&)> change = [&](json& object) {
            // On an object without the key, operator[] adds a null value; its loop runs zero times
            // and the search goes on to the children.
            auto& components = object["components"];
            for (auto it = components.begin(); it != components.end(); ++it) {
                if ((*it)["type"] != type) continue;
                // An empty field name, the default, selects removal. `field` is a C string, so
                // this looks at its first character.
                if (*field)
                    (*it)[field] = value;
                else
                    components.erase(it);
                // Leaving at once keeps the edit to a single component, and it is also required
                // after erase, which invalidates `it`.
                return true;
            }
            // contains keeps the search from adding a "children" key to the leaves.
            if (object.contains("children"))
                for (auto& child : object["children"])
                    if (change(child)) return true;
            return false;
        };
        // Nothing is written when no component matched, so the copy stays as it was and the test's
        // assertion reports the stale edit.
        if (!change(root)) return false;
        WriteJson(file, root);
        return true;
    };
}

// fs::remove returns false when there was no such file, so a mistyped or moved path fails the case
// instead of passing for a missing file.
Edit Remove(const char* file) {
    return [file](const fs::path& content) { return fs::remove(content / file); };
}

// Writes the text raw, which lets a case store something that is not JSON; WriteJson can only
// produce well-formed files.
Edit Overwrite(const char* file, const char* text) {
    return [file, text](const fs::path& content) {
        // An output stream would create a missing file, and the case would then test a file the
        // game may never read.
        if (!fs::exists(content / file)) return false;
        std::ofstream(content / file) << text;
        return true;
    };
}

// One row of the table below: a change and the message it must cause. The strings are bare
// pointers, so rows are written with literals.
struct ContentFault {
    // Also becomes the last part of the test's name, so it must be unique and made of letters,
    // digits and underscores, as GoogleTest demands.
    const char* name;
    // Returns false when it found nothing to change.
    Edit edit;
    const char* file;    // the file the message names, under the content folder
    const char* field;   // the field it names; empty when the fault is the file's or the level's as a whole
    const char* reason;  // a part of the reason
};

// GoogleTest finds this by argument-dependent lookup. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const ContentFault& c, std::ostream* os) { *os << c.name; }

// The game's own load, on the changed copy: the exit code and the message it would print.
int Load(const fs::path& content, const fs::path& data, std::string& error) {
    // The data folder is passed in along with the content, so a case neither reads nor leaves
    // saved state outside its own temporary folder.
    Options o;
    o.headless = true;
    o.contentDir = content.string();
    o.dataDir = data.string();
    Game game;
    // The game is destroyed on return; the exit code and the text in `error` are what outlive it.
    return game.Init(o, error);
}

// Holds no state of its own: what a case needs comes from its parameter and from the folder made
// in the test body.
class ContentCheckTest : public ::testing::TestWithParam<ContentFault> {};

// Copies the content, breaks the copy, loads it, then searches the message line by line for one
// that matches file, field and reason together.
TEST_P(ContentCheckTest, FaultIsRefusedNamingFileFieldAndReason) {
    const ContentFault& c = GetParam();
    testing::TempDir dir;
    const fs::path content = dir.Path() / "content";
    // The full tree is copied, so the edit is the one difference from the shipped content, and the
    // shipped files are never written to.
    fs::copy(testing::ContentDir(), content, fs::copy_options::recursive);
    // Fatal on purpose: unchanged content would load, and the failure would look like a missing
    // check rather than an outdated edit.
    ASSERT_TRUE(c.edit(content)) << "the edit found nothing to change";
    std::string error;
    // Not fatal, so that after a wrong exit code the search below still runs and shows what was
    // reported.
    EXPECT_EQ(Load(content, dir.Path() / "data", error), kExitContent) << error;
    // One line carries all three: "<file>: field '<field>': <reason>", where a level's field may sit
    // under its component's path ("children[0].components[1].Dimensions").
    const std::string file = (content / c.file).string() + ": ";
    bool found = false;
    std::istringstream lines(error);
    for (std::string line; std::getline(lines, line) && !found;) {
        // The path may stand anywhere in the line, so text in front of it does no harm.
        const size_t at = line.find(file);
        if (at == std::string::npos) continue;
        const std::string rest = line.substr(at + file.size());
        // rfind with position 0 is a "starts with" test: the field must follow the file directly.
        const bool namesAField = rest.rfind("field '", 0) == 0;
        // The closing quote is part of the search text, so the name has to end the path.
        // "Dimensions" is looked for as "'Dimensions': " or ".Dimensions': "; the second matches
        // "field 'children[0].components[1].Dimensions': ", and a longer name that merely ends in
        // the same letters matches neither.
        const std::string field = std::string(c.field) + "': ";
        // A row without a field demands a line that names none, so a complaint about some single
        // field cannot stand in for one about the whole file.
        const bool fieldMatches = *c.field ? namesAField && (rest.find("'" + field) != std::string::npos ||
                                                             rest.find("." + field) != std::string::npos)
                                           : !namesAField;
        found = fieldMatches && rest.find(c.reason) != std::string::npos;
    }
    // Prints the complete message, since a changed wording is easiest to see beside the expected
    // parts.
    EXPECT_TRUE(found) << "no line names " << c.file << ", " << (*c.field ? c.field : "no field") << " and \""
                       << c.reason << "\" in:\n"
                       << error;
}

// The factories build closures here; files are touched when a case runs. The numbers sit just past
// each limit: cursor 7 in a list of 7, whose last index is 6; 20+20+20+20 = 80 colours, 20+5+5+5+5
// = 40 pictures and 9+4+4+4+4+3+3 = 31 numbers on 25 tiles. The field named need not be the one
// edited: changing aimWord to "CAZ" is reported at currentLvlLetters, where the Z is missing.
// Component without a field removes the component, and those rows expect no field.
INSTANTIATE_TEST_SUITE_P(
    Checks, ContentCheckTest,
    ::testing::Values(
        // Files.
        ContentFault{"MissingConfigurationFile", Remove("config/GameConfig.json"), "config/GameConfig.json", "",
                     "cannot be read"},
        ContentFault{"MalformedJson", Overwrite("levels/01-red-squares.json", "{ \"name\": \"broken\", "),
                     "levels/01-red-squares.json", "", "is not valid JSON"},
        // The configuration.
        ContentFault{"EmptyLevelList", Config("/Levels/LevelPrefabs", json::array()), "config/GameConfig.json",
                     "Levels.LevelPrefabs", "the level list is empty"},
        ContentFault{"CursorOnePastItsList", Config("/DailyRewardSettings/dayIndex", 7), "config/GameConfig.json",
                     "DailyRewardSettings.dayIndex", "the cursor 7 lies outside its list of 7 entries"},
        ContentFault{"NegativeDuration", Config("/GameSettings/timeForScaling", -0.5), "config/GameConfig.json",
                     "GameSettings.timeForScaling", "must not be negative"},
        ContentFault{"NoLevelsPerTheme", Config("/Other/LevelsPerTheme", 0), "config/GameConfig.json",
                     "Other.LevelsPerTheme", "must be at least 1, got 0"},
        ContentFault{"FieldOfViewOfHalfACircle", Config("/GameSettings/targetFieldOfView", 180),
                     "config/GameConfig.json", "GameSettings.targetFieldOfView", "must lie between 0 and 180 degrees"},
        // A level's fields.
        ContentFault{"WrongFieldType", Component("02-blue-hexagons", "LevelPrefab", "secondsForTask", "nine"),
                     "levels/02-blue-hexagons.json", "secondsForTask", "got \"nine\""},
        ContentFault{"ColoursWithoutACountEach", Component("01-red-squares", "PlatformColorChanger", "platformQuantity",
                                                           {7, 6, 6}),
                     "levels/01-red-squares.json", "platformQuantity",
                     "expected one count for each of the 4 materials, got 3"},
        ContentFault{"MoreColoursThanTiles", Component("01-red-squares", "PlatformColorChanger", "platformQuantity",
                                                       {20, 20, 20, 20}),
                     "levels/01-red-squares.json", "platformQuantity",
                     "deals 80 colours but the floor has only 25 tiles"},
        // Levels nobody could win.
        ContentFault{"LevelWithoutFloor", Component("01-red-squares", "FloorGenerator"), "levels/01-red-squares.json",
                     "", "a level needs a FloorGenerator"},
        ContentFault{"PictureLevelWithoutPictures", Component("10-star-hexagons", "PlatformImageChanger"),
                     "levels/10-star-hexagons.json", "", "a picture level needs a PlatformImageChanger"},
        ContentFault{"TargetPictureDealtToNoTile", Component("10-star-hexagons", "LevelPrefab", "taskSprite", "pic-apple"),
                     "levels/10-star-hexagons.json", "allSpites", "no tile is dealt the target picture \"pic-apple\""},
        ContentFault{"MorePicturesThanTiles", Component("17-heart-squares", "PlatformImageChanger", "platformQuantity",
                                                        {20, 5, 5, 5, 5}),
                     "levels/17-heart-squares.json", "platformQuantity",
                     "deals 40 pictures but the floor has only 25 tiles"},
        ContentFault{"PicturesWithoutCounts", Component("17-heart-squares", "PlatformImageChanger", "platformQuantity",
                                                        {5, 5}),
                     "levels/17-heart-squares.json", "platformQuantity",
                     "expected one count for each of the 5 pictures"},
        ContentFault{"WordThatCannotBeSpelt", Component("08-word-cat", "LevelPrefab", "aimWord", "CAZ"),
                     "levels/08-word-cat.json", "currentLvlLetters", "no tile shows the letter Z of \"CAZ\""},
        ContentFault{"WordLevelWithoutLetters", Component("08-word-cat", "PlatformLetterChanger"),
                     "levels/08-word-cat.json", "", "a word level needs a PlatformLetterChanger"},
        ContentFault{"WordLevelWithoutCounter", Component("08-word-cat", "PlatformLetterCounter"),
                     "levels/08-word-cat.json", "", "a word level needs a PlatformLetterCounter"},
        ContentFault{"SumAnswerOnNoTile", Component("09-sum-squares", "LevelPrefab", "correctMathAnswer", 99),
                     "levels/09-sum-squares.json", "currentLvlLetters", "no tile shows the answer 99"},
        ContentFault{"MoreNumbersThanTiles", Component("09-sum-squares", "PlatformLetterChanger", "platformQuantity",
                                                       {9, 4, 4, 4, 4, 3, 3}),
                     "levels/09-sum-squares.json", "platformQuantity",
                     "deals 31 numbers but the floor has only 25 tiles"},
        ContentFault{"TargetColourDealtToNoTile", Component("01-red-squares", "LevelPrefab", "aimMaterial", "Orange"),
                     "levels/01-red-squares.json", "lvlMaterials", "no tile is dealt the target colour \"Orange\""},
        ContentFault{"FloorTooLarge", Component("01-red-squares", "FloorGenerator", "Dimensions", {1000, 1000}),
                     "levels/01-red-squares.json", "Dimensions", "a floor has at most"},
        ContentFault{"FloorWithoutTiles", Component("01-red-squares", "FloorGenerator", "Dimensions", {0, 5}),
                     "levels/01-red-squares.json", "Dimensions", "makes no tiles"},
        ContentFault{"TooManyCoins", Component("01-red-squares", "CoinSpawner", "coinQuantity", 5000),
                     "levels/01-red-squares.json", "coinQuantity", "at most 200"},
        ContentFault{"CoinsWithoutACoin", Component("01-red-squares", "CoinSpawner", "coinPrefab", ""),
                     "levels/01-red-squares.json", "coinPrefab", "coins need a coin template"}),
    [](const ::testing::TestParamInfo<ContentFault>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tf
