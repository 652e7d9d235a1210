// The advert-mediation SDK as the game sees it: set a key and initialise, load / ask ready / show an
// interstitial or a rewarded advert by ad unit, and the SDK's events. A real SDK binding implements
// this and takes the place of the local provider without a change to game code. Events reach their
// handlers on the game thread, from `Pump`, in the order the handlers subscribed.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tf {

// One SDK event with the handlers subscribed to it, called in subscription order. Each handler is
// tagged with its owner so a service that goes away can take all of its handlers back at once.
// Raising allocates nothing: a handler may subscribe or unsubscribe (itself included) while the
// event is being raised; a handler taken back is not called again, not even later in the same round,
// and one subscribed during a round is first called in the next.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void Subscribe(uint64_t owner, Handler handler) {
        // The list does not move while a round walks it: the running handler lives in it.
        (raising ? added : handlers).push_back({owner, std::move(handler), false});
    }
    void Unsubscribe(uint64_t owner) {
        std::erase_if(added, [owner](const Entry& e) { return e.owner == owner; });
        if (!raising) {
            std::erase_if(handlers, [owner](const Entry& e) { return e.owner == owner; });
            return;
        }
        for (Entry& e : handlers)
            if (e.owner == owner && !e.removed) {
                e.removed = true;
                swept = true;
            }
    }
    void Raise(Args... args) {
        ++raising;
        for (size_t i = 0, n = handlers.size(); i < n; ++i)
            if (!handlers[i].removed) handlers[i].handler(args...);
        if (--raising == 0) Sweep();
    }
    size_t HandlerCount() const {
        return added.size() + static_cast<size_t>(std::count_if(handlers.begin(), handlers.end(),
                                                                [](const Entry& e) { return !e.removed; }));
    }

private:
    struct Entry {
        uint64_t owner;
        Handler handler;
        bool removed;
    };
    // After the outermost round: marked handlers go, handlers added meanwhile join in order.
    void Sweep() {
        if (swept) std::erase_if(handlers, [](const Entry& e) { return e.removed; });
        swept = false;
        for (Entry& e : added) handlers.push_back(std::move(e));
        added.clear();
    }

    std::vector<Entry> handlers;
    std::vector<Entry> added;  // subscribed during a round
    int raising = 0;           // rounds under way (a handler may raise the event again)
    bool swept = false;        // a handler was marked during a round
};

class AdProvider {
public:
    virtual ~AdProvider() = default;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

    // Delivers the SDK's pending callbacks on the game thread; `realSeconds` of real time have passed
    // since the last call (adverts run on the wall clock, not in game time).
    virtual void Pump(float realSeconds) {}

    // Takes back every handler `owner` subscribed.
    void UnsubscribeAll(uint64_t owner);

    AdEvent<> OnSdkInitializedEvent;

    AdEvent<const std::string&> OnInterstitialLoadedEvent;
    AdEvent<const std::string&, int32_t> OnInterstitialLoadFailedEvent;       // unit, error code
    AdEvent<const std::string&, int32_t> OnInterstitialAdFailedToDisplayEvent;  // unit, error code
    AdEvent<const std::string&> OnInterstitialDisplayedEvent;
    AdEvent<const std::string&> OnInterstitialClickedEvent;
    AdEvent<const std::string&> OnInterstitialHiddenEvent;

    AdEvent<const std::string&> OnRewardedAdLoadedEvent;
    AdEvent<const std::string&, int32_t> OnRewardedAdLoadFailedEvent;
    AdEvent<const std::string&, int32_t> OnRewardedAdFailedToDisplayEvent;
    AdEvent<const std::string&> OnRewardedAdDisplayedEvent;
    AdEvent<const std::string&> OnRewardedAdClickedEvent;
    AdEvent<const std::string&> OnRewardedAdHiddenEvent;
    AdEvent<const std::string&, const std::string&, int32_t> OnRewardedAdReceivedRewardEvent;  // unit, label, amount

    // The provider the game's advert service talks to: the one the application installed, or none
    // (the service then makes a local one of its own).
    static void Install(std::shared_ptr<AdProvider> provider);
    static std::shared_ptr<AdProvider> Installed();
};

}  // namespace tf
