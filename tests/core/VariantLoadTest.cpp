// Loading the variant list and the variant files: what a variant leaves out keeps the configuration's
// value, bad weights and bad variant data are refused with file, field and reason, and the shipped
// variants load clean.
#include <gtest/gtest.h>

#include <fstream>

#include "core/GameConfig.h"
#include "app/GameComponents.h"
#include "core/LevelValidation.h"
#include "platform/assets/Assets.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

// Builds a small configuration with three bare level templates, writes a variant list and variant
// files into a temporary directory, and lets LoadGameConfigVariants turn them into a
// GameConfigVarList. The loader reads variants.json, then variants/<name>.json for the names
// listed, filling what a file leaves out from the base configuration and reporting problems
// through LoadErrors. Tests of good data require the errors to be empty before they look at the
// result; tests of bad data compare the messages instead. The last test runs the same loader over
// the game's own content directory.
class VariantLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        base = new GameConfig();
        // The assets take ownership on the next line; base remains a plain pointer for the tests
        // to read, valid as long as the assets live.
        assets.AddConfig(std::unique_ptr<GameConfig>(base));
        for (const char* name : {"first", "second", "third"}) {
            const Template* t = assets.AddTemplate(
                name, {{"name", name}, {"components", nlohmann::json::array({{{"type", "LevelPrefab"}}})}});
            base->Levels.LevelPrefabs.push_back(t);
        }
        // One entry in this list makes 0 the sole valid drop cursor; the refusal table below
        // relies on that, and on there being three levels.
        base->RailsDropSettings.railsDropObjects = {base->Levels.LevelPrefabs[0]};
        base->PiggyBankSettings = {500, 10};
        base->Other.enableTheCursor = true;
        base->Other.cursorAnimCoef = 1.5f;
        // Write does not create directories, so this one has to exist before a test writes a
        // variant file. The list itself is left to the tests, as having none is a case of its own.
        fs::create_directories(dir.Path() / "variants");
    }
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a following Load reads it.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(dir.Path() / relative) << text; }
    GameConfigVarList* Load() { return LoadGameConfigVariants(assets, dir.Path(), *base, errors); }

    testing::TempDir dir;
    Assets assets;
    GameConfig* base = nullptr;
    LoadErrors errors;
};

TEST_F(VariantLoadTest, WithoutAListThereAreNoVariants) {
    // A missing list is a normal state: the result is null, nothing is reported, and no empty list
    // is left registered in the assets.
    EXPECT_EQ(Load(), nullptr);
    EXPECT_TRUE(errors.Empty()) << errors.Joined();
    EXPECT_TRUE(assets.ConfigsOfType<GameConfigVarList>().empty());
}

