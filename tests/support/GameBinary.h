// Runs the built game binary as a tool or CI would, and reads what it leaves behind.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace tf::testing {

struct RunResult {
    int code = -1;
    std::string output;  // stdout and stderr together
};

inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The words that run a command under a fresh Xvfb of a phone's size, its X authority file kept in
// `authDir`. Left to itself xvfb-run makes a folder of its own for that file and, when removing it
// fails at the end (seen once, under CI's load), exits 5 in place of the command's own code; with the
// file named, there is no such folder and the code that comes back is the command's. `firstDisplay`
// is where the search for a free display starts.
inline std::string XvfbRunPrefix(const TempDir& authDir, int firstDisplay = 99) {
    return "xvfb-run -a -n " + std::to_string(firstDisplay) + " -f " + ShellQuote((authDir.Path() / "Xauthority").string()) +
           " -s '-screen 0 540x960x24'";
}

// The binary is TILEFALL_BIN when set, else the one this build made; `prefix` goes before it
// (environment settings, xvfb-run).
inline RunResult RunGameBinary(const std::vector<std::string>& args, const std::string& prefix = "") {
    const char* bin = std::getenv("TILEFALL_BIN");
    TempDir out;
    std::string cmd = prefix + (prefix.empty() ? "" : " ") + ShellQuote(bin ? bin : TILEFALL_BIN_PATH);
    for (const auto& a : args) cmd += " " + ShellQuote(a);
    cmd += " > " + ShellQuote((out.Path() / "out.txt").string()) + " 2>&1";
    int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.output = ReadFile(out.Path() / "out.txt");
    return r;
}

// The log lines of the first level only: everything before the second level start. The bot goes
// on through the result screens into further levels, whose outcomes must not count.
inline std::string FirstLevelLog(const std::string& log) {
    const std::string start = "GameManager - LevelStarted";
    auto first = log.find(start);
    if (first == std::string::npos) return log;
    auto second = log.find(start, first + start.size());
    return second == std::string::npos ? log : log.substr(0, second);
}

inline std::string ContentDir() {
    const char* c = std::getenv("TILEFALL_CONTENT");
    return c ? c : TILEFALL_CONTENT_DIR;
}

}  // namespace tf::testing
