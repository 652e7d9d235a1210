/*
 * Formats each event into one kept buffer and appends it to a JSON-lines file that is opened on
 * first use. Both ways of appending start the line, add the parameters, and finish in EndLine,
 * which adds the time, opens or rotates the file and writes. The size counter is taken from the
 * file at opening and grows with each complete line; it decides when to rotate. Read goes the
 * other way, from a file back to lines.
 */
#include "platform/sdk/AnalyticsLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"

namespace tf {

namespace fs = std::filesystem;

double AnalyticsGameTime() { return Scene::Current() ? Time::GameTime() : 0.0; }

// The scan compares keys in place, and only a missing key costs a string. A null value becomes an
// object in the fallback, while any other non-object makes it throw. The returned reference holds
// only until another key is added.
AnalyticsParams& ParamSlot(AnalyticsParams& params, std::string_view key) {
    if (params.is_object()) {
        for (auto it = params.begin(); it != params.end(); ++it)
            if (it.key() == key) return it.value();
    }
    return params[std::string(key)];
}

void SetParam(AnalyticsParams& params, std::string_view key, std::string_view text) {
    AnalyticsParams& slot = ParamSlot(params, key);
    if (slot.is_string()) slot.get_ref<std::string&>().assign(text);
    else slot = std::string(text);
}
void SetParam(AnalyticsParams& params, std::string_view key, const char* text) { SetParam(params, key, std::string_view(text)); }
void SetParam(AnalyticsParams& params, std::string_view key, const std::string& text) {
    SetParam(params, key, std::string_view(text));
}

// The text member is declared before the serializer, so it already exists when the adapter takes
// its reference.
AnalyticsJsonWriter::AnalyticsJsonWriter(size_t reserveBytes)
    : serializer(nlohmann::detail::output_adapter<char>(text), ' ', nlohmann::json::error_handler_t::replace) {
    text.reserve(reserveBytes);
    scratchText.get_ref<std::string&>().reserve(256);
}

// The arguments of json::dump(-1, ' ', false, replace), the form every line has always had.
void AnalyticsJsonWriter::Value(const AnalyticsParams& value) { serializer.dump(value, false, false, 0); }

// Going through a kept JSON string leaves quoting and escaping to the serializer, which replaces
// invalid UTF-8 instead of throwing.
void AnalyticsJsonWriter::String(std::string_view value) {
    scratchText.get_ref<std::string&>().assign(value);
    Value(scratchText);
}

void AnalyticsJsonWriter::Number(double value) {
    scratchNumber.get_ref<double&>() = value;
    Value(scratchNumber);
}

namespace {

// One compact token of a flat object, checked to be in the form a dump writes; `at` moves past it.
bool CompactText(std::string_view json, size_t& at, std::string_view* text) {
    if (at >= json.size() || json[at] != '"') return false;
    const size_t begin = ++at;
    while (at < json.size() && json[at] != '"') {
        const unsigned char c = static_cast<unsigned char>(json[at]);
        if (c < 0x20 || c > 0x7e || c == '\\') return false;  // escapes and other bytes: the full parse decides
        ++at;
    }
    if (at >= json.size()) return false;
    if (text) *text = json.substr(begin, at - begin);
    ++at;
    return true;
}

bool CompactScalar(std::string_view json, size_t& at) {
    if (at >= json.size()) return false;
    if (json[at] == '"') return CompactText(json, at, nullptr);
    for (std::string_view word : {std::string_view("true"), std::string_view("false"), std::string_view("null")}) {
        // Matching a prefix is enough: after "trueX" the caller finds neither a comma nor a brace
        // and rejects the text.
        if (json.substr(at, word.size()) == word) {
            at += word.size();
            return true;
        }
    }
    // Integers as a dump writes them: no sign but a minus, no leading zero, no "-0", few enough
    // digits to stay an integer after the parse.
    size_t digits = at;
    if (json[digits] == '-') ++digits;
    size_t end = digits;
    while (end < json.size() && json[end] >= '0' && json[end] <= '9') ++end;
    const size_t count = end - digits;
    // Eighteen digits fit a signed 64-bit integer, whose largest value has nineteen.
    if (count == 0 || count > 18) return false;
    // "007" fails on its count, and "-0" fails because digits has moved past the minus; a plain
    // "0" passes.
    if (json[digits] == '0' && (count > 1 || digits > at)) return false;
    if (end < json.size() && (json[end] == '.' || json[end] == 'e' || json[end] == 'E')) return false;
    at = end;
    return true;
}

}  // namespace

// Walks the text once without allocating, since the keys are views into it. For {"a":1,"b":"x"}
// each round takes a key, a colon and a value, then a comma goes on to the next round and a brace
// must be the last byte.
bool IsCompactFlatObject(std::string_view json) {
    constexpr size_t kMaxKeys = 32;
    std::string_view keys[kMaxKeys];
    size_t keyCount = 0;
    size_t at = 0;
    if (json.size() < 2 || json[0] != '{') return false;
    ++at;
    if (json[at] == '}') return at + 1 == json.size();
    for (;;) {
        std::string_view key;
        if (!CompactText(json, at, &key)) return false;
        // A repeated key keeps the first one's place with the last one's value after the parse.
        for (size_t i = 0; i < keyCount; ++i)
            if (keys[i] == key) return false;
        // A 33rd key is not an error; it only sends the text to the full parse.
        if (keyCount == kMaxKeys) return false;
        keys[keyCount++] = key;
        if (at >= json.size() || json[at] != ':') return false;
        ++at;
        if (!CompactScalar(json, at)) return false;
        if (at >= json.size()) return false;
        if (json[at] == '}') return at + 1 == json.size();
        if (json[at] != ',') return false;
        // A trailing comma is rejected in the next round, where a key must open with a quote.
        ++at;
    }
}

AnalyticsLog::AnalyticsLog(fs::path file, uintmax_t rotateBytes) : file(std::move(file)), rotateBytes(rotateBytes) {}

AnalyticsLog::~AnalyticsLog() { CloseFile(); }

fs::path AnalyticsLog::RotatedPath(const fs::path& file) {
    // Only the last extension is split off, so a.b.jsonl becomes a.b.1.jsonl.
    fs::path rotated = file;
    rotated.replace_extension();
    rotated += ".1";
    rotated += file.extension();
    return rotated;
}

// The flag only silences repeated warnings. Nothing tests it before writing, so later lines are
// still tried.
void AnalyticsLog::Fail(const std::string& why) {
    if (!failed) Log::Warning("Analytics - cannot write " + file.string() + ": " + why);
    failed = true;
}

void AnalyticsLog::CloseFile() {
    if (fd >= 0) ::close(fd);
    // The negative value is what makes EndLine open the file again.
    fd = -1;
}

bool AnalyticsLog::OpenFile() {
    // O_APPEND puts each write at the current end of the file, and O_CLOEXEC keeps the descriptor
    // out of programs the process starts.
    fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        Fail(std::strerror(errno));
        return false;
    }
    struct stat st {};
    size = ::fstat(fd, &st) == 0 ? static_cast<uintmax_t>(st.st_size) : 0;
    // A run killed in the middle of a line leaves it unterminated; end it here so the fragment stays
    // a line of its own (skipped on read) instead of swallowing the next event.
    if (size > 0) {
        char last = '\n';
        // The log's own descriptor is write-only, so looking at the last byte takes a second one.
        // If that byte cannot be read, the line counts as ended.
        int rd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (rd >= 0) {
            if (::pread(rd, &last, 1, static_cast<off_t>(size - 1)) != 1) last = '\n';
            ::close(rd);
        }
        if (last != '\n' && ::write(fd, "\n", 1) == 1) ++size;
    }
    return true;
}

