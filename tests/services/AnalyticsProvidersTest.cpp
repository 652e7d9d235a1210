// The local analytics providers and their shared file: each service's own event shape, appends that
// survive a kill -9, a torn tail skipped, rotation past a size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/log/Log.h"
#include "platform/sdk/AnalyticsServices.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Six events are offered and five lines expected: the Facebook one sent before Init is refused and
// must leave no trace in the file. Init itself writes nothing either.
TEST(AnalyticsProvidersTest, EachServiceWritesItsOwnShape) {
    TempDir dir;
    auto log = std::make_shared<AnalyticsLog>(dir.Path() / "analytics.jsonl");
    AnalyticsServices s = MakeLocalAnalyticsServices(log);

    s.gameAnalytics->AddProgressionEvent(GAProgressionStatus::Complete, {"Level - 6", "GameConfiVer - 1"}, 40);
    s.gameAnalytics->AddResourceEvent(GAResourceFlowType::Sink, "Coins", 100, "ItemA", "11");
    EXPECT_FALSE(s.facebook->LogAppEvent("LevelStart", std::nullopt, {{"CurrentLevelIndex", 1}}))
        << "an uninitialised SDK refuses events";
    bool completed = false;
    // The local SDK completes inside the call, so completed can be checked straight away with no
    // waiting.
    s.facebook->Init([&] { completed = true; });
    EXPECT_TRUE(completed);
    // The optional value is written as one more parameter, value_to_sum, after the caller's own
    // keys.
    EXPECT_TRUE(s.facebook->LogAppEvent("AddItem", 2.5f, {{"ItemType", "Item"}, {"GetType", "Chest"}}));
    s.appMetrica->ReportEvent("level_start", R"({"level_count":5,"level_random":true})");
    // A text that does not parse is not lost: it is kept whole under the key "raw", so the line
    // stays valid JSON.
    s.appMetrica->ReportEvent("odd", "not json");

    // Starts at a wrong value on purpose, so that the 0 below proves Read set it.
    size_t skipped = 9;
    std::vector<AnalyticsLine> lines = AnalyticsLog::Read(log->FilePath(), &skipped);
    EXPECT_EQ(skipped, 0u);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0].service, "GameAnalytics");
    EXPECT_EQ(lines[0].event, "progression");
    EXPECT_EQ(lines[0].params["event_id"], "Complete:Level - 6:GameConfiVer - 1");
    EXPECT_EQ(lines[0].params["score"], 40);
    EXPECT_EQ(lines[1].params["event_id"], "Sink:Coins:ItemA:11");
    EXPECT_EQ(lines[1].params["amount"], 100);
    EXPECT_EQ(lines[2].service, "Facebook");
    EXPECT_EQ(lines[2].event, "AddItem");
    EXPECT_EQ(lines[2].params.dump(), R"({"ItemType":"Item","GetType":"Chest","value_to_sum":2.5})");
    EXPECT_EQ(lines[3].service, "AppMetrica");
    EXPECT_EQ(lines[3].params.dump(), R"({"level_count":5,"level_random":true})");
    EXPECT_EQ(lines[4].params["raw"], "not json");
}

// A null log is a supported setup: the calls must run without it, and an initialised Facebook
// still accepts events. Init must also cope with an empty callback.
TEST(AnalyticsProvidersTest, ProvidersWithoutAFileWriteNothingAndStillAnswer) {
    AnalyticsServices s = MakeLocalAnalyticsServices(nullptr);
    s.facebook->Init(nullptr);
    EXPECT_TRUE(s.facebook->LogAppEvent("LevelStart", std::nullopt, AnalyticsParams::object()));
    s.gameAnalytics->AddProgressionEvent(GAProgressionStatus::Start, {"Level - 1"}, 0);
    s.appMetrica->ReportEvent("level_start", "{}");
}

