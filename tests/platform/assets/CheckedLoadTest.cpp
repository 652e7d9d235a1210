// Loading content a full check has passed: the stamp that says a folder is unchanged, and the lazy
// load it allows (documents parsed when first used, sounds decoded when first asked for), which
// must give the same assets as a full load and refuse files that no longer match the stamp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/ContentStamp.h"
#include "platform/audio/Sound.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

TEST(ContentStampTest, AnyFileAddedRemovedOrRewrittenChangesTheKey) {
    testing::TempDir dir;
    WriteText(dir.Path() / "a.json", "{\"n\": 1}");
    WriteText(dir.Path() / "levels" / "b.json", "[1, 2]");
    const ContentStamp first = ContentStamp::Take(dir.Path());
    ASSERT_TRUE(first.Ok());
    EXPECT_EQ(ContentStamp::Take(dir.Path()).Key(), first.Key()) << "nothing changed";
    EXPECT_EQ(first.Files().size(), 2u);
    // Just written: a rewrite of the same size within the same clock tick could keep every field
    // the stamp reads, so the stamp says it cannot vouch for these files by itself.
    EXPECT_TRUE(first.Recent());

    struct Change {
        const char* name;
        void (*apply)(const fs::path&);
    } changes[] = {
        {"rewritten", [](const fs::path& d) { WriteText(d / "a.json", "{\"n\": 20}"); }},
        {"a file added", [](const fs::path& d) { WriteText(d / "levels" / "c.json", "{}"); }},
        {"a file removed", [](const fs::path& d) { fs::remove(d / "levels" / "c.json"); }},
        {"a file renamed", [](const fs::path& d) { fs::rename(d / "a.json", d / "z.json"); }},
        {"a link put in", [](const fs::path& d) { fs::create_symlink(d / "z.json", d / "link.json"); }},
    };
    std::string previous = first.Key();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(dir.Path());
        const std::string now = ContentStamp::Take(dir.Path()).Key();
        EXPECT_NE(now, previous);
        previous = now;
    }
}

TEST(ContentStampTest, TheShippedContentIsOldEnoughToBeTrustedByItsStamp) {
    const ContentStamp stamp = ContentStamp::Take(fs::path(TILEFALL_CONTENT_DIR));
    ASSERT_TRUE(stamp.Ok());
    EXPECT_FALSE(stamp.Recent());
    EXPECT_FALSE(ProgramIdentity().empty());
    EXPECT_EQ(ProgramIdentity(), ProgramIdentity());
}

TEST(CheckedLoadTest, GivesWhatAFullLoadGivesParsingAndDecodingOnFirstUse) {
    const fs::path content = fs::path(TILEFALL_CONTENT_DIR);
    Assets full;
    LoadErrors fullErrors;
    ASSERT_TRUE(full.Load(content, fullErrors)) << fullErrors.Joined();

    const ContentStamp stamp = ContentStamp::Take(content);
    Assets lazy;
    LoadErrors lazyErrors;
    ASSERT_TRUE(lazy.LoadChecked(content, stamp, lazyErrors, full.PictureSizes())) << lazyErrors.Joined();
    EXPECT_TRUE(lazy.ReadAsStamped());

    const Template* level = lazy.FindTemplate("01-red-squares");
    ASSERT_NE(level, nullptr);
    EXPECT_FALSE(level->Parsed());
    EXPECT_EQ(level->Root(), full.FindTemplate("01-red-squares")->Root());
    EXPECT_TRUE(level->Parsed());

    const auto sound = lazy.FindSound("coin");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->samples, full.FindSound("coin")->samples);
    EXPECT_EQ(lazy.FindSound("coin"), sound) << "decoded once";
    EXPECT_EQ(lazy.FindSound("no-such-sound"), nullptr);

    ASSERT_EQ(lazy.PictureSizes().size(), full.PictureSizes().size());
    for (const auto& p : full.PictureSizes()) {
        const Sprite* s = lazy.FindSprite(p.name);
        ASSERT_NE(s, nullptr) << p.name;
        EXPECT_EQ(s->width, p.width);
        EXPECT_EQ(s->height, p.height);
    }
}

