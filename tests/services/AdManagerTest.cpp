// The advert service against a hand-driven SDK: what each SDK event does (report, game time, what
// follows) paused and not, the load retries and their waits, the spacing of interstitials, the
// shows, the reward grant, and start-up with and without an SDK key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arena/PlayerStore.h"
#include "core/StorageManager.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/sdk/AdProvider.h"
#include "platform/sdk/AdSettings.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "presentation/LvlUI.h"
#include "presentation/SkinRevealer.h"
#include "services/AdManager.h"

namespace tf::services_test {
namespace {

// Puts the advert service in a small scene with an SDK whose events the tests raise by hand, and
// steps the clock in frames of a sixteenth of a second. A test raises an event or calls a show
// method, then compares what came out: the report lines collected through onReport, the SDK
// journal, the pause state and the reward. The SDK and the environment variables must be in place
// before the service component is added, because the service takes its key, units and event
// subscriptions at start-up. Timers are driven by running frames, so waits are counted in exact
// sixteenths.
constexpr float kFrame = 1.0f / 16;  // exact in binary
// The length matters: HandSdk becomes initialised only if AdSettings::IsSdkKeyShape accepts the
// key, and 86 letters pass.
const std::string kKey(86, 'k');
// Both units have the accepted shape, 16 lower-case hexadecimal digits. They differ, so a journal
// line shows which unit the service asked for.
const char* const kInterstitialUnit = "0123456789abcdef";
const char* const kRewardedUnit = "fedcba9876543210";

// An SDK whose events the test raises by hand; every call into it goes to a journal.
class HandSdk : public AdProvider {
public:
    // Holds loads and shows as "Method unit" in call order. Setting the key, initialising and
    // asking for readiness leave no entry; tests see those through the fields.
    std::vector<std::string> calls;
    bool initialised = false;
    // The readiness flags are moved by the test alone: a load does not set them and a show does
    // not clear them.
    bool interstitialReady = false;
    bool rewardedReady = false;

    void SetSdkKey(const std::string& key) override { keySet = key; }
    // Judges the key stored by SetSdkKey, so the key has to be set first. No event is raised from
    // here.
    void InitializeSdk() override { initialised = AdSettings::IsSdkKeyShape(keySet); }
    bool IsInitialized() const override { return initialised; }
    void LoadInterstitial(const std::string& unit) override { calls.push_back("LoadInterstitial " + unit); }
    // The unit is ignored, so one flag answers for the continue and the replay interstitial alike.
    bool IsInterstitialReady(const std::string&) const override { return interstitialReady; }
    void ShowInterstitial(const std::string& unit) override { calls.push_back("ShowInterstitial " + unit); }
    void LoadRewardedAd(const std::string& unit) override { calls.push_back("LoadRewardedAd " + unit); }
    bool IsRewardedAdReady(const std::string&) const override { return rewardedReady; }
    void ShowRewardedAd(const std::string& unit) override { calls.push_back("ShowRewardedAd " + unit); }

