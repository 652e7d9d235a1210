// What the local advert provider does with each request, one outcome a line, in request order:
//   load ok|fail [SECONDS]
//   show watched|closed|clicked|fail [SECONDS] [reward-last]
// SECONDS is the load latency, or how long the advert stays on screen; `reward-last` makes the
// reward event of a watched rewarded advert arrive after its hidden event (the SDK does not promise
// an order). `#` starts a comment. Requests beyond the script load and are watched.
#pragma once

#include <deque>
#include <optional>
#include <string>

namespace tf {

struct AdLoadStep {
    bool ok = true;
    std::optional<float> seconds;
};

enum class AdShowOutcome { Watched, Closed, Clicked, Fail };

struct AdShowStep {
    AdShowOutcome outcome = AdShowOutcome::Watched;
    std::optional<float> seconds;
    bool rewardLast = false;
};

class AdScript {
public:
    // False with "line N: reason" in `error` on the first bad line.
    bool Parse(const std::string& text, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    // The next scripted step of its kind, or the default (load ok, show watched) once they run out.
    AdLoadStep NextLoad();
    AdShowStep NextShow();

    size_t LoadsLeft() const { return loads.size(); }
    size_t ShowsLeft() const { return shows.size(); }

private:
    std::deque<AdLoadStep> loads;
    std::deque<AdShowStep> shows;
};

}  // namespace tf
