#include "services/AdManager.h"

#include "platform/log/Log.h"

namespace tf {

// Each request reports the placement that found no advert, so a run's log shows every slot.
void AdManager::ShowRewardedAd(int32_t type, const std::string& placement) {
    Log::Info("AdManager - rewarded " + std::to_string(type) + " " + placement + " not_available");
}

void AdManager::ShowCompletedInterstitial() { Log::Info("AdManager - interstitial ad_on_continue not_available"); }

void AdManager::ShowFailedInterstitial() { Log::Info("AdManager - interstitial ad_on_replay not_available"); }

}  // namespace tf