TEST_F(VariantLoadTest, AVariantChangesOnlyWhatItNames) {
    // The weights pair with the names by position and have to total 100: here 20 + 30 + 50.
    Write("variants.json", R"({"isItEnabled": true, "gameConfigVars": ["same", "small-piggy", "reversed"],
                                "dropChance": [20, 30, 50]})");
    Write("variants/same.json", "{}");
    Write("variants/small-piggy.json", R"({"PiggyBankSettingsVarient": {"piggyBankSize": 120}})");
    Write("variants/reversed.json", R"({"LevelsVarient": {"LevelPrefabs": ["third", "second", "first"]}})");
    GameConfigVarList* list = Load();
    ASSERT_TRUE(errors.Empty()) << errors.Joined();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isItEnabled);
    EXPECT_EQ(list->dropChance, (std::vector<int32_t>{20, 30, 50}));
    ASSERT_EQ(list->variants.size(), 3u);
    EXPECT_EQ(assets.ConfigsOfType<GameConfigVarList>().front(), list);

    // An empty object names nothing, so each section compared here must equal the configuration's.
    const GameConfigVar& same = *list->variants[0];
    EXPECT_EQ(same.LevelsVarient.LevelPrefabs, base->Levels.LevelPrefabs);
    EXPECT_EQ(same.RailsDropSettingsVarient.railsDropObjects, base->RailsDropSettings.railsDropObjects);
    EXPECT_EQ(same.PiggyBankSettingsVarient.piggyBankSize, 500);
    EXPECT_TRUE(same.OtherVarient.enableTheCursor);
    EXPECT_FLOAT_EQ(same.OtherVarient.cursorAnimCoef, 1.5f);

    const GameConfigVar& piggy = *list->variants[1];
    EXPECT_EQ(piggy.name, "small-piggy");
    // Values are filled in per field, not per section: the file names this section but gives just
    // the size, so 120 replaces 500 while the reward stays 10.
    EXPECT_EQ(piggy.PiggyBankSettingsVarient.piggyBankSize, 120);
    EXPECT_EQ(piggy.PiggyBankSettingsVarient.coinReward, 10) << "left out, so the configuration's";
    EXPECT_EQ(piggy.LevelsVarient.LevelPrefabs, base->Levels.LevelPrefabs);

    const GameConfigVar& reversed = *list->variants[2];
    // Three entries, not six: a list given by a variant replaces the configuration's list instead
    // of being appended to it.
    ASSERT_EQ(reversed.LevelsVarient.LevelPrefabs.size(), 3u);
    EXPECT_EQ(reversed.LevelsVarient.LevelPrefabs[0]->name, "third");
    EXPECT_EQ(reversed.PiggyBankSettingsVarient.piggyBankSize, 500);
}

TEST_F(VariantLoadTest, ANameListedTwiceIsOneVariant) {
    // The weights are 50 + 50 + 0 = 100, so the repeated name keeps a weight of its own, and a
    // weight of 0 is accepted.
    Write("variants.json", R"({"isItEnabled": true, "gameConfigVars": ["a", "b", "a"], "dropChance": [50, 50, 0]})");
    Write("variants/a.json", "{}");
    Write("variants/b.json", "{}");
    GameConfigVarList* list = Load();
    ASSERT_TRUE(errors.Empty()) << errors.Joined();
    ASSERT_EQ(list->variants.size(), 3u);
    // Both mentions of "a" lead to the same object. The list keeps its three positions, matching
    // the three weights, while the assets hold two variants.
    EXPECT_EQ(list->variants[0], list->variants[2]);
    EXPECT_NE(list->variants[0], list->variants[1]);
    EXPECT_EQ(assets.ConfigsOfType<GameConfigVar>().size(), 2u);
}

