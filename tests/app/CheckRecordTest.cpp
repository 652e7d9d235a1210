// A start remembers, in the data folder, that a full check passed on its content with its program,
// and the next start on the same files builds nothing for checking. Any change of the content is
// checked again on the start that meets it, its faults reported as always; a record that is
// missing, damaged or another program's only means checking; and the game played afterwards is
// the same game, log and store, whichever way the start went.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Check.h"
#include "app/Game.h"
#include "platform/assets/Assets.h"
#include "platform/storage/KeyValueStore.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Start {
    int code = -1;
    std::string error;
    bool checked = false;
    uint64_t builds = 0;  // templates built for checking
};

Start StartGame(const fs::path& content, const fs::path& data) {
    Options o;
    o.headless = true;
    o.contentDir = content.string();
    o.dataDir = data.string();
    const uint64_t before = Assets::CheckBuildsMade();
    Game game;
    Start s;
    s.code = game.Init(o, s.error);
    s.checked = game.ContentChecked();
    s.builds = Assets::CheckBuildsMade() - before;
    return s;
}

void EditJson(const fs::path& file, const std::function<void(json&)>& edit) {
    json j = json::parse(testing::ReadFile(file));
    edit(j);
    std::ofstream(file, std::ios::trunc) << j.dump(1);
}

// The first component of `type` in a template's tree.
json& ComponentOf(json& node, const std::string& type) {
    static json none;
    for (auto& c : node["components"])
        if (c.value("type", "") == type) return c;
    if (node.contains("children"))
        for (auto& child : node["children"])
            if (json& found = ComponentOf(child, type); &found != &none) return found;
    return none;
}

TEST(CheckRecordTest, AnUnchangedFolderIsNotCheckBuiltAgain) {
    // The shipped folder, old enough for its stamp to be trusted, and a fresh copy, which is
    // recognised by its bytes instead.
    testing::TempDir dir;
    const fs::path copy = dir.Path() / "content";
    fs::copy(testing::ContentDir(), copy, fs::copy_options::recursive);
    for (const fs::path& content : {fs::path(testing::ContentDir()), copy}) {
        SCOPED_TRACE(content.string());
        const fs::path data = dir.Path() / ("data-" + content.parent_path().filename().string());
        const Start first = StartGame(content, data);
        ASSERT_EQ(first.code, kExitOk) << first.error;
        EXPECT_TRUE(first.checked);
        EXPECT_GT(first.builds, 50u);
        EXPECT_TRUE(fs::exists(CheckRecordFile(data)));

        for (int again = 0; again < 2; ++again) {
            const Start next = StartGame(content, data);
            ASSERT_EQ(next.code, kExitOk) << next.error;
            EXPECT_FALSE(next.checked);
            EXPECT_EQ(next.builds, 0u);
        }
    }
}

