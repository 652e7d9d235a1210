/*
 * Checks how log messages travel from the static Log calls to the installed sinks, and what each
 * kind of sink does with them. A test usually installs sinks, logs through Log and then inspects
 * what arrived; a few write to a sink directly to check it in isolation. With no sink installed,
 * warnings and errors fall back to stderr. The sink list is shared by the whole process, so the
 * fixture empties it around each of its tests, and the tests hold their own shared pointers to
 * read a sink after Log has let go of it.
 */
#include "platform/log/Log.h"

#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tf {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Every test starts and ends with no sink installed, so the process-wide sink list never leaks.
class LogTest : public ::testing::Test {
protected:
    void SetUp() override { Log::ClearSinks(); }
    // Runs even when a fatal assertion ends the test body early, so a failed test does not hand
    // its sinks to the next one.
    void TearDown() override { Log::ClearSinks(); }
};

// Reads in binary so that line ends are compared exactly as written. A file that cannot be opened
// yields an empty string, which then shows up as a mismatch in the caller.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test runs going on at the same time apart. Within one process the caller
// has to pick distinct names.
std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("tf_log_" + std::to_string(::getpid()) + "_" + name);
}

TEST_F(LogTest, EachLevelReachesEverySinkVerbatim) {
    auto a = std::make_shared<CaptureSink>();
    auto b = std::make_shared<CaptureSink>();
    Log::AddSink(a);
    Log::AddSink(b);
    Log::Info("GameManager - LevelStarted");
    // Braces and a percent sign would be changed or rejected if the message were ever used as a
    // format string; the padded line below catches trimming.
    Log::Warning("[Singleton] Instance 'X' already exists {braces} 100%");
    Log::Error("  padded  ");
    const std::vector<LogEntry> expected = {
        {LogLevel::Info, "GameManager - LevelStarted"},
        {LogLevel::Warning, "[Singleton] Instance 'X' already exists {braces} 100%"},
        {LogLevel::Error, "  padded  "},
    };
    // Compares whole lists, so order, level and the absence of extra entries are checked along
    // with the text.
    EXPECT_EQ(a->Entries(), expected);
    EXPECT_EQ(b->Entries(), expected);
}

TEST_F(LogTest, AddingTheSameSinkTwiceDeliversOnce) {
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    Log::AddSink(sink);
    Log::Info("once");
    EXPECT_EQ(sink->Count("once"), 1);
}

TEST_F(LogTest, RemovedAndClearedSinksReceiveNothingMore) {
    auto kept = std::make_shared<CaptureSink>();
    auto removed = std::make_shared<CaptureSink>();
    Log::AddSink(kept);
    Log::AddSink(removed);
    Log::Info("both");
    // Each message marks one stage: the first is for both sinks, the second for the kept one only,
    // the third for neither.
    Log::RemoveSink(removed);
    Log::Info("after remove");
    Log::ClearSinks();
    Log::Info("after clear");

    EXPECT_TRUE(kept->Contains("both"));
    EXPECT_TRUE(kept->Contains("after remove"));
    EXPECT_FALSE(kept->Contains("after clear"));
    EXPECT_TRUE(removed->Contains("both"));
    EXPECT_FALSE(removed->Contains("after remove"));
}

// A sink that logs from inside Write, or removes itself, must neither deadlock nor break the walk.
class ReentrantSink : public LogSink {
public:
    // A sink holding itself is a reference cycle, so whoever sets this must reset it or the object
    // is never freed.
    std::shared_ptr<ReentrantSink> self;
    int writes = 0;
    void Write(LogLevel level, std::string_view message) override {
        ++writes;
        if (message == "remove me") Log::RemoveSink(self);
        // This enters Write again before the outer call has returned. The nested text matches
        // neither condition, so the recursion ends after one level.
        if (message == "echo") Log::Info("echoed");
    }
};

TEST_F(LogTest, SinkMayLogOrRemoveItselfWhileWriting) {
    auto reentrant = std::make_shared<ReentrantSink>();
    reentrant->self = reentrant;
    auto capture = std::make_shared<CaptureSink>();
    // The order matters: the reentrant sink has to come first so that its removal happens while
    // the capture sink is still waiting for the same line.
    Log::AddSink(reentrant);
    Log::AddSink(capture);

    Log::Info("echo");
    EXPECT_TRUE(capture->Contains("echoed"));
    Log::Info("remove me");
    EXPECT_TRUE(capture->Contains("remove me")) << "the sink after the removed one still gets the line";
    // Three by now: "echo", the nested "echoed" and "remove me". It must stay at that once the
    // sink is gone.
    const int writes = reentrant->writes;
    Log::Info("later");
    EXPECT_EQ(reentrant->writes, writes);
    // Breaks the cycle so that the sink can be destroyed.
    reentrant->self.reset();
}

TEST_F(LogTest, CaptureQueriesDistinguishExactFromContainingAndLevels) {
    // Filled by hand and not installed, so only its queries are under test.
    CaptureSink sink;
    sink.Write(LogLevel::Info, "Shop - Price: 10");
    sink.Write(LogLevel::Info, "Shop - Price: 10");
    sink.Write(LogLevel::Warning, "Shop - Price: 100");

    // Count compares the whole message, so the entry ending in 100 is left out and a mere
    // beginning finds nothing.
    EXPECT_EQ(sink.Count("Shop - Price: 10"), 2);
    EXPECT_EQ(sink.Count("Shop - Price"), 0);
    // Here a part is enough: "Price: 10" is also the start of "Price: 100", which makes three.
    EXPECT_EQ(sink.CountContaining("Shop - Price: 10"), 3);
    EXPECT_EQ(sink.CountContaining(LogLevel::Warning, "Price"), 1);
    EXPECT_TRUE(sink.Contains("Price: 100"));
    EXPECT_FALSE(sink.Contains(LogLevel::Error, "Price"));
    EXPECT_FALSE(sink.Contains("Money left"));

    sink.Clear();
    EXPECT_TRUE(sink.Entries().empty());
    EXPECT_FALSE(sink.Contains("Shop"));
}

