/*
 * Turns script text into two queues, one of load outcomes and one of show outcomes, which NextLoad
 * and NextShow then consume from the front. Loads and shows are counted apart, so how their lines
 * interleave in the text does not matter. Parsing is all or nothing: a bad line leaves the
 * previous queues as they were.
 */
#include "platform/sdk/AdScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace tf {

namespace {
bool ParseSeconds(const std::string& s, float& out) {
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    // A stop before the terminator rejects trailing text such as "5s", and errno catches values
    // out of float range. `out` is written only on success.
    if (s.empty() || errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0 || v > 3600) return false;
    out = v;
    return true;
}
}  // namespace

bool AdScript::Parse(const std::string& text, std::string& error) {
    std::deque<AdLoadStep> newLoads;
    std::deque<AdShowStep> newShows;
    std::istringstream in(text);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        if (w.size() < 2) return fail("\"" + w[0] + "\" needs an outcome");
        std::optional<float> seconds;
        size_t next = 2;
        // Only a word starting with a digit is tried as seconds. "load ok 5s" is reported as a bad
        // number, while "load ok -1" falls through to the unexpected-word error.
        if (w.size() > next && std::isdigit(static_cast<unsigned char>(w[next][0]))) {
            float s = 0;
            if (!ParseSeconds(w[next], s)) return fail("\"" + w[next] + "\" is not a number of seconds from 0 to 3600");
            seconds = s;
            ++next;
        }
        if (w[0] == "load") {
            if (w[1] != "ok" && w[1] != "fail") return fail("load takes ok or fail, got \"" + w[1] + "\"");
            if (w.size() > next) return fail("unexpected \"" + w[next] + "\"");
            newLoads.push_back({w[1] == "ok", seconds});
        } else if (w[0] == "show") {
            AdShowStep step;
            step.seconds = seconds;
            if (w[1] == "watched") step.outcome = AdShowOutcome::Watched;
            else if (w[1] == "closed") step.outcome = AdShowOutcome::Closed;
            else if (w[1] == "clicked") step.outcome = AdShowOutcome::Clicked;
            else if (w[1] == "fail") step.outcome = AdShowOutcome::Fail;
            else return fail("show takes watched, closed, clicked or fail, got \"" + w[1] + "\"");
            // `next` is the first word not yet used: index 2 without seconds, 3 with them. The
            // flag is accepted after any outcome, though it matters only where a reward is given.
            if (w.size() > next && w[next] == "reward-last") {
                step.rewardLast = true;
                ++next;
            }
            if (w.size() > next) return fail("unexpected \"" + w[next] + "\"");
            newShows.push_back(step);
        } else {
            return fail("expected load or show, got \"" + w[0] + "\"");
        }
    }
    // Reached only when every line was good. Text with no steps empties both queues, so every
    // request then gets the default.
    loads = std::move(newLoads);
    shows = std::move(newShows);
    return true;
}

bool AdScript::LoadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "--ads: cannot read " + path;
        return false;
    }
    std::stringstream text;
    // An empty file inserts nothing, and Parse then accepts the empty text as a script without
    // steps.
    text << in.rdbuf();
    std::string why;
    if (!Parse(text.str(), why)) {
        error = "--ads: " + path + ": " + why;
        return false;
    }
    return true;
}

AdLoadStep AdScript::NextLoad() {
    // A default-made step means ok with no set seconds, leaving the latency to the provider.
    if (loads.empty()) return {};
    AdLoadStep s = loads.front();
    loads.pop_front();
    return s;
}

AdShowStep AdScript::NextShow() {
    if (shows.empty()) return {};
    AdShowStep s = shows.front();
    shows.pop_front();
    return s;
}

}  // namespace tf
