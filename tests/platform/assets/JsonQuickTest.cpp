// The quick JSON reader: whatever it takes it must read exactly as the library does (the same
// kinds of numbers included, which the library's own == does not tell apart), and whatever it
// declines must still reach the library, so bad JSON keeps the library's message.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/Assets.h"
#include "platform/assets/JsonQuick.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Equal values of equal kinds all the way down: 1, 1u and 1.0 are three different documents here.
::testing::AssertionResult SameDocument(const json& a, const json& b, const std::string& at = "$") {
    if (a.type() != b.type())
        return ::testing::AssertionFailure() << at << ": " << a.type_name() << " against " << b.type_name();
    if (a.is_object()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": " << a.size() << " keys against " << b.size();
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt) {
            if (it.key() != jt.key()) return ::testing::AssertionFailure() << at << ": key " << it.key() << " against " << jt.key();
            if (auto r = SameDocument(it.value(), jt.value(), at + "." + it.key()); !r) return r;
        }
        return ::testing::AssertionSuccess();
    }
    if (a.is_array()) {
        if (a.size() != b.size()) return ::testing::AssertionFailure() << at << ": " << a.size() << " entries against " << b.size();
        for (size_t i = 0; i < a.size(); ++i)
            if (auto r = SameDocument(a[i], b[i], at + "[" + std::to_string(i) + "]"); !r) return r;
        return ::testing::AssertionSuccess();
    }
    if (a.is_number_float()) {
        // Bit for bit: -0.0 and 0.0 differ, and so would two roundings of one text.
        const double x = a.get<double>(), y = b.get<double>();
        if (std::memcmp(&x, &y, sizeof x) != 0) return ::testing::AssertionFailure() << at << ": " << x << " against " << y;
        return ::testing::AssertionSuccess();
    }
    if (a != b) return ::testing::AssertionFailure() << at << ": " << a.dump() << " against " << b.dump();
    return ::testing::AssertionSuccess();
}

TEST(JsonQuickTest, EveryShippedContentFileReadsAsTheLibraryReadsIt) {
    int files = 0, taken = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(TILEFALL_CONTENT_DIR))) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        const std::string text = ReadText(entry.path());
        json quick;
        if (!ParseJsonQuickly(text, quick)) continue;
        ++taken;
        EXPECT_TRUE(SameDocument(quick, json::parse(text))) << entry.path();
    }
    ASSERT_GT(files, 50);
    // The point of the reader: the shipped content is plain enough for it, every file of it.
    EXPECT_EQ(taken, files);
}

TEST(JsonQuickTest, WhatItTakesIsTheLibrarysDocument) {
    const char* texts[] = {
        "0", "-0", "7", "-7", "123456789012345678", "-123456789012345678", "0.5", "-0.0", "1e3", "1E-3", "2.5e+2",
        "0.1", "3.141592653589793", "1.7976931348623157e308", "4.9e-324", "true", "false", "null", "\"\"",
        "\"plain\"", R"("esc \" \\ \/ \b \f \n \r \t")", R"("\u0041\u00e9\u20ac\u0000")", "[]", "{}", " [ 1 , 2 ] ",
        "\t\r\n{\"a\" : [ {\"b\": null}, [], {} ] }\n", R"({"k": 1, "k": 2})", R"({"b": 1, "a": 2})",
        R"([1, 1.0, -1, "1"])",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        json quick;
        if (ParseJsonQuickly(text, quick)) {
            EXPECT_TRUE(SameDocument(quick, json::parse(text)));
        }
    }
    // These it must take, or the content would not be read quickly at all.
    for (const char* text : {"{\"a\": [1, -2, 0.5, true, null, \"x\"]}", "[[], {}]", "-0", "1e3"}) {
        json quick;
        EXPECT_TRUE(ParseJsonQuickly(text, quick)) << text;
    }
}

TEST(JsonQuickTest, WhatItDeclinesIsLeftUntouchedForTheLibrary) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;  // for the library
    } cases[] = {
        {"a letter beyond ASCII", "\"caf\xc3\xa9\"", true},
        {"a surrogate pair", R"("\ud83d\ude00")", true},
        {"a lone surrogate", R"("\ud83d")", false},
        {"a whole number past 18 digits", "12345678901234567890", true},
        {"a number past the double range", "1e400", false},
        {"a byte order mark", "\xef\xbb\xbf{}", true},
        {"a trailing comma", "[1, 2,]", false},
        {"a comment", "{} // note", false},
        {"a leading zero", "01", false},
        {"a bare minus", "-", false},
        {"a fraction without digits", "1.", false},
        {"a control character in a text", std::string("\"a\x01b\""), false},
        {"two values", "{} {}", false},
        {"nothing", "", false},
        {"an unfinished object", "{\"a\": ", false},
        {"deep lists", std::string(60, '[') + std::string(60, ']'), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        json out = "untouched";
        EXPECT_FALSE(ParseJsonQuickly(c.text, out));
        EXPECT_EQ(out, "untouched");
        // The content reader still reads the valid ones, and gives the library's message for the rest.
        LoadErrors errors;
        json read;
        EXPECT_EQ(Assets::ParseJsonText(c.text, "case.json", read, errors), c.valid) << errors.Joined();
        if (c.valid) {
            EXPECT_TRUE(SameDocument(read, json::parse(c.text)));
        } else {
            std::string library;
            try {
                const json parsed = json::parse(c.text);
                ADD_FAILURE() << "the library read " << parsed.dump();
            } catch (const json::exception& e) {
                library = e.what();
                if (const size_t at = library.find("parse error"); at != std::string::npos) library = library.substr(at);
            }
            ASSERT_FALSE(library.empty());
            EXPECT_EQ(errors.Joined(), "case.json: is not valid JSON: " + library + "\n");
        }
    }
}

}  // namespace
}  // namespace tf
