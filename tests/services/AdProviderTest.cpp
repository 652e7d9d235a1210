// The advert SDK's local stand-in and its settings: the outcome script, loads with their latency
// and failures, shows that end watched, closed, clicked or failed, the settings' shapes and
// sources; and the advert service on top of it, where the reward and hidden events race.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "arena/PlayerStore.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/AdScript.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/AdLocalProvider.h"
#include "platform/storage/Prefs.h"
#include "presentation/LvlUI.h"
#include "services/AdManager.h"

namespace tf::services_test {
namespace {

// Checks the local ad provider in layers: the script that decides outcomes, the event list, the
// provider's timing, the settings, and finally the advert service on top of it in a scene. In the
// provider tests a load or show call only starts something; Pump moves time on and raises the
// events, which a Recorder lists in order. A provider takes its script when it is built, and needs
// SetSdkKey followed by InitializeSdk before a load can succeed. The last test calls neither and
// does not pump: it installs the provider, sets the key in the environment and lets scene frames
// do the rest.
const std::string kKey = std::string(40, 'A') + std::string(40, 'z') + "0-9_-x";
// Sixteen lower-case hexadecimal digits, the shape the settings accept for a unit.
const char* const kUnit = "00112233aabbccdd";

TEST(AdScriptTest, ReadsEachOutcomeAndRefusesBadLinesWithTheirNumber) {
    AdScript script;
    std::string error;
    // Comments, also after a step, and blank lines are skipped. The seconds may be left out, and
    // reward-last may follow them on a show.
    ASSERT_TRUE(script.Parse("# a comment\nload fail 1.5\n\nshow closed\nshow watched 2 reward-last  # late\n"
                             "load ok\nshow clicked 0\nshow fail\n",
                             error))
        << error;
    // Loads and shows are handed out from separate sequences: the second NextLoad gives "load ok",
    // although two shows stand before it in the text.
    AdLoadStep l = script.NextLoad();
    EXPECT_FALSE(l.ok);
    EXPECT_FLOAT_EQ(*l.seconds, 1.5f);
    l = script.NextLoad();
    EXPECT_TRUE(l.ok);
    // The seconds are optional, and a step written without them leaves the value unset instead of
    // 0.
    EXPECT_FALSE(l.seconds);
    const AdShowOutcome outcomes[] = {AdShowOutcome::Closed, AdShowOutcome::Watched, AdShowOutcome::Clicked,
                                      AdShowOutcome::Fail};
    for (AdShowOutcome o : outcomes) {
        AdShowStep s = script.NextShow();
        EXPECT_EQ(s.outcome, o);
        // Only the watched step carried the reward-last flag.
        EXPECT_EQ(s.rewardLast, o == AdShowOutcome::Watched);
    }
    // Past the end: loads succeed, adverts are watched.
    EXPECT_TRUE(script.NextLoad().ok);
    // The four scripted shows are used up by now, so this answer is the default.
    EXPECT_EQ(script.NextShow().outcome, AdShowOutcome::Watched);

    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad bad[] = {
        {"load maybe", "line 1: load takes ok or fail, got \"maybe\""},
        {"load ok\nshow skipped", "line 2: show takes watched, closed, clicked or fail, got \"skipped\""},
        {"show", "line 1: \"show\" needs an outcome"},
        {"play watched", "line 1: expected load or show, got \"play\""},
        {"load ok 1x", "line 1: \"1x\" is not a number of seconds from 0 to 3600"},
        {"load ok reward-last", "line 1: unexpected \"reward-last\""},
        {"show watched 1 2", "line 1: unexpected \"2\""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        // A fresh script for each text, so that no row sees what an earlier one parsed.
        AdScript s;
        std::string why;
        EXPECT_FALSE(s.Parse(b.text, why));
        EXPECT_EQ(why, b.error);
    }
}

// Every event the stand-in raises, as "event unit" in order.
struct Recorder {
    std::vector<std::string> events;
    // Subscribes under id 1 on each event; the ids belong to one event, so the same number can be
    // used throughout. The handlers keep a pointer to this recorder, which must stay where it is
    // as long as the provider raises events.
    void Attach(AdProvider& p) {
        auto rec = [this](const char* name) {
            // The trailing pack takes whatever an event passes after the unit, such as an error
            // code or the reward's name and amount, so one handler form fits events with different
            // arguments.
            return [this, name](const std::string& unit, auto&&...) { events.push_back(std::string(name) + " " + unit); };
        };
        p.OnInterstitialLoadedEvent.Subscribe(1, rec("i-loaded"));
        p.OnInterstitialLoadFailedEvent.Subscribe(1, rec("i-load-failed"));
        p.OnInterstitialAdFailedToDisplayEvent.Subscribe(1, rec("i-display-failed"));
        p.OnInterstitialDisplayedEvent.Subscribe(1, rec("i-displayed"));
        p.OnInterstitialClickedEvent.Subscribe(1, rec("i-clicked"));
        p.OnInterstitialHiddenEvent.Subscribe(1, rec("i-hidden"));
        p.OnRewardedAdLoadedEvent.Subscribe(1, rec("r-loaded"));
        p.OnRewardedAdLoadFailedEvent.Subscribe(1, rec("r-load-failed"));
        p.OnRewardedAdFailedToDisplayEvent.Subscribe(1, rec("r-display-failed"));
        p.OnRewardedAdDisplayedEvent.Subscribe(1, rec("r-displayed"));
        p.OnRewardedAdClickedEvent.Subscribe(1, rec("r-clicked"));
        p.OnRewardedAdHiddenEvent.Subscribe(1, rec("r-hidden"));
        p.OnRewardedAdReceivedRewardEvent.Subscribe(1, rec("r-reward"));
    }
};

// Handlers that change the list while the event is raised: one taking itself back, one taking a
// later handler back, one subscribing a newcomer, one raising the event again.
TEST(AdEventTest, HandlersMayChangeTheListWhileItIsRaised) {
    AdEvent<int> event;
    std::vector<std::string> calls;
    // Builds a handler that notes its name and the round, so "late2" means the handler called late
    // ran in round 2.
    auto record = [&](const char* name) { return [&calls, name](int round) { calls.push_back(name + std::to_string(round)); }; };
    event.Subscribe(1, [&](int round) {
        calls.push_back("once" + std::to_string(round));
        // Taking itself back during its own call must not make the round skip the handler that
        // follows.
        event.Unsubscribe(1);
    });
    event.Subscribe(2, [&](int round) {
        calls.push_back("cutter" + std::to_string(round));
        // The changes are made in round 1 only; round 2 then shows the list they left.
        if (round == 1) {
            event.Unsubscribe(3);
            // A handler subscribed during a round waits for the next one, which is why "late1" is
            // not in the list below.
            event.Subscribe(4, record("late"));
            event.Subscribe(3, record("again"));
            event.Unsubscribe(3);  // taken back before its first round: never called
        }
    });
    event.Subscribe(3, record("cut"));
    event.Subscribe(5, record("last"));
    EXPECT_EQ(event.HandlerCount(), 4u);

    event.Raise(1);
    // Handler 3 was in the list when the round began but was taken back before its turn, so "cut1"
    // does not appear.
    EXPECT_EQ(calls, (std::vector<std::string>{"once1", "cutter1", "last1"}));
    // Four handlers, less 1 and 3, plus the newcomer 4.
    EXPECT_EQ(event.HandlerCount(), 3u);
    calls.clear();
    event.Raise(2);
    // Handlers run in the order they subscribed, not by id: 5 was there before 4.
    EXPECT_EQ(calls, (std::vector<std::string>{"cutter2", "last2", "late2"}));

    // A handler that raises the event again: the inner round sees the same list, and a handler the
    // inner round takes back stays out of the outer one too.
    AdEvent<int> nested;
    calls.clear();
    nested.Subscribe(1, [&](int depth) {
        calls.push_back("outer" + std::to_string(depth));
        // Raises the inner round from depth 0 only, or the handler would call itself without end.
        if (depth == 0) nested.Raise(1);
    });
    nested.Subscribe(2, [&](int depth) {
        calls.push_back("gone" + std::to_string(depth));
        nested.Unsubscribe(2);
    });
    nested.Subscribe(3, record("tail"));
    nested.Raise(0);
    // The inner round runs to its end inside outer0. It calls gone once, which takes itself back,
    // so the outer round goes straight on to tail0.
    EXPECT_EQ(calls, (std::vector<std::string>{"outer0", "outer1", "gone1", "tail1", "tail0"}));
    // outer and tail remain.
    EXPECT_EQ(nested.HandlerCount(), 2u);
}

TEST(AdLocalProviderTest, LoadsAfterTheirLatencyAndFailWithoutAnSdkKey) {
    AdScript script;
    std::string error;
    // One good load after 1 s, then one failing after 0.25 s. The order shows below which calls
    // used up an answer.
    ASSERT_TRUE(script.Parse("load ok 1\nload fail 0.25\n", error));
    AdLocalProvider sdk(std::move(script));
    Recorder r;
    r.Attach(sdk);
    // Not initialised: the load fails, and no scripted answer is used up.
    sdk.LoadRewardedAd(kUnit);
    // Even a refused load answers through an event on a later pump.
    sdk.Pump(AdLocalProvider::kDefaultLoadSeconds);
    EXPECT_EQ(r.events, std::vector<std::string>{std::string("r-load-failed ") + kUnit});
    EXPECT_FALSE(sdk.IsRewardedAdReady(kUnit));

    sdk.SetSdkKey(kKey);
    sdk.InitializeSdk();
    EXPECT_TRUE(sdk.IsInitialized());
    r.events.clear();
    sdk.LoadInterstitial(kUnit);
    sdk.LoadInterstitial(kUnit);  // already loading: one load, one event
    // Two pumps of 0.5 s add up to the scripted second. The good answer was still there, so the
    // refused load above did not take it.
    sdk.Pump(0.5f);
    EXPECT_TRUE(r.events.empty());
    sdk.Pump(0.5f);
    EXPECT_EQ(r.events, std::vector<std::string>{std::string("i-loaded ") + kUnit});
    EXPECT_TRUE(sdk.IsInterstitialReady(kUnit));
    EXPECT_FALSE(sdk.IsRewardedAdReady(kUnit)) << "the kinds are loaded apart";
    r.events.clear();
    sdk.LoadRewardedAd(kUnit);
    // The failing step is next, which shows that the repeated interstitial load did not use up an
    // answer either.
    sdk.Pump(0.25f);
    EXPECT_EQ(r.events, std::vector<std::string>{std::string("r-load-failed ") + kUnit});
}

TEST(AdLocalProviderTest, EachShowOutcomeRaisesItsEventsInOrder) {
    const std::string u = std::string(" ") + kUnit;
    struct Row {
        const char* script;
        bool rewarded;
        std::vector<std::string> events;
    };
    // The events of a show in the order expected. A clicked rewarded advert still gives its
    // reward, reward-last swaps the reward and the hidden event, and an interstitial has no reward
    // event. A failed show ends with its one event.
    const Row rows[] = {
        {"show watched 2", true, {"r-displayed" + u, "r-reward" + u, "r-hidden" + u}},
        {"show watched 2 reward-last", true, {"r-displayed" + u, "r-hidden" + u, "r-reward" + u}},
        {"show closed 2", true, {"r-displayed" + u, "r-hidden" + u}},
        {"show clicked 2", true, {"r-displayed" + u, "r-clicked" + u, "r-reward" + u, "r-hidden" + u}},
        {"show fail", true, {"r-display-failed" + u}},
        {"show watched 2", false, {"i-displayed" + u, "i-hidden" + u}},
        {"show clicked 2", false, {"i-displayed" + u, "i-clicked" + u, "i-hidden" + u}},
        {"show fail", false, {"i-display-failed" + u}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.script) + (row.rewarded ? " rewarded" : " interstitial"));
        AdScript script;
        std::string error;
        // Each script starts with a load that takes 0 s, so the Pump(0) after the load call is
        // enough to make the advert ready.
        ASSERT_TRUE(script.Parse(std::string("load ok 0\n") + row.script, error));
        AdLocalProvider sdk(std::move(script));
        sdk.SetSdkKey(kKey);
        sdk.InitializeSdk();
        Recorder r;
        r.Attach(sdk);
        if (row.rewarded) sdk.LoadRewardedAd(kUnit);
        else sdk.LoadInterstitial(kUnit);
        sdk.Pump(0);
        r.events.clear();
        if (row.rewarded) sdk.ShowRewardedAd(kUnit);
        else sdk.ShowInterstitial(kUnit);
        EXPECT_TRUE(r.events.empty()) << "events arrive on the next pump, not inside the call";
        sdk.Pump(0);
        // A row with a single event is a failed display; the others have at least displayed and
        // hidden. Only a displayed advert is on screen.
        const bool failed = row.events.size() == 1;
        EXPECT_EQ(sdk.OnScreen().onScreen, !failed);
        // With 1.75 of 2 s gone there is still just the first event: the click and the reward come
        // at the end of the show too, not while it runs.
        sdk.Pump(1.75f);
        EXPECT_EQ(r.events.size(), 1u);
        sdk.Pump(0.25f);
        EXPECT_EQ(r.events, row.events);
        EXPECT_FALSE(sdk.OnScreen().onScreen);
        // A shown advert is used up.
        EXPECT_FALSE(row.rewarded ? sdk.IsRewardedAdReady(kUnit) : sdk.IsInterstitialReady(kUnit));
    }
}

TEST(AdLocalProviderTest, ShowingWhatIsNotReadyFailsToDisplayAndCloseEarlyEndsUnwatched) {
    // Built without a script, so it goes by its defaults: loads succeed and shows are watched.
    AdLocalProvider sdk;
    sdk.SetSdkKey(kKey);
    sdk.InitializeSdk();
    Recorder r;
    r.Attach(sdk);
    // Nothing has been loaded, so the show fails to display, and this is again told on the next
    // pump.
    sdk.ShowRewardedAd(kUnit);
    sdk.Pump(0);
    EXPECT_EQ(r.events, std::vector<std::string>{std::string("r-display-failed ") + kUnit});
    sdk.LoadRewardedAd(kUnit);
    sdk.Pump(AdLocalProvider::kDefaultLoadSeconds);
    r.events.clear();
    sdk.ShowRewardedAd(kUnit);
    sdk.Pump(1);
    // The time left counts down from the default show length as the pump moves on.
    EXPECT_NEAR(sdk.OnScreen().secondsLeft, AdLocalProvider::kDefaultShowSeconds - 1, 1e-4);
    sdk.CloseEarly();
    // The pump runs well past the time that was left. A reward from the original watched outcome
    // would show up here, but only the hidden event may follow.
    sdk.Pump(10);
    EXPECT_EQ(r.events, (std::vector<std::string>{std::string("r-displayed ") + kUnit,
                                                  std::string("r-hidden ") + kUnit}));
}

// Keeps a variable set until the end of the enclosing block. It is also removed when an assertion
// leaves the test early, so the next test does not see it.
struct ScopedEnv {
    const char* name;
    ScopedEnv(const char* name, const std::string& value) : name(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(name); }
};

TEST(AdSettingsTest, ShapesAreCheckedAndBadValuesAreNamedByFieldOnly) {
    struct Shape {
        std::string value;
        bool key;
        bool unit;
    };
    // A key is 86 characters long: 85 fail, and 86 with a "!" among them fail as well. A unit
    // needs 16 digits in lower case, so upper case, 15 digits and a "g" are refused. Neither shape
    // passes for the other.
    const Shape shapes[] = {
        {kKey, true, false},
        {kKey.substr(1), false, false},
        {kKey.substr(1) + "!", false, false},
        {"0123456789abcdef", false, true},
        {"0123456789ABCDEF", false, false},
        {"0123456789abcde", false, false},
        {"0123456789abcdeg", false, false},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.value);
        EXPECT_EQ(AdSettings::IsSdkKeyShape(s.value), s.key);
        EXPECT_EQ(AdSettings::IsAdUnitShape(s.value), s.unit);
    }

