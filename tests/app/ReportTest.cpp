// The analytics funnel: the numbers from a small hand-made file, and the command on a file the bot
// writes while it plays.
#include <gtest/gtest.h>

#include <fstream>

#include "app/Options.h"
#include "app/Report.h"
#include "support/GameBinary.h"
#include "support/TempDir.h"

namespace tf {
namespace {

using testing::RunGameBinary;
using testing::TempDir;

// Checks that lists of analytics events add up to the right funnel, and that the printed table and
// the command line agree with it. Small builders make events for two services, AddPlayer folds one
// player's list into a shared Funnel, and FormatFunnel turns the totals into text. The command
// tests go the long way round: a bot run writes a log, the test adds it up in this process, and
// the report printed by a second run of the game must show matching counts.
AnalyticsLine AM(const std::string& event, AnalyticsParams p) { return {"AppMetrica", event, std::move(p), 0}; }
AnalyticsLine FB(const std::string& event, AnalyticsParams p) { return {"Facebook", event, std::move(p), 0}; }
// The video_ads events share these parameters and differ in what the result says: success or
// not_available for an offer, start or fail for a start, watched or canceled at the end. The
// connection is fixed at true, so no case here covers an offline player.
AnalyticsParams Ad(const char* type, const char* placement, const char* result) {
    return {{"ad_type", type}, {"placement", placement}, {"result", result}, {"connection", true}};
}

TEST(FunnelTest, CountsLevelsAdvertsAndCoinsAcrossPlayers) {
    Funnel f;
    // Player one: loses level 1, retries and wins it, watches a multiplier, buys an item, wins level 2.
    AddPlayer(f, {
        FB("LevelStart", {{"CurrentLevelIndex", 1}, {"CoinsScore", 0}}),
        AM("level_start", {{"level_count", 1}}),
        AM("level_finish", {{"level_count", 1}, {"result", "lose"}}),
        AM("level_start", {{"level_count", 1}}),
        AM("level_finish", {{"level_count", 1}, {"result", "win"}}),
        AM("video_ads_available", Ad("rewarded", "get_coin_multiplier", "success")),
        AM("video_ads_started", Ad("rewarded", "get_coin_multiplier", "start")),
        AM("video_ads_watched", Ad("rewarded", "get_coin_multiplier", "watched")),
        AM("video_ads_available", Ad("interstitial", "ad_on_continue", "not_available")),
        FB("LevelStart", {{"CurrentLevelIndex", 2}, {"CoinsScore", 250}}),
        AM("level_start", {{"level_count", 2}}),
        FB("AddResources", {{"CurrencyType", "Coins"}, {"AmountOfAddCurrency", 30.0}, {"GetType", "DailyReward"}, {"AmountOfAllCurrencyNow", 280}}),
        FB("SpendResources", {{"CurrencyType", "Coins"}, {"AmountOfCurrency", 100.0}, {"ItemName", "ItemA"}, {"ItemID", "11"}}),
        FB("AddItem", {{"ItemType", "Item"}, {"AmountOfAddItem", 1.0}, {"GetType", "Chest"}, {"ItemID", "12"}}),
        AM("level_finish", {{"level_count", 2}, {"result", "win"}}),
        FB("LevelComplete", {{"CurrentLevelIndex", 3}, {"CoinsScore", 230}}),
    });
    // Player two: closes the skin advert early and loses level 1.
    AddPlayer(f, {
        AM("level_start", {{"level_count", 1}}),
        AM("video_ads_available", Ad("rewarded", "get_claim_skin", "success")),
        AM("video_ads_started", Ad("rewarded", "get_claim_skin", "start")),
        AM("video_ads_watched", Ad("rewarded", "get_claim_skin", "canceled")),
        AM("video_ads_started", Ad("rewarded", "get_claim_skin", "fail")),
        AM("level_finish", {{"level_count", 1}, {"result", "lose"}}),
    });

    EXPECT_EQ(f.players, 2);
    // Levels are looked up by their own number, so two entries mean keys 1 and 2. A wrong size
    // stops the test here, since the lines below rely on both levels being there.
    ASSERT_EQ(f.levels.size(), 2u);
    EXPECT_EQ(f.levels[1].players, 2);
    // Player one starts level 1 twice and player two once. The LevelStart event that Facebook gets
    // for the same level adds nothing; counting it too would give 4.
    EXPECT_EQ(f.levels[1].starts, 3);
    EXPECT_EQ(f.levels[1].wins, 1);
    EXPECT_EQ(f.levels[1].losses, 2);
    EXPECT_EQ(f.levels[2].players, 1);
    EXPECT_EQ(f.levels[2].wins, 1);

    const FunnelAdverts& multiplier = f.adverts[{"get_coin_multiplier", "rewarded"}];
    EXPECT_EQ(multiplier.offers, 1);
    EXPECT_EQ(multiplier.shown, 1);
    EXPECT_EQ(multiplier.watched, 1);
    const FunnelAdverts& skin = f.adverts[{"get_claim_skin", "rewarded"}];
    // Two video_ads_started events came in for this advert, but the one with result fail goes to
    // failed, so shown stays at 1. The canceled showing must not count as watched.
    EXPECT_EQ(skin.shown, 1);
    EXPECT_EQ(skin.failed, 1);
    EXPECT_EQ(skin.canceled, 1);
    EXPECT_EQ(skin.watched, 0);
    const FunnelAdverts& continueAd = f.adverts[{"ad_on_continue", "interstitial"}];
    // An advert that was not available still counts as an offer, so the table can show how often
    // there was nothing to play.
    EXPECT_EQ(continueAd.offers, 1);
    EXPECT_EQ(continueAd.available, 0);

    EXPECT_DOUBLE_EQ(f.coinsEarned["DailyReward"], 30);
    EXPECT_DOUBLE_EQ(f.coinsSpent["ItemA"], 100);
    EXPECT_EQ(f.itemsReceived["Chest"], 1);
    // 0 -> 230 with +30 and -100 reported: 300 came from play (purses, multiplier).
    EXPECT_DOUBLE_EQ(f.coinsUnattributed, 300);

    std::string text = FormatFunnel(f);
    EXPECT_NE(text.find("Funnel of 2 player(s)"), std::string::npos) << text;
    // The row pins the order and width of the columns as well as the numbers: level 1, 2 players,
    // 3 starts, 1 win, 2 losses, and 1 / 3 = 33.3% of the starts won.
    EXPECT_NE(text.find("     1        2       3      1       2     33.3%"), std::string::npos) << text;
}

TEST(ReportCommandTest, BotRunGivesAFunnelOfItsLevels) {
    TempDir data;
    // The fixed seed and the winning bot make the run repeatable; 3000 frames have to be enough to
    // reach the second level, which is checked further down.
    auto play = RunGameBinary({"--headless", "--seed", "1", "--autoplay", "win", "--frames", "3000", "--data-dir",
                               data.Str()});
    ASSERT_EQ(play.code, 0) << play.output;
    std::string file = (data.Path() / "analytics.jsonl").string();
    // A run killed mid-line leaves a torn tail; the report reads past it.
    { std::ofstream(file, std::ios::app) << R"({"service":"AppMetrica","event":"lev)"; }

    size_t skipped = 0;
    // Reading the damaged file here gives the expected number of events, so the test does not
    // depend on how many the bot happens to write.
    std::vector<AnalyticsLine> lines = AnalyticsLog::Read(file, &skipped);
    ASSERT_FALSE(lines.empty());
    Funnel expected;
    AddPlayer(expected, lines);
    ASSERT_GE(expected.levels.size(), 2u) << "the bot plays past the first level";
    EXPECT_EQ(expected.levels[1].wins, 1);
    EXPECT_EQ(expected.levels[1].losses, 0);

    auto report = RunGameBinary({"--report", file});
    ASSERT_EQ(report.code, 0) << report.output;
    EXPECT_NE(report.output.find("Funnel of 1 player(s), " + std::to_string(lines.size()) + " events"), std::string::npos)
        << report.output;
    EXPECT_NE(report.output.find("(1 torn or unreadable line(s) skipped)"), std::string::npos) << report.output;
    EXPECT_NE(report.output.find("     1        1       1      1       0    100.0%"), std::string::npos) << report.output;
    EXPECT_NE(report.output.find("ad_on_continue"), std::string::npos) << report.output;
}

TEST(ReportCommandTest, ReportTakesOneFileAPlayerAndNeedsOne) {
    Options o;
    std::string error;
    // A repeated --report adds to the list in the order given instead of replacing the earlier
    // file.
    ASSERT_TRUE(ParseOptions({"--report", "a.jsonl", "--report", "b.jsonl"}, o, error)) << error;
    EXPECT_EQ(o.reportFiles, (std::vector<std::string>{"a.jsonl", "b.jsonl"}));
    // A fresh Options keeps the files of the first parse out of this one. With no value after it,
    // --report must be refused by name.
    Options none;
    EXPECT_FALSE(ParseOptions({"--report"}, none, error));
    EXPECT_NE(error.find("--report"), std::string::npos);
}

TEST(ReportCommandTest, MissingFileIsABadArgument) {
    TempDir data;
    // The folder was just made, so the file cannot be there; the run must end with code 2 and name
    // the file.
    auto r = RunGameBinary({"--report", (data.Path() / "none.jsonl").string()});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("none.jsonl"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace tf
