#include "platform/sdk/AdLocalProvider.h"

#include <algorithm>

#include "platform/sdk/AdSettings.h"

namespace tf {

void AdLocalProvider::SetSdkKey(const std::string& key) { sdkKey = key; }

void AdLocalProvider::InitializeSdk() {
    // A real network would refuse a key it does not know; the stand-in can only check its shape.
    if (initialized || !AdSettings::IsSdkKeyShape(sdkKey)) return;
    initialized = true;
    At(now, [this] { OnSdkInitializedEvent.Raise(); });
}

void AdLocalProvider::At(double due, std::function<void()> fire) {
    pending.push_back({due, nextOrder++, std::move(fire)});
}

void AdLocalProvider::Load(bool rewarded, const std::string& unitId) {
    Unit& unit = units[{rewarded, unitId}];
    if (unit.loading || unit.ready) return;
    unit.loading = true;
    // Without an initialised SDK no request reaches the network, so no scripted answer is used.
    const AdLoadStep step = initialized ? script.NextLoad() : AdLoadStep{};
    const bool ok = step.ok && initialized && !unitId.empty();
    const int32_t code = initialized ? kErrorNoFill : kErrorNotInitialised;
    At(now + step.seconds.value_or(kDefaultLoadSeconds), [this, rewarded, unitId, ok, code] {
        Unit& u = units[{rewarded, unitId}];
        u.loading = false;
        u.ready = ok;
        if (rewarded) {
            if (ok) OnRewardedAdLoadedEvent.Raise(unitId);
            else OnRewardedAdLoadFailedEvent.Raise(unitId, code);
        } else {
            if (ok) OnInterstitialLoadedEvent.Raise(unitId);
            else OnInterstitialLoadFailedEvent.Raise(unitId, code);
        }
    });
}

bool AdLocalProvider::IsReady(bool rewarded, const std::string& unitId) const {
    auto it = units.find({rewarded, unitId});
    return it != units.end() && it->second.ready;
}

void AdLocalProvider::Show(bool rewarded, const std::string& unitId) {
    auto failToDisplay = [this, rewarded, unitId](int32_t code) {
        At(now, [this, rewarded, unitId, code] {
            if (rewarded) OnRewardedAdFailedToDisplayEvent.Raise(unitId, code);
            else OnInterstitialAdFailedToDisplayEvent.Raise(unitId, code);
        });
    };
    if (showing || !IsReady(rewarded, unitId)) return failToDisplay(showing ? kErrorDisplay : kErrorNotReady);
    units[{rewarded, unitId}].ready = false;  // an advert is shown once
    const AdShowStep step = script.NextShow();
    if (step.outcome == AdShowOutcome::Fail) return failToDisplay(kErrorDisplay);
    showing = true;
    showingRewarded = rewarded;
    showingUnit = unitId;
    const uint64_t id = ++showId;
    showEnds = now + step.seconds.value_or(kDefaultShowSeconds);
    At(now, [this, rewarded, unitId] {
        if (rewarded) OnRewardedAdDisplayedEvent.Raise(unitId);
        else OnInterstitialDisplayedEvent.Raise(unitId);
    });
    At(showEnds, [this, id, rewarded, unitId, step] { EndShow(id, rewarded, unitId, step); });
}

void AdLocalProvider::EndShow(uint64_t id, bool rewarded, const std::string& unitId, const AdShowStep& step) {
    if (!showing || id != showId) return;  // closed early already
    showing = false;
    if (step.outcome == AdShowOutcome::Clicked) {
        if (rewarded) OnRewardedAdClickedEvent.Raise(unitId);
        else OnInterstitialClickedEvent.Raise(unitId);
    }
    if (!rewarded) {
        OnInterstitialHiddenEvent.Raise(unitId);
        return;
    }
    const bool rewardEarned = step.outcome != AdShowOutcome::Closed;
    auto reward = [&] {
        if (rewardEarned) OnRewardedAdReceivedRewardEvent.Raise(unitId, "reward", 1);
    };
    if (!step.rewardLast) reward();
    OnRewardedAdHiddenEvent.Raise(unitId);
    if (step.rewardLast) reward();
}

void AdLocalProvider::Pump(float realSeconds) {
    if (realSeconds > 0) now += realSeconds;
    for (;;) {
        auto due = std::min_element(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == pending.end() || due->due > now) return;
        std::function<void()> fire = std::move(due->fire);
        pending.erase(due);
        fire();  // may queue more
    }
}

AdLocalProvider::Screen AdLocalProvider::OnScreen() const {
    if (!showing) return {};
    return {true, showingRewarded, static_cast<float>(std::max(0.0, showEnds - now))};
}

void AdLocalProvider::CloseEarly() {
    if (!showing) return;
    showing = false;
    const bool rewarded = showingRewarded;
    const std::string unitId = showingUnit;
    At(now, [this, rewarded, unitId] {
        if (rewarded) OnRewardedAdHiddenEvent.Raise(unitId);
        else OnInterstitialHiddenEvent.Raise(unitId);
    });
}

}  // namespace tf
