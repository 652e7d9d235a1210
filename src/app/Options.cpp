/*
 * Turns the command line into an Options value, or into a one-line reason why it cannot.
 * ParseOptions walks the arguments once, checks each value as it is read, and after the loop
 * checks the combinations, so the order of options on the command line does not matter. The small
 * number parsers underneath are strict about the whole text, and ParseSeed and ParseFrameCount
 * offer the same rules to other callers. UsageText and DefaultDataDir stand apart from the parsing
 * and share no state with it.
 */
#include "app/Options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/time/WallClock.h"

namespace tf {

namespace {
// Numbers on the command line are plain digits: strtol and friends would skip spaces and take a sign
// ("--seed ' -1'" would wrap to the largest seed), so the first character must already be a digit.
bool PlainNumber(const std::string& s, bool signAllowed) {
    // A lone "-" gives i = 1 with no character left, so it is refused. Only the first digit is
    // checked here; the callers catch trailing text.
    size_t i = signAllowed && !s.empty() && s[0] == '-' ? 1 : 0;
    return i < s.size() && s[i] >= '0' && s[i] <= '9';
}
bool ParseLong(const std::string& s, long& out) {
    if (!PlainNumber(s, true)) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would make a good number
    // fail.
    errno = 0;
    // Base 10 is fixed, so "010" is ten and not octal eight.
    long v = std::strtol(s.c_str(), &end, 10);
    // "12abc" stops at 'a', so *end is not the terminator and the text is refused.
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}
bool ParseU64(const std::string& s, uint64_t& out) {
    // No sign is allowed because strtoull accepts "-1" and wraps it to 18446744073709551615.
    if (!PlainNumber(s, false)) return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}
bool ParseFloat(const std::string& s, float& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    // "inf" and "nan" convert without an error, so isfinite has to refuse them. NaN would also
    // slip through the range test on --dt, since every comparison with it is false.
    if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}
}  // namespace

bool ParseSeed(const std::string& text, uint64_t& out) { return ParseU64(text, out); }
// A negative count parses as a number and is then refused here; out is written only on success.
bool ParseFrameCount(const std::string& text, long& out) {
    long n = 0;
    if (!ParseLong(text, n) || n < 0) return false;
    out = n;
    return true;
}

// The literals are joined by the compiler, so each line carries its own "\n". Figures in the text
// are typed by hand: the default of 10 seeds has to be kept equal to Options::seeds, and the exit
// code 3 to kExitContent.
std::string UsageText() {
    return "usage: tilefall [--headless] [--frames N] [--dt S] [--seed N] [--data-dir DIR] [--content DIR]\n"
           "                [--log FILE] [--input FILE] [--record FILE] [--autoplay win|lose] [--size WxH]\n"
           "                [--screenshot FILE --screenshot-frame K] [--now YYYY-MM-DDTHH:MM:SS] [--dev]\n"
           "                [--ads FILE]\n"
           "  --record F write every input of the run to F as an input script, with the seed, the clock and\n"
           "            the content's checksum; --input F plays it back to the same log and store\n"
           "  --now T   run with the wall clock set to T (UTC), e.g. 2024-03-01T09:30:00\n"
           "  --dev     developer inputs: right click denies every item, C makes today's daily reward due,\n"
           "            5 drops a deposit into the piggy bank (all off for players)\n"
           "  --ads F   outcomes for the local advert stand-in, one a line: load ok|fail [SECONDS] or\n"
           "            show watched|closed|clicked|fail [SECONDS] [reward-last]; unscripted requests load\n"
           "            and are watched\n"
           "       tilefall --report FILE [--report FILE...]\n"
           "  --report  print the funnel of <data-dir>/analytics.jsonl files, one file a player: players\n"
           "            reaching each level, win rates, advert offers -> shown -> watched, coins by source\n"
           "       tilefall --balance [--seeds N] [--content DIR]\n"
           "  --balance play every level headless with the bot playing to win, idle and playing to lose over\n"
           "            seeds 1 to N (default 10) and print a table per level: win rates, the computer runners'\n"
           "            right and wrong picks and survivors, runners still walking at the time-out, and when\n"
           "            the first runner spells the word\n"
           "       tilefall --check [--content DIR]\n"
           "  --check   load every level, template and configuration, print every problem (file, field,\n"
           "            reason) and play each level briefly with the bot; exit 3 when there is any problem\n";
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the path would begin at the root
    // as "/tilefall". With neither variable, the result is relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/tilefall";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tilefall";
    return "tilefall-data";
}

// Writes into o as it goes, so after a failure o may be partly filled and should not be used. A
// repeated option overwrites its earlier value, except --report, which collects them.
bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    bool seedsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the option and moves i past it, so the loop does not read the
        // value as an option itself. The next argument is taken whatever it looks like, which is
        // how "--dt -1" reaches the range check and gets its own message.
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after --help, so an unknown option later on the line still fails.
            o.help = true;
        } else if (a == "--frames") {
            long n = 0;
            if (!value(v)) return false;
            // The comma expression assigns the message first and then returns false; the same form
            // is used below. Zero is a valid count, and the optional keeps it apart from "not
            // given".
            if (!ParseLong(v, n) || n < 0) return error = "--frames needs a whole number of frames, 0 or more, got \"" + v + "\"", false;
            o.frames = n;
        } else if (a == "--dt") {
            if (!value(v)) return false;
            float dt = 0;
            if (!ParseFloat(v, dt) || dt <= 0 || dt > 1) return error = "--dt needs seconds per frame above 0 and at most 1, got \"" + v + "\"", false;
            o.dt = dt;
        } else if (a == "--seed") {
            if (!value(v)) return false;
            uint64_t s = 0;
            if (!ParseU64(v, s)) return error = "--seed needs a non-negative whole number, got \"" + v + "\"", false;
            o.seed = s;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
            if (o.dataDir.empty()) return error = "--data-dir needs a folder", false;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return false;
            if (o.contentDir.empty()) return error = "--content needs a folder", false;
        } else if (a == "--log") {
            if (!value(o.logFile)) return false;
            if (o.logFile.empty()) return error = "--log needs a file", false;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return false;
            if (o.inputFile.empty()) return error = "--input needs a file", false;
        } else if (a == "--record") {
            if (!value(o.recordFile)) return false;
            if (o.recordFile.empty()) return error = "--record needs a file", false;
        } else if (a == "--autoplay") {
            if (!value(v)) return false;
            // An empty autoplay means none was asked for, so an empty value is refused here along
            // with other words.
            if (v != "win" && v != "lose") return error = "--autoplay takes win or lose, got \"" + v + "\"", false;
            o.autoplay = v;
        } else if (a == "--size") {
            if (!value(v)) return false;
            auto x = v.find('x');
            long w = 0, h = 0;
            // "540x960" splits at index 3 into 540 and 960. The test for a missing 'x' comes first
            // so that npos is never used as a position. In "540x960x2" the second part is "960x2",
            // which ParseLong refuses. The limits also make the casts to int below lossless.
            if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 8192 || h > 8192)
                return error = "--size takes WxH in pixels (64 to 8192 each), got \"" + v + "\"", false;
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--screenshot") {
            if (!value(o.screenshotFile)) return false;
        } else if (a == "--screenshot-frame") {
            if (!value(v)) return false;
            long k = 0;
            if (!ParseLong(v, k) || k < 0) return error = "--screenshot-frame needs a frame number, got \"" + v + "\"", false;
            o.screenshotFrame = k;
        } else if (a == "--now") {
            if (!value(v)) return false;
            // An empty result means the text was not accepted as a time; o.now is set only from a
            // parsed one.
            auto t = WallClock::Parse(v);
            if (!t) return error = "--now takes a UTC time YYYY-MM-DDTHH:MM:SS from 1970 on, got \"" + v + "\"", false;
            o.now = *t;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--ads") {
            if (!value(o.adsFile)) return false;
            if (o.adsFile.empty()) return error = "--ads needs a file", false;
        } else if (a == "--report") {
            if (!value(v)) return false;
            if (v.empty()) return error = "--report needs an analytics file", false;
            o.reportFiles.push_back(v);
        } else if (a == "--balance") {
            o.balance = true;
        } else if (a == "--check") {
            o.check = true;
        } else if (a == "--seeds") {
            if (!value(v)) return false;
            long n = 0;
            if (!ParseLong(v, n) || n < 1 || n > 1000) return error = "--seeds needs a number of seeds from 1 to 1000, got \"" + v + "\"", false;
            o.seeds = static_cast<int>(n);
            // The seed count has a default, so its value cannot show whether --seeds was given;
            // this flag can.
            seedsGiven = true;
        } else {
            error = "unknown option \"" + a + "\"";
            return false;
        }
    }
    if (o.check && o.balance) return error = "--check and --balance are separate commands; give one", false;
    // Without the empty test, a run with neither option would fail, as two empty names are equal.
    if (!o.recordFile.empty() && o.recordFile == o.inputFile)
        return error = "--record and --input name the same file; the recording would overwrite the script", false;
    if (seedsGiven && !o.balance) return error = "--seeds goes with --balance", false;
    if (!o.inputFile.empty() && !o.autoplay.empty()) return error = "--input and --autoplay both drive the finger; give one", false;
    // True when exactly one of the two is present. With a frame but no file, the left side is true
    // and the right false, so they differ and the pair is refused.
    if (o.screenshotFile.empty() != !o.screenshotFrame.has_value())
        return error = "--screenshot and --screenshot-frame go together", false;
    // Checked only when both are given. Equal numbers pass: --frames 100 with --screenshot-frame
    // 100 is accepted, 101 is not.
    if (o.screenshotFrame && o.frames && *o.screenshotFrame > *o.frames)
        return error = "--screenshot-frame " + std::to_string(*o.screenshotFrame) + " comes after the last frame (--frames " +
                       std::to_string(*o.frames) + ")",
               false;
    return true;
}

}  // namespace tf