    // The process id in the name keeps runs that go on at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("tf-ad-settings-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "ad-settings.json";
    {
        // The enclosing block closes the stream, so the text is on disk before Read opens the
        // file.
        std::ofstream out(file);
        // One field for each case: a valid key, a valid unit, a text of the wrong shape, and a
        // number where a text belongs.
        out << R"({"sdkKey": ")" << kKey << R"(", "completedAdUnitId": "00112233aabbccdd",
                  "rewardedAdUnitId": "SECRET-BAD-UNIT", "failedAdUnitId": 7})";
    }
    std::vector<std::string> problems;
    AdSettings s = AdSettings::Read(file, problems);
    EXPECT_EQ(s.sdkKey, kKey);
    EXPECT_EQ(s.completedAdUnitId, "00112233aabbccdd");
    // A value of the wrong shape is dropped, and the fields around it are still read.
    EXPECT_EQ(s.rewardedAdUnitId, "");
    EXPECT_EQ(s.failedAdUnitId, "00112233aabbccdd") << "an absent or bad replay unit shares the continue unit";
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("failedAdUnitId: not a text"), std::string::npos);
    EXPECT_NE(problems[1].find("rewardedAdUnitId: must be 16 lower-case hexadecimal digits"), std::string::npos);
    // The messages name the field and the rule but must not quote the value, since a mistyped key
    // could otherwise end up in a log.
    for (const std::string& p : problems) EXPECT_EQ(p.find("SECRET"), std::string::npos) << p;

    // The environment wins over the file, and is held to the same shapes.
    {
        ScopedEnv unit(AdSettings::kRewardedUnitVar, "ffeeddccbbaa9988");
        // A malformed value in the environment does not displace the valid key of the file; it is
        // reported and passed over.
        ScopedEnv badKey(AdSettings::kSdkKeyVar, "short");
        problems.clear();
        s = AdSettings::Read(file, problems);
        EXPECT_EQ(s.rewardedAdUnitId, "ffeeddccbbaa9988");
        EXPECT_EQ(s.sdkKey, kKey);
        // The two problems of the file are still reported, although the environment supplies a
        // good rewarded unit, and the short key adds the third.
        EXPECT_EQ(problems.size(), 3u);
    }
    // A broken file gives nothing and says so; a missing one is fine.
    { std::ofstream(file) << "{\"sdkKey\": "; }
    problems.clear();
    s = AdSettings::Read(file, problems);
    EXPECT_TRUE(s.sdkKey.empty());
    // Text that is not complete JSON counts as one problem, not one for each field.
    EXPECT_EQ(problems.size(), 1u);
    problems.clear();
    AdSettings::Read(dir / "absent.json", problems);
    EXPECT_TRUE(problems.empty());
    std::filesystem::remove_all(dir);
}