TEST_F(VariantLoadTest, BadListsAndVariantsAreRefusedWithFileFieldAndReason) {
    struct Case {
        const char* what;
        std::string list;
        std::string variant;  // the text of variants/v.json
        std::string file;     // the file the message names
        std::string message;  // the rest of the message
    };
    // Used by the cases whose fault lies in the variant file, so the list gives no reason for
    // refusal.
    const std::string ok = R"({"isItEnabled": true, "gameConfigVars": ["v"], "dropChance": [100]})";
    // Most rows break one rule and leave the rest valid, so the message shows which check fired.
    // The weights 120 and -20 add up to 100, which leaves the range check to refuse them. The
    // level cursor 3 is judged against the three levels taken over from the configuration, where 0
    // to 2 are valid, since that variant names no list itself. "../v" must be refused for its
    // form, with a different message from the one for a missing file.
    const Case cases[] = {
        {"weights short of 100", R"({"isItEnabled": true, "gameConfigVars": ["v", "v"], "dropChance": [40, 50]})", "{}",
         "variants.json", "field 'dropChance': the weights add up to 90; they must add up to exactly 100"},
        {"weights over 100", R"({"isItEnabled": true, "gameConfigVars": ["v", "v"], "dropChance": [60, 50]})", "{}",
         "variants.json", "field 'dropChance': the weights add up to 110"},
        {"a weight per variant", R"({"isItEnabled": true, "gameConfigVars": ["v", "v"], "dropChance": [100]})", "{}",
         "variants.json", "field 'dropChance': has 1 weights for 2 variants"},
        {"negative weight", R"({"isItEnabled": true, "gameConfigVars": ["v", "v"], "dropChance": [120, -20]})", "{}",
         "variants.json", "field 'dropChance[1]': a weight is a whole percent from 0 to 100, got -20"},
        {"not a number", R"({"isItEnabled": true, "gameConfigVars": ["v"], "dropChance": ["all"]})", "{}",
         "variants.json", "field 'dropChance"},
        {"no variants", R"({"isItEnabled": true, "gameConfigVars": [], "dropChance": []})", "{}", "variants.json",
         "field 'gameConfigVars': variants are enabled but none is listed"},
        {"reported number outside", R"({"gameConfigVarIndex": 4, "gameConfigVars": ["v"], "dropChance": [100]})",
         "{}", "variants.json", "field 'gameConfigVarIndex': the cursor 4 lies outside its list of 1 entries"},
        {"misspelt list field", R"({"isItEnabled": true, "gameConfigVars": ["v"], "dropChances": [100]})", "{}",
         "variants.json", "field 'dropChances': unknown field"},
        {"missing file", R"({"isItEnabled": true, "gameConfigVars": ["nowhere"], "dropChance": [100]})", "{}",
         "variants.json", "field 'gameConfigVars[0]': no variant file"},
        {"path outside", R"({"isItEnabled": true, "gameConfigVars": ["../v"], "dropChance": [100]})", "{}",
         "variants.json", "field 'gameConfigVars[0]': expected the name of a file in"},
        {"unknown level", ok, R"({"LevelsVarient": {"LevelPrefabs": ["first", "fourth"]}})", "variants/v.json",
         "field 'LevelsVarient.LevelPrefabs[1]': no template named \"fourth\""},
        {"empty level list", ok, R"({"LevelsVarient": {"LevelPrefabs": []}})", "variants/v.json",
         "field 'LevelsVarient.LevelPrefabs': the level list is empty"},
        {"level cursor outside", ok, R"({"LevelsVarient": {"CurrentLevelPrefabIndex": 3}})", "variants/v.json",
         "field 'LevelsVarient.CurrentLevelPrefabIndex': the cursor 3 lies outside its list of 3 entries"},
        {"drop cursor outside", ok, R"({"RailsDropSettingsVarient": {"railsDropIndex": 1}})", "variants/v.json",
         "field 'RailsDropSettingsVarient.railsDropIndex': the cursor 1 lies outside its list of 1 entries"},
        {"negative piggy bank", ok, R"({"PiggyBankSettingsVarient": {"piggyBankSize": -5}})", "variants/v.json",
         "field 'PiggyBankSettingsVarient.piggyBankSize': must not be negative"},
        {"negative piggy reward", ok, R"({"PiggyBankSettingsVarient": {"coinReward": -1}})", "variants/v.json",
         "field 'PiggyBankSettingsVarient.coinReward': must not be negative"},
        {"misspelt section", ok, R"({"PiggyBankSettings": {"piggyBankSize": 10}})", "variants/v.json",
         "field 'PiggyBankSettings': unknown field"},
        {"not an object", ok, "[1, 2]", "variants/v.json", "expected a JSON object"},
        {"not JSON", ok, "{\"OtherVarient\": ", "variants/v.json", ""},
    };
    // A directory and an error collector per case keep one case's messages from satisfying
    // another. The assets and the base configuration are shared by the cases.
    for (const Case& k : cases) {
        testing::TempDir caseDir;
        fs::create_directories(caseDir.Path() / "variants");
        std::ofstream(caseDir.Path() / "variants.json") << k.list;
        std::ofstream(caseDir.Path() / "variants" / "v.json") << k.variant;
        LoadErrors caseErrors;
        LoadGameConfigVariants(assets, caseDir.Path(), *base, caseErrors);
        // Messages open with the full path of the offending file, then the field and the reason.
        // The table may therefore stop short of a message's end, and the "not JSON" row, with its
        // empty text, asks for no more than the right file.
        const std::string expected = (caseDir.Path() / k.file).string() + ": " + k.message;
        bool found = false;
        // Searching backwards from position 0 can match only at the start, so this is a "starts
        // with" test. Further messages beside the expected one are allowed.
        for (const std::string& m : caseErrors.messages) found = found || m.rfind(expected, 0) == 0;
        EXPECT_TRUE(found) << k.what << ": expected a message starting \"" << expected << "\", got:\n"
                           << caseErrors.Joined();
    }
}

