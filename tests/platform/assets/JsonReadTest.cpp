// Reading content JSON: the nesting bound is found by a scan of the text before parsing, and a file
// is read up to one byte past the size bound whether or not the file system knows its size.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/assets/Assets.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;

std::string Nested(int levels, const std::string& inside) {
    return std::string(levels, '[') + inside + std::string(levels, ']');
}

TEST(JsonReadTest, NestingIsCountedOnValuesOutsideStrings) {
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"a value inside the most lists allowed", Nested(Assets::kMaxJsonDepth, "1"), true},
        {"a value one list deeper", Nested(Assets::kMaxJsonDepth + 1, "1"), false},
        {"empty lists one deeper, holding nothing", Nested(Assets::kMaxJsonDepth + 1, ""), true},
        {"objects count as lists do", "{\"a\":" + Nested(Assets::kMaxJsonDepth, "{\"b\":1}") + "}", false},
        {"brackets inside a text", "{\"a\": \"" + std::string(200, '[') + "\"}", true},
        {"an escaped quote does not end the text", "{\"a\": \"\\\"" + std::string(200, '{') + "\"}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadErrors errors;
        nlohmann::json j;
        EXPECT_EQ(Assets::ParseJsonText(c.text, "case.json", j, errors), c.accepted) << errors.Joined();
        EXPECT_EQ(errors.Joined().find("levels deep") != std::string::npos, !c.accepted) << errors.Joined();
    }
}

TEST(JsonReadTest, FilesAreReadWholeUpToTheBoundSizeKnownOrNot) {
    testing::TempDir dir;
    Assets assets;
    // A list of numbers a little over `bytes` long.
    auto listOf = [](size_t bytes) {
        std::string text = "[0";
        while (text.size() < bytes) text += ",1234567";
        return text + "]";
    };
    const fs::path big = dir.Path() / "big.json";
    std::ofstream(big) << listOf(300 * 1024);
    const fs::path huge = dir.Path() / "huge.json";
    std::ofstream(huge) << std::string(Assets::kMaxFileBytes + 1, ' ');
    LoadErrors errors;
    nlohmann::json j;
    ASSERT_TRUE(assets.ReadJson(big, j, errors)) << errors.Joined();
    EXPECT_GT(j.size(), 30000u);
    EXPECT_FALSE(assets.ReadJson(huge, j, errors));
    EXPECT_NE(errors.Joined().find("larger than 4 MB"), std::string::npos) << errors.Joined();

    // A pipe has no size on disk: it is read in blocks until its end.
    const fs::path pipe = dir.Path() / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string streamed = listOf(300 * 1024);
    std::thread writer([&] { std::ofstream(pipe) << streamed; });
    LoadErrors fromPipe;
    nlohmann::json p;
    const bool read = assets.ReadJson(pipe, p, fromPipe);
    writer.join();
    ASSERT_TRUE(read) << fromPipe.Joined();
    EXPECT_EQ(p.size(), nlohmann::json::parse(streamed).size());
}

}  // namespace
}  // namespace tf
