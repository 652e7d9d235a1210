/*
 * Holds the one shared provider for the process and removes an owner's handlers from every event
 * of a provider. Installing replaces the previous pointer, and installing null leaves none;
 * callers of Installed share ownership of what they get.
 */
#include "platform/sdk/AdProvider.h"

namespace tf {

namespace {
std::shared_ptr<AdProvider>& Slot() {
    static std::shared_ptr<AdProvider> installed;
    return installed;
}
}  // namespace

// Every event is listed by hand, so an event added to the class needs a line here, or its handlers
// stay subscribed after their owner has gone.
void AdProvider::UnsubscribeAll(uint64_t owner) {
    OnSdkInitializedEvent.Unsubscribe(owner);
    OnInterstitialLoadedEvent.Unsubscribe(owner);
    OnInterstitialLoadFailedEvent.Unsubscribe(owner);
    OnInterstitialAdFailedToDisplayEvent.Unsubscribe(owner);
    OnInterstitialDisplayedEvent.Unsubscribe(owner);
    OnInterstitialClickedEvent.Unsubscribe(owner);
    OnInterstitialHiddenEvent.Unsubscribe(owner);
    OnRewardedAdLoadedEvent.Unsubscribe(owner);
    OnRewardedAdLoadFailedEvent.Unsubscribe(owner);
    OnRewardedAdFailedToDisplayEvent.Unsubscribe(owner);
    OnRewardedAdDisplayedEvent.Unsubscribe(owner);
    OnRewardedAdClickedEvent.Unsubscribe(owner);
    OnRewardedAdHiddenEvent.Unsubscribe(owner);
    OnRewardedAdReceivedRewardEvent.Unsubscribe(owner);
}

void AdProvider::Install(std::shared_ptr<AdProvider> provider) { Slot() = std::move(provider); }

std::shared_ptr<AdProvider> AdProvider::Installed() { return Slot(); }

}  // namespace tf
