/*
 * Runs adverts from the first load to the reward, on top of an advert provider. Awake picks the
 * provider, subscribes the handlers and starts the first loads; from then on the Show methods
 * start an advert and the provider's events drive the rest. A Show method that finds an advert
 * ready stores its placement and pauses game time, and the handlers report with that placement
 * later. The zero time scale doubles as the mark of an open advert: the first closing handler to
 * see it resumes the game and reports, and those after it report nothing.
 */
#include "services/AdManager.h"

#include <algorithm>
#include <string_view>

#include "core/Singleton.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/scene/Ref.h"
#include "platform/sdk/AdSettings.h"
#include "platform/sdk/AdLocalProvider.h"
#include "platform/time/Time.h"
#include "presentation/LvlUI.h"
#include "services/AnalyticsManager.h"

namespace tf {

void AdManager::Reflect(FieldReader& f) {
    f.Field("interstitialTimer", interstitialTimer);
    f.Field("rewardedCooldown", rewardedCooldown);
}

void AdManager::Awake() {
    const AdSettings settings = AdSettings::ForThisInstall();
    completedAdUnitId = settings.completedAdUnitId;
    failedAdUnitId = settings.failedAdUnitId;
    rewardedAdUnitId = settings.rewardedAdUnitId;
    // With no provider installed a local one is made, so the rest of Awake can count on having
    // one.
    provider = AdProvider::Installed();
    if (!provider) provider = std::make_shared<AdLocalProvider>();
    AdProvider& sdk = *provider;
    const uint64_t owner = OwnerId();
    subscribed = true;
    Ref<AdManager> self(this);
    // Every handler goes through the weak handle: the SDK may outlive this scene.
    auto on = [self](void (AdManager::*handler)()) {
        // The generic lambda accepts whatever arguments an event carries and drops them, so one
        // wrapper serves all these handlers, which take none.
        return [self, handler](auto&&...) {
            if (AdManager* ads = self.Get()) (ads->*handler)();
        };
    };

    sdk.OnSdkInitializedEvent.Subscribe(owner, [] {});
    sdk.SetSdkKey(settings.sdkKey);
    sdk.InitializeSdk();
    // The answer picks a log line and nothing more; the subscriptions and first loads below go
    // ahead either way.
    if (sdk.IsInitialized())
        Log::Info("ApplovinMAXSdk successfully initialized!");
    else
        Log::Info("ApplovinMAXSdk initializing is failed!");

    // The handlers go in before LoadInterstitial, so even a load that answers at once finds them
    // subscribed.
    sdk.OnInterstitialLoadedEvent.Subscribe(owner, on(&AdManager::OnInterstitialLoadedEvent));
    sdk.OnInterstitialLoadFailedEvent.Subscribe(owner, on(&AdManager::OnInterstitialFailedEvent));
    sdk.OnInterstitialAdFailedToDisplayEvent.Subscribe(owner, on(&AdManager::InterstitialFailedToDisplayEvent));
    sdk.OnInterstitialHiddenEvent.Subscribe(owner, on(&AdManager::OnInterstitialDismissedEvent));
    sdk.OnInterstitialClickedEvent.Subscribe(owner, on(&AdManager::OnInterstitialClickedEvent));
    sdk.OnInterstitialDisplayedEvent.Subscribe(owner, on(&AdManager::InterstitialDisplayedEvent));
    sdk.OnInterstitialHiddenEvent.Subscribe(owner, on(&AdManager::OnInterstitialHiddenEvent));
    LoadInterstitial();

    sdk.OnRewardedAdLoadedEvent.Subscribe(owner, on(&AdManager::OnRewardedAdLoadedEvent));
    sdk.OnRewardedAdLoadFailedEvent.Subscribe(owner, on(&AdManager::OnRewardedAdFailedEvent));
    sdk.OnRewardedAdFailedToDisplayEvent.Subscribe(owner, on(&AdManager::OnRewardedAdFailedToDisplayEvent));
    sdk.OnRewardedAdDisplayedEvent.Subscribe(owner, on(&AdManager::OnRewardedAdDisplayedEvent));
    sdk.OnRewardedAdClickedEvent.Subscribe(owner, on(&AdManager::OnRewardedAdClickedEvent));
    sdk.OnRewardedAdHiddenEvent.Subscribe(owner, on(&AdManager::OnRewardedAdDismissedEvent));
    sdk.OnRewardedAdReceivedRewardEvent.Subscribe(owner, on(&AdManager::OnRewardedAdReceivedRewardEvent));
    sdk.OnRewardedAdHiddenEvent.Subscribe(owner, on(&AdManager::OnRewardedAdHiddenEvent));
    LoadRewardedAd();
}

void AdManager::OnDestroy() {
    // Removes the handlers by the same owner id Awake registered them under; skipped when Awake
    // never subscribed.
    if (provider && subscribed) provider->UnsubscribeAll(OwnerId());
    subscribed = false;
}

void AdManager::Update() {
    // Game time: the spacing stands still while an advert (or anything else) pauses the game.
    adTimer -= Time::DeltaTime();
    // Unscaled time keeps the provider moving while Pause holds the time scale at zero; game time
    // would hand it steps of zero for as long as the advert lasts.
    if (provider) provider->Pump(Time::UnscaledDeltaTime());
}

bool AdManager::Paused() { return Time::TimeScale() == 0; }
void AdManager::Pause() { Time::SetTimeScale(0); }
void AdManager::Resume() { Time::SetTimeScale(1); }
// Several events can close one advert, so this works as a one-shot test: the first caller after a
// Pause gets true, and later callers get false until game time is stopped again.
bool AdManager::ResumeIfPaused() {
    if (!Paused()) return false;
    Resume();
    return true;
}

void AdManager::Report(const char* stage, const char* adType, const std::string& placement, const char* result) {
    if (AnalyticsManager* analytics = Singleton<AnalyticsManager>::Instance()) {
        // The view makes the tests below compare characters, not pointer addresses. A stage other
        // than the first two goes out as a watch event.
        const std::string_view which = stage;
        if (which == "available") analytics->VideoAdsAvailable(adType, placement, result);
        else if (which == "started") analytics->VideoAdsStarted(adType, placement, result);
        else analytics->VideoAdsWatch(adType, placement, result);
    }
    if (onReport) onReport(stage, adType, placement, result);
}

float AdManager::RetryDelay(int32_t failures) {
    // The clamp bounds the shift and caps the wait: 1 failure gives 1 << 1 = 2 s, while 9 failures
    // are cut to 6 and give 64 s.
    const int32_t exponent = std::clamp<int32_t>(failures, 0, 6);
    return static_cast<float>(1 << exponent);
}

void AdManager::LoadInterstitial() {
    if (!provider) return;
    // Both units are asked for each time, since the handlers drop the event's arguments and can't
    // tell which of the two it was about.
    provider->LoadInterstitial(completedAdUnitId);
    provider->LoadInterstitial(failedAdUnitId);
}

void AdManager::LoadRewardedAd() {
    if (provider) provider->LoadRewardedAd(rewardedAdUnitId);
}

void AdManager::ShowRewardedAd(int32_t type, const std::string& placement) {
    if (provider && provider->IsRewardedAdReady(rewardedAdUnitId)) {
        Log::Info("AdManager - rewarded " + std::to_string(type) + " " + placement + " success");
        Report("available", "rewarded", placement, "success");
        // Stored before the show call because the handlers are given neither value and read both
        // from these fields.
        currentPlacement = placement;
        rewardType = type;
        Pause();
        // Replaces what was left instead of adding to it: with 10 s to go and the default
        // cooldown, the next interstitial is 45 game seconds away.
        adTimer = rewardedCooldown;
        provider->ShowRewardedAd(rewardedAdUnitId);
        return;
    }
    Log::Info("AdManager - rewarded " + std::to_string(type) + " " + placement + " not_available");
    Report("available", "rewarded", placement, "not_available");
}

void AdManager::ShowCompletedInterstitial() { ShowInterstitial(completedAdUnitId, "ad_on_continue"); }

void AdManager::ShowFailedInterstitial() { ShowInterstitial(failedAdUnitId, "ad_on_replay"); }

void AdManager::ShowInterstitial(const std::string& adUnitId, const char* placement) {
    // A slot that comes too early is dropped without a report.
    if (adTimer > 0) return;
    // Restarts before the readiness test, so a slot with no advert loaded uses up the spacing too:
    // with the default 30, a second try 20 game seconds later stops at the test above.
    adTimer = interstitialTimer;
    if (provider && provider->IsInterstitialReady(adUnitId)) {
        Log::Info(std::string("AdManager - interstitial ") + placement + " success");
        Report("available", "interstitial", placement, "success");
        currentPlacement = placement;
        Pause();
        provider->ShowInterstitial(adUnitId);
        return;
    }
    Log::Info(std::string("AdManager - interstitial ") + placement + " not_available");
    Report("available", "interstitial", placement, "not_available");
}

// Interstitials.

void AdManager::OnInterstitialLoadedEvent() { retryAttempt = 0; }

void AdManager::OnInterstitialFailedEvent() {
    // The count is shared with rewarded loads, and a successful load of either kind puts it back
    // to 0, so the next failure waits 2 s again.
    ++retryAttempt;
    // A delayed step dies with its component (switched off or destroyed), so it may hold `this`; a
    // bare pointer also fits in the step without a heap block.
    StartDelayed(RetryDelay(retryAttempt), [this] { LoadInterstitial(); });
}

void AdManager::InterstitialFailedToDisplayEvent() {
    Report("started", "interstitial", currentPlacement, "fail");
    // No advert came up, so the pause made by ShowInterstitial has to end here or the game would
    // stay frozen.
    Resume();
    LoadInterstitial();
}

void AdManager::InterstitialDisplayedEvent() {
    Report("started", "interstitial", currentPlacement, "start");
    LoadInterstitial();
}

void AdManager::OnInterstitialClickedEvent() {
    if (ResumeIfPaused()) Report("watched", "interstitial", currentPlacement, "clicked");
    LoadInterstitial();
}

void AdManager::OnInterstitialDismissedEvent() {
    if (ResumeIfPaused()) Report("watched", "interstitial", currentPlacement, "canceled");
    LoadInterstitial();
}

void AdManager::OnInterstitialHiddenEvent() {
    if (ResumeIfPaused()) Report("watched", "interstitial", currentPlacement, "watched");
    LoadInterstitial();
}

// Rewarded adverts.

void AdManager::OnRewardedAdLoadedEvent() { retryAttempt = 0; }

void AdManager::OnRewardedAdFailedEvent() {
    ++retryAttempt;
    StartDelayed(RetryDelay(retryAttempt), [this] { LoadRewardedAd(); });
}

void AdManager::OnRewardedAdFailedToDisplayEvent() {
    Report("started", "rewarded", currentPlacement, "fail");
    Resume();
    LoadRewardedAd();
}

void AdManager::OnRewardedAdDisplayedEvent() { Report("started", "rewarded", currentPlacement, "start"); }

void AdManager::OnRewardedAdClickedEvent() {
    if (ResumeIfPaused()) Report("watched", "rewarded", currentPlacement, "clicked");
    LoadRewardedAd();
}

void AdManager::OnRewardedAdDismissedEvent() {
    if (ResumeIfPaused()) {
        Report("watched", "rewarded", currentPlacement, "canceled");
        Log::Error("canceled");
    }
    LoadRewardedAd();
}

void AdManager::OnRewardedAdReceivedRewardEvent() {
    if (ResumeIfPaused()) Report("watched", "rewarded", currentPlacement, "watched");
    // The reward is the player's even when the hidden event came first and already resumed the game.
    if (LvlUI* ui = Singleton<LvlUI>::Instance()) {
        // Types other than 0 and 1 grant nothing.
        if (rewardType == 0) ui->GiveCoinReward();
        else if (rewardType == 1) ui->GiveSkinReward();
    }
    rewardType = 0;
}

void AdManager::OnRewardedAdHiddenEvent() {
    if (ResumeIfPaused()) Report("watched", "rewarded", currentPlacement, "watched");
    LoadRewardedAd();
}

}  // namespace tf