bool AnalyticsLog::Append(const AnalyticsLine& l) { return Append(l.service, l.event, l.params, l.time); }

bool AnalyticsLog::Append(std::string_view service, std::string_view event, const AnalyticsParams& params, double time) {
    BeginLine(service, event);
    line.Value(params);
    return EndLine(time);
}

bool AnalyticsLog::AppendFormatted(std::string_view service, std::string_view event, std::string_view paramsJson,
                                   double time) {
    BeginLine(service, event);
    line.Raw(paramsJson);
    return EndLine(time);
}

// The line is the object {"service", "event", "params", "time"} in that order, compact.
void AnalyticsLog::BeginLine(std::string_view service, std::string_view event) {
    line.Clear();
    line.Raw(R"({"service":)");
    line.String(service);
    line.Raw(R"(,"event":)");
    line.String(event);
    line.Raw(R"(,"params":)");
}

bool AnalyticsLog::EndLine(double time) {
    line.Raw(R"(,"time":)");
    // A time of 12.34567 is written as 12.346.
    line.Number(std::round(time * 1000.0) / 1000.0);  // milliseconds are plenty for play events
    line.Raw("}\n");
    const std::string& text = line.Text();
    if (fd < 0 && !OpenFile()) return false;
    // With the default limit of 8388608 bytes, a file of 8388600 takes an 8-byte line but is moved
    // aside before a 9-byte one. The test for a non-empty file lets a line longer than the limit
    // go into an empty file instead of rotating for it.
    if (size > 0 && size + text.size() > rotateBytes) {
        CloseFile();
        std::error_code ec;
        // The descriptor is closed first because it would follow the renamed file. If the rename
        // fails, the same file is opened again and goes on growing, and the next line tries once
        // more.
        fs::rename(file, RotatedPath(file), ec);
        if (ec) Log::Warning("Analytics - cannot rotate " + file.string() + ": " + ec.message());
        if (!OpenFile()) return false;
    }
    // One write per line: the kernel appends it whole or, if the process dies inside the call, leaves
    // a prefix that the reader recognises as torn.
    size_t done = 0;
    // A write may take only part of the bytes, so the loop goes on from where it stopped; a call
    // interrupted by a signal is repeated.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail(std::strerror(errno));
            return false;
        }
        done += static_cast<size_t>(n);
    }
    size += text.size();
    return true;
}

