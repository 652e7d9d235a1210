// The game's debug log: plain, warning and error lines, handed verbatim to the installed sinks
// (stderr, a file, a capture for tests). With no sink installed, warnings and errors still reach stderr.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tf {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error": the tag the text sinks put before a message.
std::string_view LogLevelName(LogLevel level);

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view message) = 0;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Adding a sink twice is a no-op; removing one that is not installed does nothing.
    static void AddSink(std::shared_ptr<LogSink> sink);
    static void RemoveSink(const std::shared_ptr<LogSink>& sink);
    static void ClearSinks();
};

// Headless runs mute the info lines so only what needs attention shows; warnings and errors always do.
class StderrSink : public LogSink {
public:
    explicit StderrSink(bool showInfo = true) : showInfo(showInfo) {}
    void Write(LogLevel level, std::string_view message) override;
    void SetShowInfo(bool show) { showInfo = show; }
    bool ShowsInfo() const { return showInfo; }

private:
    bool showInfo;
};

// One "[tag] message" line per entry, flushed at once so a killed process still leaves its whole log.
class FileSink : public LogSink {
public:
    explicit FileSink(const std::filesystem::path& path);  // truncates an existing file
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void Write(LogLevel level, std::string_view message) override;
    bool IsOpen() const { return file != nullptr; }
    // Why the file could not be opened, naming it; empty when open.
    const std::string& Error() const { return error; }

private:
    std::FILE* file = nullptr;
    std::string error;
};

struct LogEntry {
    LogLevel level;
    std::string message;
    bool operator==(const LogEntry&) const = default;
};

// Keeps every entry in memory so tests can look for the lines the game was meant to write.
class CaptureSink : public LogSink {
public:
    void Write(LogLevel level, std::string_view message) override;

    std::vector<LogEntry> Entries() const;
    // Any entry containing text.
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    // Entries equal to text exactly.
    int Count(std::string_view text) const;
    int CountContaining(std::string_view text) const;
    int CountContaining(LogLevel level, std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::vector<LogEntry> entries;
};

}  // namespace tf