TEST(AnalyticsLogTest, TornLastLineIsSkippedAndTheNextEventStartsOnItsOwnLine) {
    TempDir dir;
    fs::path file = dir.Path() / "analytics.jsonl";
    {
        std::ofstream out(file, std::ios::binary);
        out << R"({"service":"AppMetrica","event":"level_start","params":{"level_count":1},"time":0})" << "\n"
            << R"({"service":"AppMetrica","event":"level_fin)";  // the run died here
    }
    AnalyticsLog log(file);
    // The file ends without a newline, so the append has to supply one first. Otherwise the new
    // event would be glued to the torn text and both would be unreadable.
    ASSERT_TRUE(log.Append({"AppMetrica", "level_start", {{"level_count", 2}}, 1.5}));
    size_t skipped = 0;
    std::vector<AnalyticsLine> lines = AnalyticsLog::Read(file, &skipped);
    // The torn text counts as one skipped line, and the good lines on either side of it survive.
    EXPECT_EQ(skipped, 1u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].params["level_count"], 1);
    EXPECT_EQ(lines[1].params["level_count"], 2);
    EXPECT_DOUBLE_EQ(lines[1].time, 1.5);
}

// Each line carries its number, so reading back shows whether any was lost, repeated or reordered.
// The file must not rotate during the run, since the numbers are expected to start at 0.
TEST(AnalyticsLogTest, AppendsKilledMidwayLeaveEveryEarlierLineWhole) {
    TempDir dir;
    fs::path file = dir.Path() / "analytics.jsonl";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child loops until it is killed, so it never returns into the test framework and cannot
    // run the remaining tests a second time.
    if (child == 0) {
        AnalyticsLog log(file);
        // Padding brings a line to nearly 400 bytes, so the 200000 bytes waited for below come to
        // some 500 lines.
        std::string padding(300, 'x');
        for (int i = 0;; ++i) log.Append({"Facebook", "Tick", {{"n", i}, {"pad", padding}}, 0});
    }
    // Let it write a good number of lines, then kill it without warning.
    for (int i = 0; i < 2000; ++i) {
        // The error_code overloads report trouble instead of throwing, as the file may not exist
        // yet when the parent first looks.
        std::error_code ec;
        if (fs::exists(file, ec) && fs::file_size(file, ec) > 200000) break;
        usleep(1000);
    }
    kill(child, SIGKILL);
    // Waiting for the child to be gone means nothing can still be written while the file is read,
    // and it leaves no zombie process.
    waitpid(child, nullptr, 0);
    size_t skipped = 0;
    std::vector<AnalyticsLine> lines = AnalyticsLog::Read(file, &skipped);
    // The kill can land inside one write at most, so a single torn line is allowed, and it may be
    // absent.
    EXPECT_LE(skipped, 1u);
    ASSERT_GT(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i].params["n"], static_cast<int>(i));
}

// A line here is about 65 bytes, so some fifteen fit under the limit and 40 events rotate the file
// twice. The second rotation replaces the first set-aside file, which is why the older file is not
// expected to start at 0.
TEST(AnalyticsLogTest, FullFileIsMovedAsideAndWritingGoesOn) {
    TempDir dir;
    fs::path file = dir.Path() / "analytics.jsonl";
    const uintmax_t limit = 1000;
    AnalyticsLog log(file, limit);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(log.Append({"AppMetrica", "e", {{"n", i}}, 0}));
    fs::path rotated = AnalyticsLog::RotatedPath(file);
    EXPECT_EQ(rotated.filename(), "analytics.1.jsonl");
    ASSERT_TRUE(fs::exists(rotated));
    // Neither file may exceed the limit, so the move has to happen before the line that would
    // cross it is written.
    EXPECT_LE(fs::file_size(file), limit);
    EXPECT_LE(fs::file_size(rotated), limit);
    // The two files hold the latest events, in order, without a gap between them.
    std::vector<AnalyticsLine> older = AnalyticsLog::Read(rotated), newer = AnalyticsLog::Read(file);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    EXPECT_EQ(newer.back().params["n"], 39);
    // The seam between the files: the last event set aside is directly followed by the first one
    // in the current file.
    EXPECT_EQ(older.back().params["n"].get<int>() + 1, newer.front().params["n"].get<int>());
    for (size_t i = 1; i < newer.size(); ++i)
        EXPECT_EQ(newer[i].params["n"].get<int>(), newer[i - 1].params["n"].get<int>() + 1);
}

