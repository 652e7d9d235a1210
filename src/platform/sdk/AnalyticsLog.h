// The local analytics stand-ins' shared record: one JSON object a line (`service`, `event`, `params`,
// `time`) appended to <data-dir>/analytics.jsonl. Each line goes out in a single append, so a kill -9
// can at worst leave a torn last line, which the reader skips; past a size the file is moved aside to
// analytics.1.jsonl so a long-lived install never fills the disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tf {

// Parameters as an analytics service receives them, keys in the order they were added.
using AnalyticsParams = nlohmann::ordered_json;

// Sets one parameter of a map kept from event to event. The key is found without building a string
// and a text value reuses the room of the one before, so once a map holds its keys an event costs
// no allocation. A key not there yet is added at the end, as `params[key] = value` would add it;
// adding may move the entries, which copies their values (the keys are const) and drops the room of
// their texts, so a kept map gets all its keys before its texts are given room.
void SetParam(AnalyticsParams& params, std::string_view key, std::string_view text);
void SetParam(AnalyticsParams& params, std::string_view key, const char* text);
void SetParam(AnalyticsParams& params, std::string_view key, const std::string& text);
template <class T>
void SetParam(AnalyticsParams& params, std::string_view key, T value);
// The map's slot for `key`, added (as null) when missing.
AnalyticsParams& ParamSlot(AnalyticsParams& params, std::string_view key);

template <class T>
void SetParam(AnalyticsParams& params, std::string_view key, T value) {
    ParamSlot(params, key) = value;  // numbers and booleans: no allocation
}

// JSON text written into one kept buffer, byte for byte as nlohmann's compact dump writes it (the
// same serializer, number format and escaping), without the new string and adapter every dump
// makes. Not copyable: the serializer writes through a reference to the buffer.
class AnalyticsJsonWriter {
public:
    explicit AnalyticsJsonWriter(size_t reserveBytes = 1024);
    AnalyticsJsonWriter(const AnalyticsJsonWriter&) = delete;
    AnalyticsJsonWriter& operator=(const AnalyticsJsonWriter&) = delete;

    void Clear() { text.clear(); }
    void Raw(std::string_view json) { text.append(json); }
    void Value(const AnalyticsParams& value);
    void String(std::string_view value);
    void Number(double value);
    const std::string& Text() const { return text; }

private:
    std::string text;
    AnalyticsParams scratchText = std::string();
    AnalyticsParams scratchNumber = 0.0;
    nlohmann::detail::serializer<AnalyticsParams> serializer;
};

// Whether `json` is a flat object (text, integer, boolean and null values, distinct keys, plain
// printable ASCII texts) written exactly as a parse and compact dump would write it again, so it can
// be copied into a line as it is. False says only that the text needs the full parse.
bool IsCompactFlatObject(std::string_view json);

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
    // A line is formatted into a buffer the log keeps, so appending allocates nothing once the
    // buffer has grown to the longest line.
    bool Append(const AnalyticsLine& line);
    bool Append(std::string_view service, std::string_view event, const AnalyticsParams& params, double time);
    // `paramsJson`: an object already in the file's form (see IsCompactFlatObject), copied as it is.
    bool AppendFormatted(std::string_view service, std::string_view event, std::string_view paramsJson, double time);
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
    void BeginLine(std::string_view service, std::string_view event);
    bool EndLine(double time);
    void Fail(const std::string& why);

    std::filesystem::path file;
    uintmax_t rotateBytes;
    int fd = -1;
    uintmax_t size = 0;
    bool failed = false;  // the warning has been given
    AnalyticsJsonWriter line;
};

// The scene's game time, or 0 when no scene runs.
double AnalyticsGameTime();

}  // namespace tf
