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

AnalyticsLog::AnalyticsLog(fs::path file, uintmax_t rotateBytes) : file(std::move(file)), rotateBytes(rotateBytes) {}

AnalyticsLog::~AnalyticsLog() { CloseFile(); }

fs::path AnalyticsLog::RotatedPath(const fs::path& file) {
    fs::path rotated = file;
    rotated.replace_extension();
    rotated += ".1";
    rotated += file.extension();
    return rotated;
}

void AnalyticsLog::Fail(const std::string& why) {
    if (!failed) Log::Warning("Analytics - cannot write " + file.string() + ": " + why);
    failed = true;
}

void AnalyticsLog::CloseFile() {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

bool AnalyticsLog::OpenFile() {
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
        int rd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (rd >= 0) {
            if (::pread(rd, &last, 1, static_cast<off_t>(size - 1)) != 1) last = '\n';
            ::close(rd);
        }
        if (last != '\n' && ::write(fd, "\n", 1) == 1) ++size;
    }
    return true;
}

bool AnalyticsLog::Append(const AnalyticsLine& line) {
    nlohmann::ordered_json j;
    j["service"] = line.service;
    j["event"] = line.event;
    j["params"] = line.params;
    j["time"] = std::round(line.time * 1000.0) / 1000.0;  // milliseconds are plenty for play events
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (fd < 0 && !OpenFile()) return false;
    if (size > 0 && size + text.size() > rotateBytes) {
        CloseFile();
        std::error_code ec;
        fs::rename(file, RotatedPath(file), ec);
        if (ec) Log::Warning("Analytics - cannot rotate " + file.string() + ": " + ec.message());
        if (!OpenFile()) return false;
    }
    // One write per line: the kernel appends it whole or, if the process dies inside the call, leaves
    // a prefix that the reader recognises as torn.
    size_t done = 0;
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
        if (error && fs::exists(file, ec)) *error = "cannot open " + file.string();
        return lines;
    }
    std::string text;
    while (std::getline(in, text)) {
        if (text.empty()) continue;
        AnalyticsParams j = AnalyticsParams::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("service") || !j["service"].is_string() ||
            !j.contains("event") || !j["event"].is_string()) {
            if (skipped) ++*skipped;
            continue;
        }
        AnalyticsLine line;
        line.service = j["service"].get<std::string>();
        line.event = j["event"].get<std::string>();
        if (j.contains("params") && j["params"].is_object()) line.params = j["params"];
        if (j.contains("time") && j["time"].is_number()) line.time = j["time"].get<double>();
        lines.push_back(std::move(line));
    }
    return lines;
}

std::shared_ptr<AnalyticsLog> AnalyticsLog::ForAttachedStore() {
    KeyValueStore* store = Prefs::Attached();
    if (!store) return nullptr;
    return std::make_shared<AnalyticsLog>(store->FilePath().parent_path() / kFileName);
}

}  // namespace tf
