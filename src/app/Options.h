// The game's command line. It is a stable interface: tests and tools drive the game through it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tf {

struct Options {
    bool headless = false;
    std::optional<long> frames;
    float dt = 1.0f / 60.0f;
    std::optional<uint64_t> seed;
    std::string dataDir;
    std::string contentDir;
    std::string logFile;
    std::string inputFile;
    std::string recordFile;  // --record: writes the run's input as a script --input replays
    std::string autoplay;  // "", "win" or "lose"
    int width = 540;
    int height = 960;
    std::string screenshotFile;
    std::optional<long> screenshotFrame;
    std::optional<int64_t> now;  // --now: the wall clock for the run, UTC seconds
    bool dev = false;            // --dev: developer inputs on
    std::string adsFile;         // --ads: outcomes for the local advert provider, one a line
    std::vector<std::string> reportFiles;  // --report FILE, repeatable: print the analytics funnel and end
    bool balance = false;                  // --balance: play every level with the bots, print the table and end
    int seeds = 10;                        // --seeds N: how many seeds --balance plays each level over
    bool check = false;                    // --check: report every content problem and end
    bool help = false;
};

// Parses argv; on a fault returns false and a one-line reason in `error`.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);
std::string UsageText();
// The command line's number rules, for values read elsewhere (a recording's header): a seed is plain
// digits; a frame count plain digits, 0 or more.
bool ParseSeed(const std::string& text, uint64_t& out);
bool ParseFrameCount(const std::string& text, long& out);
// Where progress lives when --data-dir is not given: $XDG_DATA_HOME/tilefall or ~/.local/share/tilefall.
std::string DefaultDataDir();

}  // namespace tf
