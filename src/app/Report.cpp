/*
 * Turns analytics logs into one plain-text summary. RunReport reads each player's log and passes
 * the events to AddPlayer, which adds them to a Funnel shared by all players; FormatFunnel prints
 * the totals once every file has been read. AddPlayer must get a player's whole history in a
 * single call, oldest event first, because it counts distinct levels and compares the first and
 * last coin balance within that call. Parameters that are missing or of the wrong type read as
 * zero or empty text instead of stopping the report.
 */
#include "app/Report.h"

#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <ostream>

namespace tf {

namespace {

int IntParam(const AnalyticsParams& p, const char* key, int fallback = 0) {
    auto it = p.find(key);
    return it != p.end() && it->is_number() ? it->get<int>() : fallback;
}
double NumParam(const AnalyticsParams& p, const char* key) {
    auto it = p.find(key);
    return it != p.end() && it->is_number() ? it->get<double>() : 0.0;
}
std::string TextParam(const AnalyticsParams& p, const char* key) {
    auto it = p.find(key);
    return it != p.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The attribute makes the compiler check the arguments against the format as it does for printf,
// so a std::string has to be passed as c_str().
std::string Line(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char* format, ...) {
    char buf[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    // vsnprintf cuts the text at 511 characters; adding the newline afterwards means a cut line
    // still ends properly.
    return std::string(buf) + "\n";
}

std::string Percent(int part, int whole) {
    // A whole of zero gives a dash and avoids the division; 3 of 4 gives "75.0%".
    if (whole <= 0) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", 100.0 * part / whole);
    return buf;
}

}  // namespace

void AddPlayer(Funnel& f, const std::vector<AnalyticsLine>& events) {
    ++f.players;
    f.events += events.size();
    // Levels this player started, each held once: three starts of level 5 add 3 to its starts but
    // 1 to its players.
    std::set<int> reached;
    std::optional<double> firstBalance, lastBalance;
    double earned = 0, spent = 0;
    for (const AnalyticsLine& e : events) {
        const AnalyticsParams& p = e.params;
        if (e.service == "AppMetrica") {
            if (e.event == "level_start") {
                int level = IntParam(p, "level_count");
                ++f.levels[level].starts;
                reached.insert(level);
            } else if (e.event == "level_finish") {
                std::string result = TextParam(p, "result");
                // Indexing creates the row, so a finish without a recorded start still shows up,
                // with 0 starts.
                FunnelLevel& l = f.levels[IntParam(p, "level_count")];
                if (result == "win") ++l.wins;
                else if (result == "lose") ++l.losses;
            } else if (e.event.rfind("video_ads_", 0) == 0) {
                FunnelAdverts& a = f.adverts[{TextParam(p, "placement"), TextParam(p, "ad_type")}];
                std::string result = TextParam(p, "result");
                if (e.event == "video_ads_available") {
                    ++a.offers;
                    if (result == "success") ++a.available;
                } else if (e.event == "video_ads_started") {
                    if (result == "start") ++a.shown;
                    else if (result == "fail") ++a.failed;
                } else if (e.event == "video_ads_watched") {
                    if (result == "watched") ++a.watched;
                    else if (result == "canceled") ++a.canceled;
                    else if (result == "clicked") ++a.clicked;
                }
            }
        } else if (e.service == "Facebook") {
            if (e.event == "AddResources" && TextParam(p, "CurrencyType") == "Coins") {
                double amount = NumParam(p, "AmountOfAddCurrency");
                f.coinsEarned[TextParam(p, "GetType")] += amount;
                earned += amount;
                lastBalance = NumParam(p, "AmountOfAllCurrencyNow");
                // The reported balance already includes the amount, so it is taken off to get the
                // balance before this event: adding 50 to reach 150 means a start at 100.
                if (!firstBalance) firstBalance = *lastBalance - amount;
            } else if (e.event == "SpendResources" && TextParam(p, "CurrencyType") == "Coins") {
                double amount = NumParam(p, "AmountOfCurrency");
                f.coinsSpent[TextParam(p, "ItemName")] += amount;
                spent += amount;
            } else if (e.event == "AddItem") {
                ++f.itemsReceived[TextParam(p, "GetType")];
            } else if (p.contains("CoinsScore")) {
                // Reached only by Facebook events that no branch above took; the reading also
                // becomes the starting balance if none is known yet.
                lastBalance = NumParam(p, "CoinsScore");
                if (!firstBalance) firstBalance = lastBalance;
            }
        }
    }
    for (int level : reached) ++f.levels[level].players;
    // What the balance moved beyond the listed earnings and spending. From 100, with 50 earned and
    // 30 spent, a last balance of 200 leaves 100 - 20 = 80. A player without any balance reading
    // adds nothing.
    if (firstBalance && lastBalance) f.coinsUnattributed += (*lastBalance - *firstBalance) - (earned - spent);
}

std::string FormatFunnel(const Funnel& f) {
    std::string s;
    s += Line("Funnel of %d player(s), %zu events", f.players, f.events);
    if (f.skippedLines) s += Line("(%zu torn or unreadable line(s) skipped)", f.skippedLines);
    s += "\nLevels\n";
    s += Line("%6s %8s %7s %6s %7s %9s", "level", "players", "starts", "wins", "losses", "win rate");
    // Rows come out by rising level number, the map's order. The win rate covers finished attempts
    // only: 10 starts with 3 wins and 1 loss show 75.0%.
    for (const auto& [level, l] : f.levels)
        s += Line("%6d %8d %7d %6d %7d %9s", level, l.players, l.starts, l.wins, l.losses,
                  Percent(l.wins, l.wins + l.losses).c_str());
    s += "\nAdverts: offers -> shown -> watched\n";
    s += Line("%-22s %-13s %6s %9s %6s %6s %8s %8s %7s", "placement", "type", "offers", "available", "shown", "failed",
              "watched", "canceled", "clicked");
    for (const auto& [key, a] : f.adverts)
        s += Line("%-22s %-13s %6d %9d %6d %6d %8d %8d %7d", key.first.c_str(), key.second.c_str(), a.offers, a.available,
                  a.shown, a.failed, a.watched, a.canceled, a.clicked);
    s += "\nCoins earned by source\n";
    for (const auto& [source, amount] : f.coinsEarned) s += Line("  %-22s %10.0f", source.c_str(), amount);
    s += Line("  %-22s %10.0f", "(level play, other)", f.coinsUnattributed);
    s += "Coins spent by item\n";
    for (const auto& [item, amount] : f.coinsSpent) s += Line("  %-22s %10.0f", item.c_str(), amount);
    s += "Items received by source\n";
    for (const auto& [source, count] : f.itemsReceived) s += Line("  %-22s %10d", source.c_str(), count);
    return s;
}

int RunReport(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
    Funnel funnel;
    for (const std::string& name : files) {
        std::filesystem::path file(name);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            err << "tilefall: --report: cannot read \"" << name << "\": no such file\n";
            return 2;
        }
        std::vector<AnalyticsLine> events;
        // The rotated part holds the older events, so it is read first to keep the order AddPlayer
        // relies on.
        for (const auto& part : {AnalyticsLog::RotatedPath(file), file}) {
            size_t skipped = 0;
            std::string error;
            std::vector<AnalyticsLine> lines = AnalyticsLog::Read(part, &skipped, &error);
            if (!error.empty()) {
                err << "tilefall: --report: " << error << "\n";
                return 2;
            }
            funnel.skippedLines += skipped;
            events.insert(events.end(), lines.begin(), lines.end());
        }
        AddPlayer(funnel, events);
    }
    // Written only after every file has been read, so a failure leaves `out` untouched.
    out << FormatFunnel(funnel);
    return 0;
}

}  // namespace tf
