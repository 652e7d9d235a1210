// The advert SDK's local stand-in, for desktops and tests where no advert network exists. Loads
// succeed or fail after a latency, a shown advert stays on screen for a while and then ends watched,
// closed early, clicked or failed to display, as an AdScript decides (default: everything loads and
// is watched). It runs on real time handed in through Pump, so it keeps going while game time is
// paused, and a headless run with a fixed frame time plays the same every time.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdk/AdProvider.h"
#include "platform/sdk/AdScript.h"

namespace tf {

class AdLocalProvider : public AdProvider {
public:
    static constexpr float kDefaultLoadSeconds = 0.5f;
    static constexpr float kDefaultShowSeconds = 3.0f;
    static constexpr int32_t kErrorNotInitialised = -1;
    static constexpr int32_t kErrorNoFill = 204;
    static constexpr int32_t kErrorNotReady = -24;
    static constexpr int32_t kErrorDisplay = -23;

    explicit AdLocalProvider(AdScript script = {}) : script(std::move(script)) {}

    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    bool IsInitialized() const override { return initialized; }

    void LoadInterstitial(const std::string& adUnitId) override { Load(false, adUnitId); }
    bool IsInterstitialReady(const std::string& adUnitId) const override { return IsReady(false, adUnitId); }
    void ShowInterstitial(const std::string& adUnitId) override { Show(false, adUnitId); }

    void LoadRewardedAd(const std::string& adUnitId) override { Load(true, adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override { return IsReady(true, adUnitId); }
    void ShowRewardedAd(const std::string& adUnitId) override { Show(true, adUnitId); }

    void Pump(float realSeconds) override;

    // The advert on screen, for a window to draw its stand-in: none when `onScreen` is false.
    struct Screen {
        bool onScreen = false;
        bool rewarded = false;
        float secondsLeft = 0;
    };
    Screen OnScreen() const;
    // A player's close button in the window: ends the advert on screen at once, unwatched.
    void CloseEarly();

private:
    struct Unit {
        bool loading = false;
        bool ready = false;
    };
    // One callback waiting for its time. A plain record, not a closure: queueing and delivering
    // callbacks allocates nothing. `unit` points at the key of `units`, which never moves.
    enum class Fire { SdkInitialized, LoadDone, FailedToDisplay, Displayed, ShowEnds, Hidden };
    struct Pending {
        double due = 0;
        uint64_t order = 0;
        Fire fire = Fire::SdkInitialized;
        bool rewarded = false;
        const std::string* unit = nullptr;
        bool ok = false;       // LoadDone
        int32_t code = 0;      // LoadDone (on failure), FailedToDisplay
        uint64_t showId = 0;   // ShowEnds
        AdShowStep step{};     // ShowEnds
    };
    void Load(bool rewarded, const std::string& unit);
    bool IsReady(bool rewarded, const std::string& unit) const;
    void Show(bool rewarded, const std::string& unit);
    void At(double due, Pending callback);
    void Deliver(const Pending& callback);
    // The unit's entry, made on first use; the returned key lives as long as the provider.
    std::pair<const std::string, Unit>& UnitEntry(bool rewarded, const std::string& unit);
    void EndShow(uint64_t showId, bool rewarded, const std::string& unit, const AdShowStep& step);

    AdScript script;
    std::string sdkKey;
    bool initialized = false;
    std::map<std::string, Unit, std::less<>> units[2];  // interstitial, rewarded
    std::vector<Pending> pending;
    uint64_t nextOrder = 0;
    double now = 0;
    // The advert on screen.
    bool showing = false;
    bool showingRewarded = false;
    const std::string* showingUnit = nullptr;
    uint64_t showId = 0;
    double showEnds = 0;
};

}  // namespace tf