// Each failed append reports false to its caller, but the warning is given once per log, so a long
// session does not flood the log with it.
TEST(AnalyticsLogTest, UnwritableFolderWarnsOnceAndPlayGoesOn) {
    auto capture = std::make_shared<CaptureSink>();
    Log::AddSink(capture);
    AnalyticsLog log("/nonexistent-folder/analytics.jsonl");
    EXPECT_FALSE(log.Append({"AppMetrica", "e", AnalyticsParams::object(), 0}));
    EXPECT_FALSE(log.Append({"AppMetrica", "e", AnalyticsParams::object(), 0}));
    Log::RemoveSink(capture);
    EXPECT_EQ(capture->CountContaining(LogLevel::Warning, "Analytics - cannot write"), 1);
}

// The line every append wrote before lines were formatted into a kept buffer: the reference form.
std::string ReferenceLine(const std::string& service, const std::string& event, const AnalyticsParams& params,
                          double time) {
    // An ordered object keeps the fields in the order they are set here; a plain nlohmann json
    // would sort them by name.
    nlohmann::ordered_json j;
    j["service"] = service;
    j["event"] = event;
    j["params"] = params;
    // Times are kept to the millisecond: 1.23456 becomes 1234.56, rounds to 1235 and is written as
    // 1.235.
    j["time"] = std::round(time * 1000.0) / 1000.0;
    // The replace handler swaps invalid UTF-8 for the replacement character; the default handler
    // would throw on such a name or parameter.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::string FileText(const fs::path& file) {
    // Binary mode keeps line ends as they are, so comparisons are byte for byte. A file that
    // cannot be opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Dumped(const AnalyticsParams& v) { return v.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

// Numbers, texts that need escaping or replacing, nesting: the kept writer gives a dump's bytes.
TEST(AnalyticsJsonWriterTest, WritesEveryValueAsTheDumpDoes) {
    // The awkward cases include an integer beyond the signed 64-bit range, a whole double that
    // must keep its ".0", a NaN that dumps as null, control characters, and UTF-8 that is invalid
    // or cut short.
    const AnalyticsParams values[] = {
        0, -17, 2147483647, static_cast<uint64_t>(18446744073709551615u), true, false, nullptr,
        0.0, 10.0, 2.5, static_cast<double>(0.1f), 1e-7, 1e21, -3.25e-5, std::nan(""),
        "", "plain", "quote \" and back\\slash", "tab\tnew\nline\x01\x1f\x7f", "caf\xc3\xa9 \xe2\x82\xac",
        "bad \xff\xfe utf-8", "cut \xe2\x82",
        AnalyticsParams::object(), AnalyticsParams::array(),
        {{"b", 1}, {"a", {{"nested", "x"}, {"list", {1, 2.5, "three"}}}}},
    };
    AnalyticsJsonWriter writer(8);  // small room: growth must not lose what was written
    for (const AnalyticsParams& v : values) {
        writer.Clear();
        writer.Value(v);
        EXPECT_EQ(writer.Text(), Dumped(v));
        if (v.is_string()) {
            writer.Clear();
            writer.String(v.get_ref<const std::string&>());
            EXPECT_EQ(writer.Text(), Dumped(v));
        }
        // Just the floating values go through Number, which takes a double: the integer -17 would
        // turn into -17.0 on the way and no longer match its dump.
        if (v.is_number_float()) {
            writer.Clear();
            writer.Number(v.get<double>());
            EXPECT_EQ(writer.Text(), Dumped(v));
        }
    }
    // The writer puts no separators of its own between calls; brackets and commas come from the
    // caller through Raw.
    writer.Clear();
    writer.Raw("[");
    writer.Number(1.5);
    writer.Raw(",");
    writer.String("x");
    writer.Raw("]");
    EXPECT_EQ(writer.Text(), R"([1.5,"x"])") << "pieces follow one another";
}

// The appends go through three entries, a whole line, separate fields and ready-made parameter
// text, and each must give the reference bytes.
TEST(AnalyticsLogTest, LinesKeepTheirFormByteForByte) {
    TempDir dir;
    fs::path file = dir.Path() / "analytics.jsonl";
    AnalyticsLog log(file);
    const AnalyticsParams params = {{"level_count", 5}, {"amount", 2.5f}, {"name", "caf\xc3\xa9 \"x\""}, {"ok", true}};
    std::string expected;
    ASSERT_TRUE(log.Append({"AppMetrica", "level_finish", params, 21.75}));
    expected += ReferenceLine("AppMetrica", "level_finish", params, 21.75);
    // The newline in the name has to be escaped; written raw it would split the event over two
    // lines and make both unreadable.
    ASSERT_TRUE(log.Append("Facebook", "Odd \"name\"\n", AnalyticsParams::object(), 1.23456));
    expected += ReferenceLine("Facebook", "Odd \"name\"\n", AnalyticsParams::object(), 1.23456);
    ASSERT_TRUE(log.AppendFormatted("AppMetrica", "skin_unlock", R"({"skin_name":"Crown","n":-3})", 0));
    expected += ReferenceLine("AppMetrica", "skin_unlock", {{"skin_name", "Crown"}, {"n", -3}}, 0);
    // A text far longer than the earlier lines, to show that the kept buffer grows without cutting
    // or altering anything.
    ASSERT_TRUE(log.Append("GameAnalytics", "resource", {{"event_id", std::string(3000, 'x')}}, 7));
    expected += ReferenceLine("GameAnalytics", "resource", {{"event_id", std::string(3000, 'x')}}, 7);
    EXPECT_EQ(FileText(file), expected);
}

// Which texts may go into a line as they are: exactly those a parse and dump give back unchanged.
TEST(AnalyticsLogTest, OnlyTextsInTheDumpsOwnFormAreCopiedAsTheyAre) {
    // compact is the expected answer of IsCompactFlatObject: true means the text may be copied
    // into a line without parsing it.
    struct Case {
        const char* text;
        bool compact;
    } cases[] = {
        {"{}", true},
        {R"({"level_count":5,"level_random":true,"level_type":"wordtask","result":"win","time":0})", true},
        {R"({"a":-12,"b":false,"c":null,"d":"","e":"with space and / slash"})", true},
        {R"({"n":123456789012345678})", true},
        {R"({"n":1234567890123456789})", false},  // past the digits always taken as they are
        {R"({ "a":1})", false},
        {R"({"a": 1})", false},
        {R"({"a":1} )", false},
        {R"({"a":1}{"b":2})", false},
        {R"({"a":1,"a":2})", false},  // the parse keeps the first place with the last value
        {R"({"a":-0})", false},
        {R"({"a":01})", false},
        {R"({"a":+1})", false},
        {R"({"a":1.0})", false},
        {R"({"a":1e3})", false},
        {R"({"a":"\u0041"})", false},
        {R"({"a":"x\ty"})", false},
        {"{\"a\":\"caf\xc3\xa9\"}", false},
        {R"({"a":[1]})", false},
        {R"({"a":{"b":1}})", false},
        {R"({"a":tru})", false},
        {R"({"a":1,})", false},
        {R"({"a")", false},
        {R"([1,2])", false},
        {"", false},
        {"{", false},
        {"not json", false},
    };
    // Just the accepted texts are checked against a parse and dump, because a wrong yes would
    // change the file. A needless no, as for the nested object, costs a parse and still gives the
    // right line.
    for (const Case& c : cases) {
        EXPECT_EQ(IsCompactFlatObject(c.text), c.compact) << c.text;
        if (c.compact) {
            // The last argument turns exceptions off, so a failed parse comes back as a discarded
            // value, which the next line checks.
            const AnalyticsParams parsed = AnalyticsParams::parse(c.text, nullptr, false);
            ASSERT_FALSE(parsed.is_discarded()) << c.text;
            EXPECT_EQ(Dumped(parsed), c.text);
        }
    }
}

// Whether a parameter text is copied or parsed, the line reads the same.
TEST(AnalyticsProvidersTest, AppMetricaLinesAreTheSameForCopiedAndParsedTexts) {
    // The first text can be copied as it is; the spaces, the repeated key and the 2.50 force the
    // others through a parse.
    TempDir dir;
    auto log = std::make_shared<AnalyticsLog>(dir.Path() / "analytics.jsonl");
    AnalyticsServices s = MakeLocalAnalyticsServices(log);
    s.appMetrica->ReportEvent("level_finish", R"({"level_count":5,"result":"win"})");
    s.appMetrica->ReportEvent("level_finish", R"({ "level_count" : 5, "result" : "win" })");
    s.appMetrica->ReportEvent("dup", R"({"a":1,"b":2,"a":3})");
    s.appMetrica->ReportEvent("float", R"({"x":2.50})");
    const std::string text = FileText(log->FilePath());
    // The two level_finish lines come out identical. The repeated "a" keeps its first place with
    // its last value, 3, and 2.50 is normalised to 2.5.
    EXPECT_EQ(text, ReferenceLine("AppMetrica", "level_finish", {{"level_count", 5}, {"result", "win"}}, 0) +
                        ReferenceLine("AppMetrica", "level_finish", {{"level_count", 5}, {"result", "win"}}, 0) +
                        ReferenceLine("AppMetrica", "dup", {{"a", 3}, {"b", 2}}, 0) +
                        ReferenceLine("AppMetrica", "float", {{"x", 2.5}}, 0));
}

// A kept map: keys stay where they were first set, values change in place, types follow the value.
TEST(AnalyticsParamsTest, SetParamOverwritesInPlaceAndAddsNewKeysAtTheEnd) {
    AnalyticsParams p;  // null: becomes an object
    SetParam(p, "count", 1);
    SetParam(p, "name", "first");
    SetParam(p, "share", 0.5f);
    SetParam(p, "flag", false);
    EXPECT_EQ(Dumped(p), R"({"count":1,"name":"first","share":0.5,"flag":false})");
    // Overwriting with a longer text, in both string forms: the value may outgrow its old room,
    // but the key keeps its place.
    SetParam(p, "name", std::string("a longer text than the first one"));
    SetParam(p, "count", 2);
    SetParam(p, "flag", true);
    SetParam(p, "later", std::string_view("x"));
    EXPECT_EQ(Dumped(p), R"({"count":2,"name":"a longer text than the first one","share":0.5,"flag":true,"later":"x"})");
    // The types swap here, number to text and text to number, and the keys still must not move.
    SetParam(p, "count", "now a text");
    SetParam(p, "name", 3);
    EXPECT_EQ(Dumped(p), R"({"count":"now a text","name":3,"share":0.5,"flag":true,"later":"x"})");
    // share was never overwritten and is still floating point, while name now holds an integer
    // rather than a text of digits.
    EXPECT_TRUE(p["share"].is_number_float());
    EXPECT_TRUE(p["name"].is_number_integer());
}

// No file yet is the normal state before the first event, so it gives no lines and no error
// message. The count of skipped lines is optional and may be null.
TEST(AnalyticsLogTest, MissingFileReadsAsEmpty) {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(AnalyticsLog::Read(dir.Path() / "none.jsonl", nullptr, &error).empty());
    EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace tf