// The checked load takes its file list from the stamp instead of listing the folders again: it
// must find exactly what the listings of a full load find.
TEST(CheckedLoadTest, FindsTheSameFilesAsAFullLoadInNestedFolders) {
    testing::TempDir dir;
    const fs::path content = dir.Path() / "content";
    const fs::path picture = fs::path(TILEFALL_CONTENT_DIR) / "sprites" / "chest-coin.png";
    WriteText(content / "materials.json", R"({"Red": {"color": "#FF0000"}})");
    WriteText(content / "templates" / "Plain.json", R"({"name": "plain"})");
    WriteText(content / "templates" / "deeper" / "Nested.json", R"({"name": "nested"})");
    WriteText(content / "templates" / ".json", R"({"name": "all stem"})");
    WriteText(content / "templates" / "Notes.json.txt", "not a template");
    fs::create_directories(content / "templates" / "Folder.json");
    WriteText(content / "levels" / "01-first.json", R"({"name": "first"})");
    WriteText(content / "levels-old" / "02-gone.json", R"({"name": "not a level folder"})");
    WriteText(content / "themes" / "materials.json", R"({"Sand": {"color": "#EEDD99"}})");
    WriteText(content / "themes" / "ThemeSand.json", R"({"name": "sand"})");
    fs::create_directories(content / "sprites" / "more");
    fs::copy_file(picture, content / "sprites" / "coin.png");
    fs::copy_file(picture, content / "sprites" / "more" / "below.png");
    WriteText(content / "sprites" / "readme.txt", "not a picture");

    Assets full;
    LoadErrors fullErrors;
    ASSERT_TRUE(full.Load(content, fullErrors)) << fullErrors.Joined();
    const ContentStamp stamp = ContentStamp::Take(content);
    ASSERT_TRUE(stamp.Ok());
    Assets checked;
    LoadErrors checkedErrors;
    ASSERT_TRUE(checked.LoadChecked(content, stamp, checkedErrors, full.PictureSizes())) << checkedErrors.Joined();

    for (const char* name : {"Plain", "Nested", ".json", "01-first", "ThemeSand", "02-gone", "Notes.json", "Folder",
                             "materials", "deeper"}) {
        SCOPED_TRACE(name);
        const Template* want = full.FindTemplate(name);
        const Template* got = checked.FindTemplate(name);
        ASSERT_EQ(got != nullptr, want != nullptr);
        if (want) {
            EXPECT_EQ(got->file, want->file);
            EXPECT_EQ(got->Root(), want->Root());
        }
    }
    EXPECT_NE(checked.FindTemplate("Nested"), nullptr) << "templates of a subfolder";
    EXPECT_EQ(checked.FindTemplate("materials"), nullptr) << "the themes' colours are no template";
    const auto names = [](const Assets& a) {
        std::vector<std::string> out;
        for (const auto& p : a.PictureSizes()) out.push_back(p.name);
        return out;
    };
    EXPECT_EQ(names(full), std::vector<std::string>{"coin"}) << "pictures of sprites/ itself";
    EXPECT_EQ(names(checked), names(full));
    EXPECT_EQ(checked.FindSprite("coin")->path, full.FindSprite("coin")->path);
}

// Links are not followed by the stamp, so content that has them is never taken as checked: a file
// behind a link, or a whole folder that is one, must not be quietly left out either.
TEST(CheckedLoadTest, ContentWithLinkedFilesOrFoldersIsNotTakenAsChecked) {
    struct Case {
        const char* name;
        void (*link)(const fs::path& content);
        const char* found;
    } cases[] = {
        {"a linked template",
         [](const fs::path& c) { fs::create_symlink("Plain.json", c / "templates" / "Linked.json"); }, "Linked"},
        {"a linked level folder",
         [](const fs::path& c) {
             WriteText(c / "authored-levels" / "01-first.json", R"({"name": "first"})");
             fs::create_symlink("authored-levels", c / "levels");
         },
         "01-first"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir dir;
        const fs::path content = dir.Path() / "content";
        WriteText(content / "materials.json", R"({"Red": {"color": "#FF0000"}})");
        WriteText(content / "templates" / "Plain.json", R"({"name": "plain"})");
        c.link(content);
        Assets full;
        LoadErrors fullErrors;
        ASSERT_TRUE(full.Load(content, fullErrors)) << fullErrors.Joined();
        ASSERT_NE(full.FindTemplate(c.found), nullptr);
        Assets checked;
        LoadErrors checkedErrors;
        EXPECT_FALSE(checked.LoadChecked(content, ContentStamp::Take(content), checkedErrors));
        EXPECT_FALSE(checked.ReadAsStamped());
    }
}

TEST(CheckedLoadTest, AFileThatNoLongerMatchesTheStampIsRefused) {
    testing::TempDir dir;
    const fs::path content = dir.Path() / "content";
    WriteText(content / "materials.json", R"({"Red": {"color": "#FF0000"}})");
    WriteText(content / "templates" / "Thing.json", R"({"name": "thing"})");
    const ContentStamp stamp = ContentStamp::Take(content);
    {
        Assets assets;
        LoadErrors errors;
        EXPECT_TRUE(assets.LoadChecked(content, stamp, errors)) << errors.Joined();
    }
    // Rewritten after the stamp (as a designer saving during a start would): the load says so.
    WriteText(content / "templates" / "Thing.json", R"({"name": "other"})");
    Assets assets;
    LoadErrors errors;
    EXPECT_FALSE(assets.LoadChecked(content, stamp, errors));
    EXPECT_FALSE(assets.ReadAsStamped());
}

}  // namespace
}  // namespace tf