TEST(CheckRecordTest, AChangedFileIsCheckedAgainAndItsFaultReported) {
    struct Case {
        const char* name;
        const char* file;
        std::function<void(json&)> edit;
        const char* fault;  // a part of the message naming the file, the field and the reason
    } cases[] = {
        {"the configuration", "config/GameConfig.json", [](json& j) { j["Other"]["LevelsPerTheme"] = 0; },
         "field 'Other.LevelsPerTheme': must be at least 1"},
        {"a level", "levels/01-red-squares.json",
         [](json& j) { ComponentOf(j, "FloorGenerator")["Dimensions"] = json::array({0, 5}); }, "makes no tiles"},
        {"a template", "templates/HighlightEffect.json", [](json& j) { j["glowiness"] = 3; },
         "field 'glowiness': unknown field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const fs::path content = dir.Path() / "content";
        const fs::path data = dir.Path() / "data";
        fs::copy(testing::ContentDir(), content, fs::copy_options::recursive);
        ASSERT_EQ(StartGame(content, data).code, kExitOk);
        ASSERT_FALSE(StartGame(content, data).checked);

        EditJson(content / c.file, c.edit);
        const Start changed = StartGame(content, data);
        EXPECT_TRUE(changed.checked);
        EXPECT_EQ(changed.code, kExitContent);
        EXPECT_NE(changed.error.find((content / c.file).string() + ": "), std::string::npos) << changed.error;
        EXPECT_NE(changed.error.find(c.fault), std::string::npos) << changed.error;
        // The fault stays reported on every start until it is mended.
        EXPECT_EQ(StartGame(content, data).code, kExitContent);
    }
}

TEST(CheckRecordTest, AMissingDamagedOrForeignRecordMeansAFullCheck) {
    testing::TempDir dir;
    const fs::path content = testing::ContentDir();
    const fs::path data = dir.Path() / "data";
    ASSERT_EQ(StartGame(content, data).code, kExitOk);
    const std::string good = testing::ReadFile(CheckRecordFile(data));
    CheckRecord record;
    ASSERT_TRUE(ReadCheckRecord(data, record));
    EXPECT_GT(record.facts.largestWinningSet, 0);
    EXPECT_FALSE(record.pictures.empty());

    auto other = [&](const std::function<void(CheckRecord&)>& change) {
        CheckRecord r = record;
        change(r);
        ASSERT_TRUE(WriteCheckRecord(data, r));
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"missing", [&] { fs::remove(CheckRecordFile(data)); }},
        {"cut short", [&] { std::ofstream(CheckRecordFile(data), std::ios::trunc) << good.substr(0, good.size() / 2); }},
        {"one character changed",
         [&] {
             std::string bad = good;
             bad[bad.find("largestWinningSet ") + 18] ^= 1;
             std::ofstream(CheckRecordFile(data), std::ios::trunc) << bad;
         }},
        {"another program's", [&] { other([](CheckRecord& r) { r.program = "build-id 00"; }); }},
        {"other content's", [&] { other([](CheckRecord& r) { r.content = "0000000000000000", r.files = ""; }); }},
        {"a folder in its place", [&] {
             fs::remove(CheckRecordFile(data));
             fs::create_directory(CheckRecordFile(data));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        CheckRecord read;
        const bool readable = ReadCheckRecord(data, read);
        EXPECT_TRUE(!readable || read.program != record.program || read.content != record.content);
        const Start s = StartGame(content, data);
        ASSERT_EQ(s.code, kExitOk) << s.error;
        EXPECT_TRUE(s.checked);
        EXPECT_GT(s.builds, 0u);
        std::error_code ec;
        fs::remove_all(CheckRecordFile(data), ec);
    }
}

// The binary, played from a start that checks and from one that trusts its record: the same log and
// the same store, for a few seeds, a fresh player and a returning one.
TEST(CheckRecordTest, AGameFromATrustedStartPlaysAsOneFromAFullCheck) {
    testing::TempDir dir;
    const fs::path source = dir.Path() / "source";
    ASSERT_EQ(testing::RunGameBinary({"--headless", "--frames", "1", "--seed", "1", "--data-dir", source.string()}).code, 0);
    CheckRecord sourceRecord;
    ASSERT_TRUE(ReadCheckRecord(source, sourceRecord));
    ASSERT_FALSE(sourceRecord.files.empty()) << "the shipped folder is old enough for its stamp to be trusted";
    // A start that trusts the stamp leaves the record as it is; one that checks writes the content's
    // true checksum over this one. So the record tells afterwards which way the start went.
    CheckRecord marked = sourceRecord;
    marked.content = "feedfeedfeedfeed";
    for (const char* seed : {"2", "7"}) {
        for (bool returning : {false, true}) {
            SCOPED_TRACE(std::string("seed ") + seed + (returning ? ", returning player" : ", first start"));
            std::string logs[2], stores[2];
            for (int trusted = 0; trusted < 2; ++trusted) {
                const fs::path data = dir.Path() / (std::string(seed) + (returning ? "r" : "f") + std::to_string(trusted));
                fs::create_directories(data);
                if (returning) {
                    std::string error;
                    auto store = KeyValueStore::Open(data, &error);
                    ASSERT_TRUE(store) << error;
                    store->SetInt("HighScoreLevelIndex", 7);
                    store->SetInt("ScoreMoneyKey", 300);
                }
                if (trusted) {
                    ASSERT_TRUE(WriteCheckRecord(data, marked));
                }
                const fs::path log = data / "log.txt";
                const auto r = testing::RunGameBinary({"--headless", "--frames", "900", "--seed", seed, "--autoplay", "win",
                                                       "--data-dir", data.string(), "--log", log.string()});
                ASSERT_EQ(r.code, 0) << r.output;
                logs[trusted] = testing::ReadFile(log);
                CheckRecord after;
                ASSERT_TRUE(ReadCheckRecord(data, after));
                EXPECT_EQ(after.content == marked.content, trusted == 1);
                std::string error;
                auto store = KeyValueStore::Open(data, &error);
                ASSERT_TRUE(store) << error;
                for (const char* key : {"HighScoreLevelIndex", "ScoreMoneyKey", "PiggyBankKey", "SkinPercentKey",
                                        "GameConfigVariant", "SkinIdKey"})
                    stores[trusted] += std::string(key) + "=" + std::to_string(store->GetInt(key, -1)) + "\n";
            }
            EXPECT_NE(logs[0].find("LevelCompleted"), std::string::npos) << logs[0];
            EXPECT_EQ(logs[1], logs[0]);
            EXPECT_EQ(stores[1], stores[0]);
        }
    }
}

}  // namespace
}  // namespace tf