// The advert service on the stand-in, the way a player meets it: a rewarded coin multiplier whose
// reward and hidden events come in either order, closed early, or clicked.
TEST(AdvertOnTheLocalProviderTest, TheRewardIsGrantedWhicheverSdkEventComesFirst) {
    // onScreen tells whether the advert should still be showing halfway through; a failed display
    // has already resumed the game by then.
    struct Row {
        const char* show;
        std::vector<std::string> reports;
        int purseAfter;
        bool onScreen;
    };
    // The reward-last row is the race. Hidden comes first, resumes game time and reports
    // "canceled"; the reward then finds the game running and adds no report, yet the 3 coins still
    // become 15. In the clicked row the click does the reporting and the reward is granted
    // silently.
    const Row rows[] = {
        {"show watched 1", {"started rewarded get_coin_multiplier start", "watched rewarded get_coin_multiplier watched"}, 15, true},
        {"show watched 1 reward-last",
         {"started rewarded get_coin_multiplier start", "watched rewarded get_coin_multiplier canceled"}, 15, true},
        {"show closed 1", {"started rewarded get_coin_multiplier start", "watched rewarded get_coin_multiplier canceled"}, 3,
         true},
        {"show clicked 1", {"started rewarded get_coin_multiplier start", "watched rewarded get_coin_multiplier clicked"}, 15,
         true},
        {"show fail", {"started rewarded get_coin_multiplier fail"}, 3, false},
    };
    ScopedEnv key(AdSettings::kSdkKeyVar, kKey);
    ScopedEnv unit(AdSettings::kRewardedUnitVar, kUnit);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.show);
        Prefs::Attach(nullptr);
        AdScript script;
        std::string error;
        ASSERT_TRUE(script.Parse(row.show, error));
        // Installed before the service is created, with a new provider for each row so that no
        // script or loaded advert carries over.
        AdProvider::Install(std::make_shared<AdLocalProvider>(std::move(script)));
        Scene scene;
        PlayerStore* purse = scene.CreateGameObject("Player")->AddComponent<PlayerStore>();
        scene.CreateGameObject("Canvas")->AddComponent<LvlUI>();
        AdManager* ads = scene.CreateGameObject("Services")->AddComponent<AdManager>();
        std::vector<std::string> reports;
        ads->onReport = [&](const std::string& s, const std::string& t, const std::string& p, const std::string& r) {
            // The answer to the show request is left out, so the rows list only what SDK events
            // caused.
            if (s != "available") reports.push_back(s + " " + t + " " + p + " " + r);
        };
        // One second of frames, which has to cover start-up and the default load time, since the
        // scripts give no load step.
        for (int i = 0; i < 16; ++i) scene.Frame(1.0f / 16);  // the advert loads
        purse->collectedCoins = 3;
        ads->ShowRewardedAd(0, "get_coin_multiplier");
        // Ends the test if the show did not start, as the checks below would then mean nothing.
        ASSERT_EQ(scene.time.timeScale, 0) << "game time stops for the advert";
        const double gameTime = scene.time.time;
        // Eight frames are 0.5 s of a 1 s advert. The provider has to move on while the time scale
        // is 0, or the advert would never end.
        for (int i = 0; i < 8; ++i) scene.Frame(1.0f / 16);  // half the advert
        EXPECT_EQ(scene.time.timeScale, row.onScreen ? 0 : 1);
        if (row.onScreen) {
            EXPECT_EQ(scene.time.time, gameTime) << "game time stands still under the advert";
        }
        // Another second brings the total to 1.5 s, past the end of the advert, so the reward and
        // hidden events have both arrived in either order.
        for (int i = 0; i < 16; ++i) scene.Frame(1.0f / 16);
        EXPECT_EQ(scene.time.timeScale, 1);
        EXPECT_EQ(reports, row.reports);
        EXPECT_EQ(purse->collectedCoins, row.purseAfter);
        // Takes the provider out while this row's scene still exists, so the next row starts
        // without one.
        AdProvider::Install(nullptr);
    }
}

}  // namespace
}  // namespace tf::services_test
