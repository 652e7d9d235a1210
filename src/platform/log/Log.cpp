/*
 * Hands each log line to the installed sinks, one line at a time under a shared lock, and holds
 * the stderr, file and in-memory sinks. Info, Warning and Error all go through Log::Write, which
 * walks a copy of the sink list. The capture sink has a lock of its own, as its entries are also
 * read outside Log::Write.
 */
#include "platform/log/Log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <fmt/core.h>

namespace tf {

namespace {

// Recursive so that a sink may itself log; held while writing so lines from two threads never interleave.
struct SinkList {
    std::recursive_mutex mutex;
    std::vector<std::shared_ptr<LogSink>> sinks;
};

SinkList& Sinks() {
    // Built on first use, so a line logged while other statics are still being set up finds a
    // working list.
    static SinkList list;
    return list;
}

void WriteTagged(std::FILE* out, LogLevel level, std::string_view message) {
    fmt::print(out, "[{}] {}\n", LogLevelName(level), message);
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "unknown";
}

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    SinkList& list = Sinks();
    std::lock_guard lock(list.mutex);
    // With nowhere to send it an info line is dropped, while warnings and errors fall back to
    // stderr.
    if (list.sinks.empty()) {
        if (level != LogLevel::Info) WriteTagged(stderr, level, message);
        return;
    }
    // A copy, so a sink that adds or removes sinks while writing does not upset the walk; the usual
    // few sinks are copied on the stack, since lines are also written in play frames.
    constexpr size_t kOnStack = 8;
    // Slots past the installed sinks stay null and are skipped below: 3 sinks leave 5 empty slots.
    // The copies also share ownership, so a sink removed during the walk lives until the walk ends
    // and still gets this line.
    if (list.sinks.size() <= kOnStack) {
        std::array<std::shared_ptr<LogSink>, kOnStack> sinks;
        std::copy(list.sinks.begin(), list.sinks.end(), sinks.begin());
        for (const auto& sink : sinks)
            if (sink) sink->Write(level, message);
        return;
    }
    const auto sinks = list.sinks;
    for (const auto& sink : sinks) sink->Write(level, message);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    if (!sink) return;
    SinkList& list = Sinks();
    std::lock_guard lock(list.mutex);
    // Sinks are told apart by pointer, so two separate sinks of the same kind both stay installed.
    if (std::find(list.sinks.begin(), list.sinks.end(), sink) == list.sinks.end())
        list.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    SinkList& list = Sinks();
    std::lock_guard lock(list.mutex);
    std::erase(list.sinks, sink);
}

void Log::ClearSinks() {
    SinkList& list = Sinks();
    std::lock_guard lock(list.mutex);
    list.sinks.clear();
}

void StderrSink::Write(LogLevel level, std::string_view message) {
    if (level == LogLevel::Info && !showInfo) return;
    WriteTagged(stderr, level, message);
}

FileSink::FileSink(const std::filesystem::path& path) {
    file = std::fopen(path.c_str(), "w");
    // The failure is kept as text instead of thrown; the sink can still be installed and its Write
    // then drops the lines.
    if (!file) error = fmt::format("cannot open log file '{}': {}", path.string(), std::strerror(errno));
}

FileSink::~FileSink() {
    if (file) std::fclose(file);
}

void FileSink::Write(LogLevel level, std::string_view message) {
    if (!file) return;
    WriteTagged(file, level, message);
    std::fflush(file);
}

void CaptureSink::Write(LogLevel level, std::string_view message) {
    std::lock_guard lock(mutex);
    entries.push_back({level, std::string(message)});
}

std::vector<LogEntry> CaptureSink::Entries() const {
    // The copy is made under the lock, so the caller can walk it while other threads go on
    // logging.
    std::lock_guard lock(mutex);
    return entries;
}

// Takes no lock here: CountContaining takes it, and this mutex is not recursive, so locking it
// twice on one thread must not happen.
bool CaptureSink::Contains(std::string_view text) const { return CountContaining(text) > 0; }

bool CaptureSink::Contains(LogLevel level, std::string_view text) const {
    return CountContaining(level, text) > 0;
}

int CaptureSink::Count(std::string_view text) const {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const LogEntry& e) { return e.message == text; }));
}

int CaptureSink::CountContaining(std::string_view text) const {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.message.find(text) != std::string::npos;
    }));
}

int CaptureSink::CountContaining(LogLevel level, std::string_view text) const {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const LogEntry& e) {
        return e.level == level && e.message.find(text) != std::string::npos;
    }));
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex);
    entries.clear();
}

}  // namespace tf
