// The advert service the result screens call: interstitials on the black screen between levels and
// rewarded adverts for the coin multiplier and the skin claim. It keeps both kinds loaded through the
// advert SDK, retries failed loads with a growing wait, spaces interstitials by a game-time timer,
// pauses game time while an advert is on screen, grants the reward and reports every step to
// analytics. The SDK key and ad unit ids are install settings (AdSettings), never logged.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/scene/Component.h"

namespace tf {

class AdProvider;

class AdManager : public Component {
public:
    std::string completedAdUnitId;  // interstitial after a win
    std::string failedAdUnitId;     // interstitial before a replay
    std::string rewardedAdUnitId;
    float interstitialTimer = 30;  // spacing after an interstitial slot
    float rewardedCooldown = 45;   // interstitial pause after a rewarded advert is shown
    float adTimer = 0;             // game seconds before an interstitial may be shown
    int32_t retryAttempt = 0;      // consecutive load failures of either kind
    int32_t rewardType = 0;        // 0 coin multiplier, 1 skin claim
    std::string currentPlacement;

    // Every analytics report as it goes out (stage "available", "started" or "watched"), for tools
    // and tests that follow the advert funnel; the reports go to the analytics service regardless.
    std::function<void(const std::string& stage, const std::string& adType, const std::string& placement,
                       const std::string& result)>
        onReport;

    const char* TypeName() const override { return "AdManager"; }
    void Reflect(FieldReader& fields) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Win screen: type 0 at "get_coin_multiplier", type 1 at "get_claim_skin".
    void ShowRewardedAd(int32_t type, const std::string& placement);
    // Continue transition, placement "ad_on_continue".
    void ShowCompletedInterstitial();
    // Replay transition, placement "ad_on_replay".
    void ShowFailedInterstitial();

    void LoadInterstitial();
    void LoadRewardedAd();

    // The wait before the next load after `failures` consecutive failures: 2, 4, … 64 s, then 64 s.
    static float RetryDelay(int32_t failures);

    // SDK event handlers, subscribed in this order at start.
    void OnInterstitialLoadedEvent();
    void OnInterstitialFailedEvent();
    void InterstitialFailedToDisplayEvent();
    void OnInterstitialDismissedEvent();
    void OnInterstitialClickedEvent();
    void InterstitialDisplayedEvent();
    void OnInterstitialHiddenEvent();
    void OnRewardedAdLoadedEvent();
    void OnRewardedAdFailedEvent();
    void OnRewardedAdFailedToDisplayEvent();
    void OnRewardedAdDisplayedEvent();
    void OnRewardedAdClickedEvent();
    void OnRewardedAdDismissedEvent();
    void OnRewardedAdReceivedRewardEvent();
    void OnRewardedAdHiddenEvent();

    AdProvider* Provider() const { return provider.get(); }

private:
    void ShowInterstitial(const std::string& adUnitId, const char* placement);
    void Report(const char* stage, const char* adType, const std::string& placement, const char* result);
    static bool Paused();
    static void Pause();
    static void Resume();
    // Resumes game time and says whether it had been paused: the "if paused" of the handlers.
    static bool ResumeIfPaused();

    std::shared_ptr<AdProvider> provider;
    bool subscribed = false;
};

}  // namespace tf
