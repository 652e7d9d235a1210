// Adverts in whole runs of the game binary: the --ads script, the SDK key as an install setting,
// and an autoplayed run in which a multiplier is watched and paid, an advert is closed early, a
// skin claim is rewarded although its SDK events race, and interstitials keep their spacing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RunGameBinary;
using testing::RunResult;

// 43 + 42 + 1 = 86 characters. A run this long and regular cannot turn up in a log by chance, so
// finding it there means the key itself was written out.
const std::string kKey = std::string(43, 'q') + std::string(42, 'Z') + "_";

// The parent folders come first because an ofstream does not create them. The stream is a
// temporary, so the text is flushed and closed by the end of the statement, before a game process
// reads it.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

// Must run before the game starts, on the same folder that is passed as --data-dir. Write creates
// that folder on the way.
void WriteSettings(const fs::path& data) {
    Write(data / "ad-settings.json", "{\"sdkKey\": \"" + kKey +
                                         "\", \"completedAdUnitId\": \"0123456789abcdef\", "
                                         "\"rewardedAdUnitId\": \"fedcba9876543210\"}");
}

// Reads one JSON object per line and keeps the file's order, which the report and spacing checks
// rely on. A missing file gives an empty list, which the callers' size checks then catch.
std::vector<nlohmann::json> AppMetrica(const fs::path& data) {
    std::vector<nlohmann::json> out;
    std::ifstream in(data / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        // The last argument turns exceptions off: a line that does not parse comes back as a
        // discarded value and is skipped.
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("service", "") == "AppMetrica") out.push_back(j);
    }
    return out;
}

// "event ad_type placement result" for every advert report, in order.
std::vector<std::string> AdvertReports(const std::vector<nlohmann::json>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) {
        const std::string name = e.value("event", "");
        // With a start position of 0, rfind can match at the front alone, so this is a prefix
        // test.
        if (name.rfind("video_ads_", 0) != 0) continue;
        const auto& p = e["params"];
        // An absent field becomes an empty text, so an incomplete report shows up as a mismatch in
        // the comparison instead of throwing.
        out.push_back(name + " " + p.value("ad_type", "") + " " + p.value("placement", "") + " " +
                      p.value("result", ""));
    }
    return out;
}

// Money at the second level's start, from the Facebook level event.
int MoneyAtSecondLevel(const fs::path& data) {
    // The level before has been paid by the second LevelStart, so its purse is in CoinsScore. The
    // result is -1 when there are fewer than two starts or the field is absent.
    std::ifstream in(data / "analytics.jsonl");
    int starts = 0;
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("service", "") != "Facebook" || j.value("event", "") != "LevelStart") continue;
        if (++starts == 2) return j["params"].value("CoinsScore", -1);
    }
    return -1;
}

TEST(AdvertRunTest, ABadAdsScriptExitsTwoNamingTheLine) {
    testing::TempDir dir;
    Write(dir.Path() / "ads.txt", "load ok\nshow maybe\n");
    RunResult r = RunGameBinary({"--headless", "--frames", "2", "--data-dir", (dir.Path() / "d").string(), "--ads",
                                 (dir.Path() / "ads.txt").string()});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("line 2: show takes watched, closed, clicked or fail"), std::string::npos) << r.output;
    // absent.txt is never created. An unreadable script gives the same exit code as a malformed
    // one, so the message tells the two apart.
    r = RunGameBinary({"--headless", "--frames", "2", "--data-dir", (dir.Path() / "d").string(), "--ads",
                       (dir.Path() / "absent.txt").string()});
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("cannot read"), std::string::npos) << r.output;
}

TEST(AdvertRunTest, WithoutAKeyTheGamePlaysAndEveryAdvertIsNotAvailable) {
    testing::TempDir dir;
    const fs::path data = dir.Path() / "data", log = dir.Path() / "game.log";
    // No settings file is written here and no --ads script is given, so the SDK has no key to
    // start with.
    RunResult r = RunGameBinary({"--headless", "--frames", "1500", "--seed", "3", "--data-dir", data.string(), "--log",
                                 log.string(), "--autoplay", "win"});
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("ApplovinMAXSdk initializing is failed!"), std::string::npos);
    EXPECT_NE(text.find("GameManager - LevelCompleted"), std::string::npos);
    const auto reports = AdvertReports(AppMetrica(data));
    // Stops the test before reports[0] and reports[1] are read from a list too short to hold them.
    ASSERT_GE(reports.size(), 2u);
    EXPECT_EQ(reports[0], "video_ads_available rewarded get_coin_multiplier not_available");
    // This follows the rewarded report directly: an advert that is not available produces no
    // started or watched report in between.
    EXPECT_EQ(reports[1], "video_ads_available interstitial ad_on_continue not_available");
}