    std::string keySet;
};

// Sets a variable for the lifetime of the object, replacing a value already there. The destructor
// removes the variable and does not bring an earlier value back. Only the pointer to the name is
// kept, so the name must outlive the object.
struct ScopedEnv {
    const char* name;
    ScopedEnv(const char* name, const std::string& value) : name(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnv() { unsetenv(name); }
};

class AdManagerTest : public ::testing::Test {
protected:
    // The order counts. Stored prefs are emptied first, the sink is added before the service so
    // that its start-up messages are captured, and the SDK is installed before AdManager is added
    // so that the service subscribes to this one.
    void SetUp() override {
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        log = std::make_shared<CaptureSink>();
        Log::AddSink(log);
        sdk = std::make_shared<HandSdk>();
        AdProvider::Install(sdk);
        GameObject* services = scene.CreateGameObject("Services");
        storage = services->AddComponent<StorageManager>();
        purse = scene.CreateGameObject("Player")->AddComponent<PlayerStore>();
        GameObject* screen = scene.CreateGameObject("Canvas");
        ui = screen->AddComponent<LvlUI>();
        skin = scene.CreateGameObject("Skin")->AddComponent<SkinRevealer>();
        // Three skins with ids equal to their positions, the current one being 2. A claim
        // therefore stores 2, which can be told from the 0 the tests put there beforehand.
        skin->Skins.resize(3);
        for (int i = 0; i < 3; ++i) skin->Skins[i].id = i;
        skin->CurrentSkinIndex = 2;
        ui->Skin = skin;
        ads = services->AddComponent<AdManager>();
        ads->onReport = [this](const std::string& stage, const std::string& type, const std::string& placement,
                               const std::string& result) {
            reports.push_back(stage + " " + type + " " + placement + " " + result);
        };
        // Whatever start-up and the first frame asked of the SDK is dropped from the journal, so
        // each test body begins with an empty one.
        scene.Frame(kFrame);
        sdk->calls.clear();
    }
    // The provider, the log sinks and the prefs outlive a fixture, so they are put back here. The
    // environment variables go later, when the ScopedEnv members are destroyed.
    void TearDown() override {
        AdProvider::Install(nullptr);
        Log::RemoveSink(log);
        Prefs::DeleteAll();
    }
    // Turns seconds into whole frames, rounding to the nearest: 29.5 s gives 472 frames and 2 s
    // minus one frame gives 31. The frames also run while game time is paused, which is how tests
    // let real time pass under an advert.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds * 16 + 0.5f); i < n; ++i) scene.Frame(kFrame);
    }
    bool Paused() const { return scene.time.timeScale == 0; }

