// Loading content a full check has passed: the stamp that says a folder is unchanged, and the lazy
// load it allows (documents parsed when first used, sounds decoded when first asked for), which
// must give the same assets as a full load and refuse files that no longer match the stamp.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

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
