// The designer's funnel, read back from the analytics files the local providers write: how far
// players get, how often each level is won, how the advert offers turn into watched adverts, and
// where coins come from and go.
#pragma once

#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/sdk/AnalyticsLog.h"

namespace tf {

struct FunnelLevel {
    int players = 0;  // players who started the level at least once
    int starts = 0;
    int wins = 0;
    int losses = 0;
};

struct FunnelAdverts {
    int offers = 0;     // availability checks
    int available = 0;  // ... that found an advert ready
    int shown = 0;
    int failed = 0;     // shows that did not start
    int watched = 0;
    int canceled = 0;
    int clicked = 0;
};

struct Funnel {
    int players = 0;
    size_t events = 0;
    size_t skippedLines = 0;
    std::map<int, FunnelLevel> levels;
    std::map<std::pair<std::string, std::string>, FunnelAdverts> adverts;  // (placement, ad type)
    std::map<std::string, double> coinsEarned;                             // by source
    std::map<std::string, double> coinsSpent;                              // by item
    std::map<std::string, int> itemsReceived;                              // by source
    // Change of the coin balance that no resource event explains (level purses, multipliers, piggy bank).
    double coinsUnattributed = 0;
};

// One player's events, oldest first.
void AddPlayer(Funnel& funnel, const std::vector<AnalyticsLine>& events);
std::string FormatFunnel(const Funnel& funnel);
// Each file is one player's analytics.jsonl (its rotated older part is read with it). Exit code 0, or
// 2 when a file cannot be read.
int RunReport(const std::vector<std::string>& files, std::ostream& out, std::ostream& err);

}  // namespace tf
