// The advert service the result screens call: interstitials on the black screen between levels and
// rewarded adverts for the coin multiplier and the skin claim. No advert network is linked in, so
// every advert reads as not available: interstitials are skipped, rewarded requests grant nothing.
#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace tf {

class AdManager : public Component {
public:
    const char* TypeName() const override { return "AdManager"; }

    // Win screen: type 0 at "get_coin_multiplier", type 1 at "get_claim_skin".
    void ShowRewardedAd(int32_t type, const std::string& placement);
    // Continue transition, placement "ad_on_continue".
    void ShowCompletedInterstitial();
    // Replay transition, placement "ad_on_replay".
    void ShowFailedInterstitial();
};

}  // namespace tf