TEST(AdvertRunTest, AutoplayWatchesClosesAndClaimsAndSpacesTheInterstitials) {
    testing::TempDir dir;
    const fs::path data = dir.Path() / "data", log = dir.Path() / "game.log", ads = dir.Path() / "ads.txt";
    // The first level's purse without an advert, to see the multiplier pay five times as much.
    RunResult plain = RunGameBinary({"--headless", "--frames", "1500", "--seed", "3", "--data-dir",
                                     (dir.Path() / "plain").string(), "--autoplay", "win"});
    // This run and the one below share seed 3 and the winning bot, and each begins with a fresh
    // data folder, so their first levels can be compared.
    ASSERT_EQ(plain.code, 0) << plain.output;
    const int plainMoney = MoneyAtSecondLevel(dir.Path() / "plain");
    // Rules out -1 for a second level that was never reached, and 0, for which the fivefold
    // comparison would hold without any multiplier.
    ASSERT_GT(plainMoney, 0);

    WriteSettings(data);
    Write(ads, "show watched       # first win: x5 COINS\n"
               "show closed 1      # second win: closed early, nothing paid\n"
               "show watched 2 reward-last  # the skin claim, its reward after its hidden event\n");
    RunResult r = RunGameBinary({"--headless", "--frames", "9000", "--seed", "3", "--data-dir", data.string(), "--log",
                                 log.string(), "--autoplay", "win", "--ads", ads.string()});
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string text = ReadFile(log);
    EXPECT_NE(text.find("ApplovinMAXSdk successfully initialized!"), std::string::npos);
    // The key is handed to the game through its settings, so both places where the run writes
    // text, the log and the analytics file, are searched for it.
    EXPECT_EQ(text.find(kKey), std::string::npos) << "the key is never logged";
    EXPECT_EQ(ReadFile(data / "analytics.jsonl").find(kKey), std::string::npos);

    // A plain purse of 30, for example, must be 150 here.
    EXPECT_EQ(MoneyAtSecondLevel(data), 5 * plainMoney);

    const auto events = AppMetrica(data);
    const auto reports = AdvertReports(events);
    // Each advert shown gives three reports: available, started, and watched with its outcome.
    // Four adverts make twelve lines. The skin claim reads canceled because its hidden event
    // arrives before its reward; the claim itself is checked separately below.
    const std::vector<std::string> firstReports = {
        "video_ads_available rewarded get_coin_multiplier success",
        "video_ads_started rewarded get_coin_multiplier start",
        "video_ads_watched rewarded get_coin_multiplier watched",
        "video_ads_available rewarded get_coin_multiplier success",
        "video_ads_started rewarded get_coin_multiplier start",
        "video_ads_watched rewarded get_coin_multiplier canceled",
        "video_ads_available rewarded get_claim_skin success",
        "video_ads_started rewarded get_claim_skin start",
        "video_ads_watched rewarded get_claim_skin canceled",
        "video_ads_available interstitial ad_on_continue success",
        "video_ads_started interstitial ad_on_continue start",
        "video_ads_watched interstitial ad_on_continue canceled",
    };
    // Without this, begin() + 12 could run past the end of the list.
    ASSERT_GE(reports.size(), firstReports.size());
    // Compares the opening twelve reports and leaves the later ones of the long run open.
    EXPECT_EQ(std::vector<std::string>(reports.begin(), reports.begin() + firstReports.size()), firstReports);

    // The skin was claimed although its hidden event came first.
    int skinUnlocks = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const auto& e : events) skinUnlocks += e.value("event", "") == "skin_unlock";
    EXPECT_GE(skinUnlocks, 1);

    // Interstitials: never two within 30 s of game time, never within 45 s after a rewarded advert.
    double lastInterstitial = -1e9, lastRewarded = -1e9;
    int interstitials = 0;
    for (const auto& e : events) {
        // Times are taken from successful availability reports. A not_available report shows no
        // advert, so it must not restart either interval.
        if (e.value("event", "") != "video_ads_available" || e["params"].value("result", "") != "success") continue;
        const double t = e.value("time", 0.0);
        if (e["params"].value("ad_type", "") == "rewarded") {
            lastRewarded = t;
            continue;
        }
        ++interstitials;
        // The start value of -1e9 lets the first interstitial pass. The 1e-3 allows for rounding
        // in the recorded times: 29.9995 s still counts as 30.
        EXPECT_GE(t - lastInterstitial, 30 - 1e-3);
        EXPECT_GE(t - lastRewarded, 45 - 1e-3);
        lastInterstitial = t;
    }
    // With no interstitial at all, the spacing checks in the loop would pass without having tested
    // anything.
    EXPECT_GE(interstitials, 1);
}

}  // namespace
}  // namespace tf
