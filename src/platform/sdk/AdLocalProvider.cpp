/*
 * Requests become timed records in one queue, and events are raised only when Pump moves the clock
 * and delivers the records that are due. Load and Show change a unit's flags at once but never
 * call a handler themselves, so callers hear of every outcome from a later delivery. Interstitial
 * and rewarded units have separate maps, while both kinds share one screen, so one advert shows at
 * a time. Delivering a record may raise events whose handlers call back into Load, Show or
 * CloseEarly, so state is settled before each raise.
 */
#include "platform/sdk/AdLocalProvider.h"

#include <algorithm>

#include "platform/sdk/AdSettings.h"

namespace tf {

void AdLocalProvider::SetSdkKey(const std::string& key) { sdkKey = key; }

void AdLocalProvider::InitializeSdk() {
    // A real network would refuse a key it does not know; the stand-in can only check its shape.
    if (initialized || !AdSettings::IsSdkKeyShape(sdkKey)) return;
    initialized = true;
    // IsInitialized is true from here on, but the event waits for Pump, so a handler subscribed
    // after this call and before that Pump still hears it.
    At(now, {.fire = Fire::SdkInitialized});
}

void AdLocalProvider::At(double due, Pending callback) {
    callback.due = due;
    // Breaks ties between callbacks due at the same moment: they are delivered in the order they
    // were queued.
    callback.order = nextOrder++;
    pending.push_back(callback);
}

std::pair<const std::string, AdLocalProvider::Unit>& AdLocalProvider::UnitEntry(bool rewarded,
                                                                               const std::string& unitId) {
    auto& kind = units[rewarded ? 1 : 0];
    auto it = kind.find(unitId);
    if (it == kind.end()) it = kind.emplace(unitId, Unit{}).first;
    // Callbacks keep a pointer to this key. Later insertions into a std::map leave it in place,
    // but erasing an entry would leave queued callbacks dangling.
    return *it;
}

void AdLocalProvider::Load(bool rewarded, const std::string& unitId) {
    auto& [key, unit] = UnitEntry(rewarded, unitId);
    // A repeated request is dropped without an event and without using up a script step.
    if (unit.loading || unit.ready) return;
    unit.loading = true;
    // Without an initialised SDK no request reaches the network, so no scripted answer is used.
    const AdLoadStep step = initialized ? script.NextLoad() : AdLoadStep{};
    // An empty unit id does use up a script step, then fails with kErrorNoFill.
    const bool ok = step.ok && initialized && !unitId.empty();
    const int32_t code = initialized ? kErrorNoFill : kErrorNotInitialised;
    At(now + step.seconds.value_or(kDefaultLoadSeconds),
       {.fire = Fire::LoadDone, .rewarded = rewarded, .unit = &key, .ok = ok, .code = code});
}

bool AdLocalProvider::IsReady(bool rewarded, const std::string& unitId) const {
    const auto& kind = units[rewarded ? 1 : 0];
    auto it = kind.find(unitId);
    return it != kind.end() && it->second.ready;
}

void AdLocalProvider::Show(bool rewarded, const std::string& unitId) {
    auto& [key, unit] = UnitEntry(rewarded, unitId);
    auto failToDisplay = [&](int32_t code) {
        At(now, {.fire = Fire::FailedToDisplay, .rewarded = rewarded, .unit = &key, .code = code});
    };
    // A refused request uses no script step. With another advert on screen the unit keeps its
    // ready flag and can be shown later.
    if (showing || !unit.ready) return failToDisplay(showing ? kErrorDisplay : kErrorNotReady);
    unit.ready = false;  // an advert is shown once
    const AdShowStep step = script.NextShow();
    // The ready flag is already cleared, so a scripted failure costs the loaded advert and the
    // unit must be loaded again.
    if (step.outcome == AdShowOutcome::Fail) return failToDisplay(kErrorDisplay);
    showing = true;
    showingRewarded = rewarded;
    showingUnit = &key;
    // CloseEarly leaves the ShowEnds callback queued, and the id tells it apart from a later show.
    // If show 1 is due to end at 3.0 but is closed at 1.0 and show 2 starts at 1.5, the callback
    // at 3.0 carries id 1, not 2, and is ignored.
    const uint64_t id = ++showId;
    showEnds = now + step.seconds.value_or(kDefaultShowSeconds);
    At(now, {.fire = Fire::Displayed, .rewarded = rewarded, .unit = &key});
    At(showEnds, {.fire = Fire::ShowEnds, .rewarded = rewarded, .unit = &key, .showId = id, .step = step});
}

void AdLocalProvider::Deliver(const Pending& p) {
    static const std::string kNoUnit;
    const std::string& unitId = p.unit ? *p.unit : kNoUnit;
    switch (p.fire) {
        case Fire::SdkInitialized:
            OnSdkInitializedEvent.Raise();
            return;
        case Fire::LoadDone: {
            Unit& u = UnitEntry(p.rewarded, unitId).second;
            // Both flags are settled before the event, so a handler can load again after a failure
            // or show after a success.
            u.loading = false;
            u.ready = p.ok;
            if (p.rewarded) {
                if (p.ok) OnRewardedAdLoadedEvent.Raise(unitId);
                else OnRewardedAdLoadFailedEvent.Raise(unitId, p.code);
            } else {
                if (p.ok) OnInterstitialLoadedEvent.Raise(unitId);
                else OnInterstitialLoadFailedEvent.Raise(unitId, p.code);
            }
            return;
        }
        case Fire::FailedToDisplay:
            if (p.rewarded) OnRewardedAdFailedToDisplayEvent.Raise(unitId, p.code);
            else OnInterstitialAdFailedToDisplayEvent.Raise(unitId, p.code);
            return;
        case Fire::Displayed:
            if (p.rewarded) OnRewardedAdDisplayedEvent.Raise(unitId);
            else OnInterstitialDisplayedEvent.Raise(unitId);
            return;
        case Fire::ShowEnds:
            EndShow(p.showId, p.rewarded, unitId, p.step);
            return;
        case Fire::Hidden:
            if (p.rewarded) OnRewardedAdHiddenEvent.Raise(unitId);
            else OnInterstitialHiddenEvent.Raise(unitId);
            return;
    }
}

void AdLocalProvider::EndShow(uint64_t id, bool rewarded, const std::string& unitId, const AdShowStep& step) {
    if (!showing || id != showId) return;  // closed early already
    // Cleared before any event, so a handler of the click, reward or hidden event can already show
    // the next advert.
    showing = false;
    if (step.outcome == AdShowOutcome::Clicked) {
        if (rewarded) OnRewardedAdClickedEvent.Raise(unitId);
        else OnInterstitialClickedEvent.Raise(unitId);
    }
    if (!rewarded) {
        OnInterstitialHiddenEvent.Raise(unitId);
        return;
    }
    // A click counts as watched to the end. Fail never gets here, because Show turns it away.
    const bool rewardEarned = step.outcome != AdShowOutcome::Closed;
    auto reward = [&] {
        if (rewardEarned) OnRewardedAdReceivedRewardEvent.Raise(unitId, "reward", 1);
    };
    if (!step.rewardLast) reward();
    OnRewardedAdHiddenEvent.Raise(unitId);
    if (step.rewardLast) reward();
}

void AdLocalProvider::Pump(float realSeconds) {
    // The whole step is added before anything is delivered, so handlers see the final time. After
    // Pump(2) from 0, a show started by a load callback due at 0.5 ends at 5 by default, not 3.5.
    if (realSeconds > 0) now += realSeconds;
    for (;;) {
        auto due = std::min_element(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (due == pending.end() || due->due > now) return;
        // Copied out first, because a handler may queue more and reallocate the vector. Anything
        // it queues for the current time goes out in this same call.
        const Pending fire = *due;
        pending.erase(due);
        Deliver(fire);  // may queue more
    }
}

AdLocalProvider::Screen AdLocalProvider::OnScreen() const {
    if (!showing) return {};
    // While Pump is delivering earlier callbacks, the clock may already be past showEnds, hence
    // the floor at zero.
    return {true, showingRewarded, static_cast<float>(std::max(0.0, showEnds - now))};
}

void AdLocalProvider::CloseEarly() {
    if (!showing) return;
    showing = false;
    // No reward is queued, and OnScreen reports nothing at once, though the hidden event waits for
    // Pump.
    At(now, {.fire = Fire::Hidden, .rewarded = showingRewarded, .unit = showingUnit});
}

}  // namespace tf