    // Members are built in this order and destroyed in reverse, so the variables are set before
    // the scene exists and still set while it is torn down.
    ScopedEnv key{AdSettings::kSdkKeyVar, kKey};
    ScopedEnv completed{AdSettings::kCompletedUnitVar, kInterstitialUnit};
    ScopedEnv rewarded{AdSettings::kRewardedUnitVar, kRewardedUnit};
    Scene scene;
    std::shared_ptr<CaptureSink> log;
    std::shared_ptr<HandSdk> sdk;
    StorageManager* storage = nullptr;
    PlayerStore* purse = nullptr;
    LvlUI* ui = nullptr;
    SkinRevealer* skin = nullptr;
    AdManager* ads = nullptr;
    // One line for each report, as "stage type placement result".
    std::vector<std::string> reports;
};

// The body makes no call of its own; it reads what the start-up in SetUp left behind.
TEST_F(AdManagerTest, StartSetsTheKeyInitialisesAndLoadsBothKinds) {
    EXPECT_EQ(sdk->keySet, kKey);
    EXPECT_EQ(log->Count("ApplovinMAXSdk successfully initialized!"), 1);
    EXPECT_EQ(ads->completedAdUnitId, kInterstitialUnit);
    // The fixture sets no variable for this unit, so the value has to come from the completed one.
    EXPECT_EQ(ads->failedAdUnitId, kInterstitialUnit) << "the replay interstitial shares the unit by default";
    EXPECT_EQ(ads->rewardedAdUnitId, kRewardedUnit);
    // One handler per event, two on each hidden event.
    EXPECT_EQ(sdk->OnSdkInitializedEvent.HandlerCount(), 1u);
    EXPECT_EQ(sdk->OnInterstitialHiddenEvent.HandlerCount(), 2u);
    EXPECT_EQ(sdk->OnRewardedAdHiddenEvent.HandlerCount(), 2u);
    EXPECT_EQ(sdk->OnRewardedAdReceivedRewardEvent.HandlerCount(), 1u);
    // The key is a secret: nothing in the log carries it.
    EXPECT_FALSE(log->Contains(kKey));
}

TEST_F(AdManagerTest, WithoutAKeyTheServiceSaysSoAndAdvertsAreSimplyNotAvailable) {
    // Takes the hand-driven SDK away and removes the key before a second service is built in its
    // own scene. The fixture's service has already started and is not looked at here.
    AdProvider::Install(nullptr);
    unsetenv(AdSettings::kSdkKeyVar);
    Scene bare;
    auto capture = std::make_shared<CaptureSink>();
    // The sink must be in place before AddComponent: the failure message is expected straight
    // after it, before a single frame has run.
    Log::AddSink(capture);
    AdManager* lone = bare.CreateGameObject("Services")->AddComponent<AdManager>();
    std::vector<std::string> seen;
    lone->onReport = [&](const std::string& s, const std::string& t, const std::string& p, const std::string& r) {
        seen.push_back(s + " " + t + " " + p + " " + r);
    };
    EXPECT_EQ(capture->Count("ApplovinMAXSdk initializing is failed!"), 1);
    // Thirty-two frames are 2 s of game time. No report may come from them, since the list below
    // holds just the two lines of the shows.
    for (int i = 0; i < 32; ++i) bare.Frame(kFrame);  // loads fail and are retried quietly
    lone->ShowRewardedAd(0, "get_coin_multiplier");
    lone->ShowCompletedInterstitial();
    EXPECT_EQ(seen, (std::vector<std::string>{"available rewarded get_coin_multiplier not_available",
                                              "available interstitial ad_on_continue not_available"}));
    // A show that is refused must leave game time running, as no advert will close later to resume
    // it.
    EXPECT_EQ(bare.time.timeScale, 1);
    Log::RemoveSink(capture);
}

// Each SDK event, with game time paused (an advert on screen) or running: what is reported, whether
// game time runs afterwards, and which SDK calls and grant follow.
TEST_F(AdManagerTest, EveryEventHandlerPausedOrNot) {
    // The leading space lets a call name and its unit be joined directly into a journal line.
    const std::string I = std::string(" ") + kInterstitialUnit, R = std::string(" ") + kRewardedUnit;
    // One interstitial reload appears as two identical entries, because the completed and the
    // failed advert share one unit here. A rewarded reload is a single entry.
    const std::vector<std::string> reloadI = {"LoadInterstitial" + I, "LoadInterstitial" + I};
    const std::vector<std::string> reloadR = {"LoadRewardedAd" + R};
    // paused is set before the event is raised and pausedAfter is compared afterwards. Reports and
    // calls are compared as whole lists, so an extra entry fails the row as much as a missing one.
    struct Row {
        const char* event;
        std::function<void(HandSdk&)> raise;
        bool paused;
        std::vector<std::string> reports;
        bool pausedAfter;
        std::vector<std::string> calls;
        const char* grant;  // "", "skin"
    };
    auto rewardedHidden = [](HandSdk& s) { s.OnRewardedAdHiddenEvent.Raise(kRewardedUnit); };
    auto interstitialHidden = [](HandSdk& s) { s.OnInterstitialHiddenEvent.Raise(kInterstitialUnit); };
    // The running rows show the rule behind the reports: clicked, hidden and reward report only if
    // game time was stopped, so the first of them in a show speaks and resumes the game, and the
    // later ones stay silent. A failed display reports either way, and a reward is granted either
    // way. Hidden events have two handlers that both reload, which gives two entries for the
    // rewarded unit and four for the interstitials.
    const std::vector<Row> rows = {
        {"rewarded loaded", [](HandSdk& s) { s.OnRewardedAdLoadedEvent.Raise(kRewardedUnit); }, true, {}, true, {}, ""},
        {"rewarded failed to display", [](HandSdk& s) { s.OnRewardedAdFailedToDisplayEvent.Raise(kRewardedUnit, -23); },
         true, {"started rewarded get_claim_skin fail"}, false, reloadR, ""},
        {"rewarded failed to display, running", [](HandSdk& s) { s.OnRewardedAdFailedToDisplayEvent.Raise(kRewardedUnit, -23); },
         false, {"started rewarded get_claim_skin fail"}, false, reloadR, ""},
        {"rewarded displayed", [](HandSdk& s) { s.OnRewardedAdDisplayedEvent.Raise(kRewardedUnit); }, true,
         {"started rewarded get_claim_skin start"}, true, {}, ""},
        {"rewarded clicked", [](HandSdk& s) { s.OnRewardedAdClickedEvent.Raise(kRewardedUnit); }, true,
         {"watched rewarded get_claim_skin clicked"}, false, reloadR, ""},
        {"rewarded clicked, running", [](HandSdk& s) { s.OnRewardedAdClickedEvent.Raise(kRewardedUnit); }, false, {},
         false, reloadR, ""},
        {"rewarded hidden", rewardedHidden, true, {"watched rewarded get_claim_skin canceled"}, false,
         {reloadR[0], reloadR[0]}, ""},
        {"rewarded hidden, running", rewardedHidden, false, {}, false, {reloadR[0], reloadR[0]}, ""},
        {"reward received", [](HandSdk& s) { s.OnRewardedAdReceivedRewardEvent.Raise(kRewardedUnit, "coins", 1); }, true,
         {"watched rewarded get_claim_skin watched"}, false, {}, "skin"},
        {"reward received, running", [](HandSdk& s) { s.OnRewardedAdReceivedRewardEvent.Raise(kRewardedUnit, "coins", 1); },
         false, {}, false, {}, "skin"},
        {"interstitial loaded", [](HandSdk& s) { s.OnInterstitialLoadedEvent.Raise(kInterstitialUnit); }, true, {}, true,
         {}, ""},
        {"interstitial failed to display",
         [](HandSdk& s) { s.OnInterstitialAdFailedToDisplayEvent.Raise(kInterstitialUnit, -23); }, true,
         {"started interstitial ad_on_continue fail"}, false, reloadI, ""},
        {"interstitial displayed", [](HandSdk& s) { s.OnInterstitialDisplayedEvent.Raise(kInterstitialUnit); }, true,
         {"started interstitial ad_on_continue start"}, true, reloadI, ""},
        {"interstitial clicked", [](HandSdk& s) { s.OnInterstitialClickedEvent.Raise(kInterstitialUnit); }, true,
         {"watched interstitial ad_on_continue clicked"}, false, reloadI, ""},
        {"interstitial clicked, running", [](HandSdk& s) { s.OnInterstitialClickedEvent.Raise(kInterstitialUnit); },
         false, {}, false, reloadI, ""},
        // The first hidden handler resumes the game, so the second never reports "watched".
        {"interstitial hidden", interstitialHidden, true, {"watched interstitial ad_on_continue canceled"}, false,
         {reloadI[0], reloadI[0], reloadI[0], reloadI[0]}, ""},
        {"interstitial hidden, running", interstitialHidden, false, {}, false,
         {reloadI[0], reloadI[0], reloadI[0], reloadI[0]}, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.event);
        // Expectations are picked from the row's name: "interstitial", "loaded" and a leading
        // "reward received" all steer the checks. "reward received" lacks "interstitial" and so
        // gets the rewarded placement. A new row must be named to match.
        const bool rewardedKind = std::string(r.event).find("interstitial") == std::string::npos;
        ads->currentPlacement = rewardedKind ? "get_claim_skin" : "ad_on_continue";
        // Type 1 is the skin claim. The retry count starts at 3 so that a reset to 0 by a loaded
        // event can be seen.
        ads->rewardType = 1;
        ads->retryAttempt = 3;
        storage->ClaimedSkinIndex(0);
        skin->CurrentSkinIndex = 2;  // the panel reads it back from the store after a claim
        // The pause state is set before the two records are cleared, so they hold nothing but the
        // effects of the event.
        Time::SetTimeScale(r.paused ? 0 : 1);
        reports.clear();
        sdk->calls.clear();
        // The captured log grows from row to row, so the row is judged by the difference in the
        // count.
        const int errorsBefore = log->Count("canceled");

        r.raise(*sdk);

        EXPECT_EQ(reports, r.reports);
        EXPECT_EQ(Paused(), r.pausedAfter);
        EXPECT_EQ(sdk->calls, r.calls);
        const bool loaded = std::string(r.event).find("loaded") != std::string::npos;
        // Only the loaded events reset the retry count; closing, clicking or failing to display
        // leaves it at 3.
        EXPECT_EQ(ads->retryAttempt, loaded ? 0 : 3);
        EXPECT_EQ(storage->ClaimedSkinIndex(), std::string(r.grant) == "skin" ? 2 : 0);
        if (std::string(r.event).starts_with("reward received")) {
            // The grant uses the stored type up and puts it back to 0.
            EXPECT_EQ(ads->rewardType, 0);
        }
        // Closing a rewarded advert unwatched also writes a log line. Closing an interstitial
        // gives a "canceled" report but no such line, so the match includes the kind and the
        // placement.
        const bool canceled = !r.reports.empty() && r.reports[0].ends_with("rewarded get_claim_skin canceled");
        EXPECT_EQ(log->Count("canceled") - errorsBefore, canceled ? 1 : 0);
    }
}

TEST_F(AdManagerTest, ConsecutiveLoadFailuresWaitLongerUpTo64SecondsAndShareOneCounter) {
    // The wait doubles with each failure in a row: the first waits 2 s, the fifth 32 s and the
    // sixth 64 s. The seventh and eighth show that it stops growing there.
    const float waits[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (float wait : waits) {
        SCOPED_TRACE(wait);
        sdk->calls.clear();
        sdk->OnRewardedAdLoadFailedEvent.Raise(kRewardedUnit, 204);
        // Stops one frame short, 31 frames for the 2 s wait, and the single frame below must then
        // bring the reload. Both ends are exact because a frame is a binary fraction.
        Run(wait - kFrame);
        EXPECT_TRUE(sdk->calls.empty()) << "reloaded early";
        Run(kFrame);
        EXPECT_EQ(sdk->calls, std::vector<std::string>{std::string("LoadRewardedAd ") + kRewardedUnit});
    }
    // A success resets the count; the kinds share it.
    sdk->OnInterstitialLoadedEvent.Raise(kInterstitialUnit);
    sdk->OnInterstitialLoadFailedEvent.Raise(kInterstitialUnit, 204);
    // The interstitial failure was the first after the reset and waits 2 s. This one is the second
    // on the shared counter and waits 4 s, though it is the first for its kind.
    sdk->OnRewardedAdLoadFailedEvent.Raise(kRewardedUnit, 204);
    sdk->calls.clear();
    Run(2);
    EXPECT_EQ(sdk->calls, (std::vector<std::string>{std::string("LoadInterstitial ") + kInterstitialUnit,
                                                    std::string("LoadInterstitial ") + kInterstitialUnit}));
    sdk->calls.clear();
    Run(2);
    EXPECT_EQ(sdk->calls, std::vector<std::string>{std::string("LoadRewardedAd ") + kRewardedUnit}) << "second failure: 4 s";
    // The wait runs in game time.
    sdk->OnRewardedAdLoadedEvent.Raise(kRewardedUnit);
    sdk->OnRewardedAdLoadFailedEvent.Raise(kRewardedUnit, 204);
    sdk->calls.clear();
    Time::SetTimeScale(0);
    // Eighty frames at scale 0 do not use up any of the 2 s wait, so the full 2 s still have to
    // run once the clock moves again.
    Run(5);
    EXPECT_TRUE(sdk->calls.empty());
    Time::SetTimeScale(1);
    Run(2);
    EXPECT_EQ(sdk->calls.size(), 1u);
}

TEST_F(AdManagerTest, InterstitialSlotsAreSpacedByTheGameTimeTimer) {
    sdk->interstitialReady = true;
    // First slot of the run: timer 0, the advert shows and game time stops.
    ads->ShowCompletedInterstitial();
    EXPECT_EQ(reports, std::vector<std::string>{"available interstitial ad_on_continue success"});
    EXPECT_EQ(sdk->calls, std::vector<std::string>{std::string("ShowInterstitial ") + kInterstitialUnit});
    EXPECT_TRUE(Paused());
    EXPECT_EQ(ads->currentPlacement, "ad_on_continue");
    // The timer stands while the advert is on screen.
    Run(40);
    // Forty seconds of frames exceed the 30 s spacing, so a timer running on real time would have
    // reached zero by now.
    EXPECT_FLOAT_EQ(ads->adTimer, 30);
    sdk->OnInterstitialHiddenEvent.Raise(kInterstitialUnit);
    // The rest depends on game time moving, hence an assertion that ends the test.
    ASSERT_FALSE(Paused());
    // Within 30 s of game time: nothing, not even a report.
    Run(29.5f);
    reports.clear();
    sdk->calls.clear();
    // The replay slot is held back by the timer the continue slot armed, with 0.5 s still to go.
    ads->ShowFailedInterstitial();
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(sdk->calls.empty());
    EXPECT_FALSE(Paused());
    // Elapsed but nothing ready: "not_available", and the timer is armed again all the same.
    Run(0.5f);
    sdk->interstitialReady = false;
    ads->ShowFailedInterstitial();
    EXPECT_EQ(reports, std::vector<std::string>{"available interstitial ad_on_replay not_available"});
    // Armed to 30 even though no advert was shown, so a missed slot costs the full spacing too.
    EXPECT_FLOAT_EQ(ads->adTimer, 30);
    EXPECT_FALSE(Paused());
}

TEST_F(AdManagerTest, RewardedAdvertShowsOnlyWhenReadyAndDefersTheNextInterstitial) {
    // Not ready: reported, nothing else changes.
    ads->adTimer = 0;
    ads->ShowRewardedAd(1, "get_claim_skin");
    EXPECT_EQ(reports, std::vector<std::string>{"available rewarded get_claim_skin not_available"});
    EXPECT_FALSE(Paused());
    EXPECT_FLOAT_EQ(ads->adTimer, 0);
    EXPECT_TRUE(sdk->calls.empty());

    reports.clear();
    sdk->rewardedReady = true;
    // Both kinds are ready, so only the timer can hold the interstitial back further down.
    sdk->interstitialReady = true;
    ads->ShowRewardedAd(1, "get_claim_skin");
    EXPECT_EQ(reports, std::vector<std::string>{"available rewarded get_claim_skin success"});
    EXPECT_EQ(sdk->calls, std::vector<std::string>{std::string("ShowRewardedAd ") + kRewardedUnit});
    EXPECT_TRUE(Paused());
    EXPECT_EQ(ads->rewardType, 1);
    EXPECT_EQ(ads->currentPlacement, "get_claim_skin");
    // A rewarded show arms the shared timer with 45 s, longer than the 30 s an interstitial sets.
    EXPECT_FLOAT_EQ(ads->adTimer, 45);
    // The reward event resumes game time. Without it or the hidden event the timer would still
    // read 45 after the ten seconds.
    sdk->OnRewardedAdReceivedRewardEvent.Raise(kRewardedUnit, "coins", 1);
    sdk->OnRewardedAdHiddenEvent.Raise(kRewardedUnit);
    // Ten seconds later the continue's interstitial is still held back by the cooldown.
    Run(10);
    reports.clear();
    ads->ShowCompletedInterstitial();
    EXPECT_TRUE(reports.empty());
    // 45 less the 10 s that ran. The skipped slot did not arm the timer again.
    EXPECT_FLOAT_EQ(ads->adTimer, 35);
}

TEST_F(AdManagerTest, TheRewardFollowsTheTypeStoredAtTheShowEachOnce) {
    struct Row {
        int type;
        const char* placement;
        int purseAfter;
        int claimedAfter;
    };
    // Type 0 turns 4 coins into 20 and claims nothing; type 1 leaves the 4 coins and stores skin
    // 2.
    const Row rows[] = {{0, "get_coin_multiplier", 20, 0}, {1, "get_claim_skin", 4, 2}};
    sdk->rewardedReady = true;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.placement);
        // Both rows use the same service and store, so what the previous row granted is undone
        // first.
        purse->collectedCoins = 4;
        storage->ClaimedSkinIndex(0);
        skin->CurrentSkinIndex = 2;
        ads->ShowRewardedAd(r.type, r.placement);
        sdk->OnRewardedAdDisplayedEvent.Raise(kRewardedUnit);
        sdk->OnRewardedAdReceivedRewardEvent.Raise(kRewardedUnit, "coins", 1);
        // The hidden event after the reward must not grant again: the purse has to stay at 20.
        sdk->OnRewardedAdHiddenEvent.Raise(kRewardedUnit);
        EXPECT_EQ(purse->collectedCoins, r.purseAfter);
        EXPECT_EQ(storage->ClaimedSkinIndex(), r.claimedAfter);
    }
}

}  // namespace
}  // namespace tf::services_test