TEST_F(VariantLoadTest, ALevelOnlyAVariantPlaysIsCheckedLikeTheOthers) {
    // A level whose floor is too small for what it deals: the level check must see it.
    const Template* broken = assets.AddTemplate(
        "variant-only", {{"name", "variant-only"}, {"components", nlohmann::json::array({{{"type", "LevelPrefab"}}})}});
    // The level check is called directly to obtain the expected messages, so the test does not
    // depend on their wording. Without the assertion below, two empty lists would compare equal
    // and prove nothing.
    LoadErrors direct;
    ValidateLevelDefinition(*broken, direct);
    ASSERT_FALSE(direct.Empty()) << "the fixture level should fail its check";
    Write("variants.json", R"({"isItEnabled": true, "gameConfigVars": ["v"], "dropChance": [100]})");
    // "first" is as bare as the new level but already belongs to the configuration. The equality
    // below therefore also shows that the variant loader does not check the configuration's levels
    // again.
    Write("variants/v.json", R"({"LevelsVarient": {"LevelPrefabs": ["first", "variant-only"]}})");
    Load();
    EXPECT_EQ(errors.messages, direct.messages) << "the variant's own level, and only it, is checked";
}

TEST_F(VariantLoadTest, TheShippedVariantsLoadClean) {
    Assets shipped;
    LoadErrors loadErrors;
    const fs::path content = TILEFALL_CONTENT_DIR;
    // The order matters: level names are resolved against the loaded templates, and the variants
    // take what they leave out from the configuration.
    ASSERT_TRUE(shipped.Load(content, loadErrors)) << loadErrors.Joined();
    GameConfig* config = shipped.LoadConfig<GameConfig>(content / "config" / "GameConfig.json", loadErrors);
    ASSERT_TRUE(config);
    GameConfigVarList* list = LoadGameConfigVariants(shipped, content / "config", *config, loadErrors);
    EXPECT_TRUE(loadErrors.Empty()) << loadErrors.Joined();
    ASSERT_TRUE(list);
    ASSERT_GE(list->variants.size(), 3u);
    // The assertion leaves the test on a null entry, which the code below would otherwise
    // dereference.
    for (const GameConfigVar* v : list->variants) ASSERT_TRUE(v);
    // A control variant that plays the configuration as authored, and variants that differ from it.
    const GameConfigVar& control = *list->variants[0];
    EXPECT_EQ(control.LevelsVarient.LevelPrefabs, config->Levels.LevelPrefabs);
    EXPECT_EQ(control.PiggyBankSettingsVarient.piggyBankSize, config->PiggyBankSettings.piggyBankSize);
    // The two differences may come from different variants. Comparing the level lists is sensitive
    // to order, so the same levels in another sequence count as a difference.
    bool otherPiggy = false, otherOrder = false;
    for (const GameConfigVar* v : list->variants) {
        otherPiggy = otherPiggy || v->PiggyBankSettingsVarient.piggyBankSize != config->PiggyBankSettings.piggyBankSize;
        otherOrder = otherOrder || v->LevelsVarient.LevelPrefabs != config->Levels.LevelPrefabs;
    }
    EXPECT_TRUE(otherPiggy);
    EXPECT_TRUE(otherOrder);
}

}  // namespace
}  // namespace tf
