// The local analytics stand-ins' shared record: one JSON object a line (`service`, `event`, `params`,
// `time`) appended to <data-dir>/analytics.jsonl. Each line goes out in a single append, so a kill -9
// can at worst leave a torn last line, which the reader skips; past a size the file is moved aside to
// analytics.1.jsonl so a long-lived install never fills the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tf {

// Parameters as an analytics service receives them, keys in the order they were added.
using AnalyticsParams = nlohmann::ordered_json;

struct AnalyticsLine {
    std::string service;
    std::string event;
    AnalyticsParams params = AnalyticsParams::object();
    double time = 0;  // game time of the report, seconds
};

class AnalyticsLog {
public:
    static constexpr uintmax_t kDefaultRotateBytes = 8u << 20;
    static constexpr const char* kFileName = "analytics.jsonl";

    explicit AnalyticsLog(std::filesystem::path file, uintmax_t rotateBytes = kDefaultRotateBytes);
    ~AnalyticsLog();
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    // False when the line could not be written (the cause is logged once); play goes on regardless.
    bool Append(const AnalyticsLine& line);
    const std::filesystem::path& FilePath() const { return file; }

    // Where a full file is moved: analytics.jsonl -> analytics.1.jsonl (the previous one is replaced).
    static std::filesystem::path RotatedPath(const std::filesystem::path& file);
    // Every whole line of a file, oldest first; lines that do not parse (a torn tail) are skipped and
    // counted in *skipped. A missing file reads as empty; *error says why a file could not be opened.
    static std::vector<AnalyticsLine> Read(const std::filesystem::path& file, size_t* skipped = nullptr,
                                           std::string* error = nullptr);
    // The log in the folder of the progress store the game attached, or none without a store (tests
    // and tools, whose events then go nowhere).
    static std::shared_ptr<AnalyticsLog> ForAttachedStore();

private:
    bool OpenFile();
    void CloseFile();
    void Fail(const std::string& why);

    std::filesystem::path file;
    uintmax_t rotateBytes;
    int fd = -1;
    uintmax_t size = 0;
    bool failed = false;  // the warning has been given
};

// The scene's game time, or 0 when no scene runs.
double AnalyticsGameTime();

}  // namespace tf