TEST_F(LogTest, ConcurrentWritersLoseNoEntry) {
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    constexpr int kThreads = 4;
    constexpr int kLines = 2000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i) Log::Info("thread " + std::to_string(t));
        });
    // The totals may be read only after every writer has finished.
    for (auto& th : threads) th.join();
    EXPECT_EQ(sink->Entries().size(), static_cast<size_t>(kThreads * kLines));
    // The total of 8000 alone would miss a garbled or misattributed line; the exact count of 2000
    // for each thread does not.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(sink->Count("thread " + std::to_string(t)), kLines);
}

TEST_F(LogTest, FileSinkWritesOneTaggedLinePerEntryAndFlushesEachLine) {
    const auto path = TempPath("file.log");
    {
        // The inner scope closes this stream, so the old text is on disk before the sink opens the
        // file. The comparisons below take in the whole file and fail if the sink appends instead
        // of starting afresh.
        std::ofstream old(path);
        old << "stale content of an earlier run\n";
    }
    auto sink = std::make_shared<FileSink>(path);
    ASSERT_TRUE(sink->IsOpen()) << sink->Error();
    EXPECT_TRUE(sink->Error().empty());
    Log::AddSink(sink);

    Log::Info("GameManager - LevelStarted");
    // Read while the sink is still open: only a flushed line is visible to another reader.
    EXPECT_EQ(ReadFile(path), "[info] GameManager - LevelStarted\n");
    Log::Warning("careful");
    Log::Error("broken");
    EXPECT_EQ(ReadFile(path), "[info] GameManager - LevelStarted\n[warning] careful\n[error] broken\n");

    Log::ClearSinks();
    // Log gave up its reference just before, so this drops the last one and the file is closed
    // before it is removed.
    sink.reset();
    std::filesystem::remove(path);
}

TEST_F(LogTest, FileSinkThatCannotOpenNamesThePathAndIgnoresWrites) {
    // The directory is not created anywhere, so opening the file fails, and the sink is expected
    // not to create it.
    const auto path = TempPath("missing-dir") / "game.log";
    FileSink sink(path);
    EXPECT_FALSE(sink.IsOpen());
    EXPECT_THAT(sink.Error(), HasSubstr(path.string()));
    EXPECT_THAT(sink.Error(), HasSubstr("No such file or directory"));
    sink.Write(LogLevel::Error, "dropped");  // must not crash
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LogTest, StderrSinkMutesOnlyInfoWhenAsked) {
    struct Case {
        bool showInfo;
        bool infoShown;
    };
    // Only the info line depends on the flag; warnings and errors are expected in both rounds.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        StderrSink sink(c.showInfo);
        ::testing::internal::CaptureStderr();
        sink.Write(LogLevel::Info, "plain line");
        sink.Write(LogLevel::Warning, "warning line");
        sink.Write(LogLevel::Error, "error line");
        // Ends the capture as well as returning the text. GoogleTest allows one stderr capture at
        // a time, so each round has to finish its own.
        const std::string out = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out.find("plain line") != std::string::npos, c.infoShown) << "showInfo=" << c.showInfo;
        EXPECT_THAT(out, HasSubstr("[warning] warning line\n"));
        EXPECT_THAT(out, HasSubstr("[error] error line\n"));
    }
}

TEST_F(LogTest, StderrSinkInfoCanBeUnmutedLater) {
    StderrSink sink(false);
    // The flag is not fixed at construction; it applies to lines written from here on.
    sink.SetShowInfo(true);
    EXPECT_TRUE(sink.ShowsInfo());
    ::testing::internal::CaptureStderr();
    sink.Write(LogLevel::Info, "now visible");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[info] now visible\n");
}

TEST_F(LogTest, WithoutSinksWarningsAndErrorsStillReachStderr) {
    ::testing::internal::CaptureStderr();
    // The fixture has cleared the sinks, so this line has nowhere to go and is dropped, while the
    // two graver levels get through.
    Log::Info("quiet info");
    Log::Warning("loud warning");
    Log::Error("loud error");
    const std::string out = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(out, Not(HasSubstr("quiet info")));
    EXPECT_THAT(out, HasSubstr("loud warning"));
    EXPECT_THAT(out, HasSubstr("loud error"));
}

TEST_F(LogTest, InstalledSinkReplacesTheStderrFallback) {
    auto sink = std::make_shared<CaptureSink>();
    Log::AddSink(sink);
    ::testing::internal::CaptureStderr();
    // An error is the strictest choice here, since it would reach stderr if no sink were
    // installed.
    Log::Error("only captured");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(sink->Contains(LogLevel::Error, "only captured"));
}

// Needs no fixture because no sink is touched. The same words stand in the bracketed tags that the
// file and stderr tests expect, such as [warning].
TEST(LogLevelNameTest, NamesEveryLevel) {
    EXPECT_EQ(LogLevelName(LogLevel::Info), "info");
    EXPECT_EQ(LogLevelName(LogLevel::Warning), "warning");
    EXPECT_EQ(LogLevelName(LogLevel::Error), "error");
}

}  // namespace
}  // namespace tf