std::vector<AnalyticsLine> AnalyticsLog::Read(const fs::path& file, size_t* skipped, std::string* error) {
    std::vector<AnalyticsLine> lines;
    if (skipped) *skipped = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::error_code ec;
        // A file that does not exist leaves *error untouched, so callers can tell it from one that
        // cannot be opened.
        if (error && fs::exists(file, ec)) *error = "cannot open " + file.string();
        return lines;
    }
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty()) continue;
        AnalyticsParams j = AnalyticsParams::parse(text, nullptr, false);
        // The order matters: indexing a non-object with a key would throw, and indexing a missing
        // key would insert it.
        if (j.is_discarded() || !j.is_object() || !j.contains("service") || !j["service"].is_string() ||
            !j.contains("event") || !j["event"].is_string()) {
            if (skipped) ++*skipped;
            continue;
        }
        AnalyticsLine line;
        line.service = j["service"].get<std::string>();
        line.event = j["event"].get<std::string>();
        // Missing or mistyped params and time do not drop the line; they keep their defaults, an
        // empty object and 0.
        if (j.contains("params") && j["params"].is_object()) line.params = j["params"];
        if (j.contains("time") && j["time"].is_number()) line.time = j["time"].get<double>();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::shared_ptr<AnalyticsLog> AnalyticsLog::ForAttachedStore() {
    KeyValueStore* store = Prefs::Attached();
    if (!store) return nullptr;
    // No file is created here; that waits for the first line.
    return std::make_shared<AnalyticsLog>(store->FilePath().parent_path() / kFileName);
}

}  // namespace tf
