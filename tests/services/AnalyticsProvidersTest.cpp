// The local analytics providers and their shared file: each service's own event shape, appends that
// survive a kill -9, a torn tail skipped, rotation past a size.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "platform/log/Log.h"
#include "platform/sdk/AnalyticsServices.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(AnalyticsProvidersTest, EachServiceWritesItsOwnShape) {
    TempDir dir;
    auto log = std::make_shared<AnalyticsLog>(dir.Path() / "analytics.jsonl");
    AnalyticsServices s = MakeLocalAnalyticsServices(log);

    s.gameAnalytics->AddProgressionEvent(GAProgressionStatus::Complete, {"Level - 6", "GameConfiVer - 1"}, 40);
    s.gameAnalytics->AddResourceEvent(GAResourceFlowType::Sink, "Coins", 100, "ItemA", "11");
    EXPECT_FALSE(s.facebook->LogAppEvent("LevelStart", std::nullopt, {{"CurrentLevelIndex", 1}}))
        << "an uninitialised SDK refuses events";
    bool completed = false;
    s.facebook->Init([&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_TRUE(s.facebook->LogAppEvent("AddItem", 2.5f, {{"ItemType", "Item"}, {"GetType", "Chest"}}));
    s.appMetrica->ReportEvent("level_start", R"({"level_count":5,"level_random":true})");
    s.appMetrica->ReportEvent("odd", "not json");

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
    ASSERT_TRUE(log.Append({"AppMetrica", "level_start", {{"level_count", 2}}, 1.5}));
    size_t skipped = 0;
    std::vector<AnalyticsLine> lines = AnalyticsLog::Read(file, &skipped);
    EXPECT_EQ(skipped, 1u);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].params["level_count"], 1);
    EXPECT_EQ(lines[1].params["level_count"], 2);
    EXPECT_DOUBLE_EQ(lines[1].time, 1.5);
}

TEST(AnalyticsLogTest, AppendsKilledMidwayLeaveEveryEarlierLineWhole) {
    TempDir dir;
    fs::path file = dir.Path() / "analytics.jsonl";
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AnalyticsLog log(file);
        std::string padding(300, 'x');
        for (int i = 0;; ++i) log.Append({"Facebook", "Tick", {{"n", i}, {"pad", padding}}, 0});
    }
    // Let it write a good number of lines, then kill it without warning.
    for (int i = 0; i < 2000; ++i) {
        std::error_code ec;
        if (fs::exists(file, ec) && fs::file_size(file, ec) > 200000) break;
        usleep(1000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    size_t skipped = 0;
    std::vector<AnalyticsLine> lines = AnalyticsLog::Read(file, &skipped);
    EXPECT_LE(skipped, 1u);
    ASSERT_GT(lines.size(), 10u);
    for (size_t i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i].params["n"], static_cast<int>(i));
}

TEST(AnalyticsLogTest, FullFileIsMovedAsideAndWritingGoesOn) {
    TempDir dir;
    fs::path file = dir.Path() / "analytics.jsonl";
    const uintmax_t limit = 1000;
    AnalyticsLog log(file, limit);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(log.Append({"AppMetrica", "e", {{"n", i}}, 0}));
    fs::path rotated = AnalyticsLog::RotatedPath(file);
    EXPECT_EQ(rotated.filename(), "analytics.1.jsonl");
    ASSERT_TRUE(fs::exists(rotated));
    EXPECT_LE(fs::file_size(file), limit);
    EXPECT_LE(fs::file_size(rotated), limit);
    // The two files hold the latest events, in order, without a gap between them.
    std::vector<AnalyticsLine> older = AnalyticsLog::Read(rotated), newer = AnalyticsLog::Read(file);
    ASSERT_FALSE(older.empty());
    ASSERT_FALSE(newer.empty());
    EXPECT_EQ(newer.back().params["n"], 39);
    EXPECT_EQ(older.back().params["n"].get<int>() + 1, newer.front().params["n"].get<int>());
    for (size_t i = 1; i < newer.size(); ++i)
        EXPECT_EQ(newer[i].params["n"].get<int>(), newer[i - 1].params["n"].get<int>() + 1);
}

TEST(AnalyticsLogTest, UnwritableFolderWarnsOnceAndPlayGoesOn) {
    auto capture = std::make_shared<CaptureSink>();
    Log::AddSink(capture);
    AnalyticsLog log("/nonexistent-folder/analytics.jsonl");
    EXPECT_FALSE(log.Append({"AppMetrica", "e", AnalyticsParams::object(), 0}));
    EXPECT_FALSE(log.Append({"AppMetrica", "e", AnalyticsParams::object(), 0}));
    Log::RemoveSink(capture);
    EXPECT_EQ(capture->CountContaining(LogLevel::Warning, "Analytics - cannot write"), 1);
}

TEST(AnalyticsLogTest, MissingFileReadsAsEmpty) {
    TempDir dir;
    std::string error;
    EXPECT_TRUE(AnalyticsLog::Read(dir.Path() / "none.jsonl", nullptr, &error).empty());
    EXPECT_TRUE(error.empty());
}

}  // namespace
}  // namespace tf
