// The one service through which play events reach the three analytics services (GameAnalytics,
// Facebook app events, AppMetrica). Every event goes out to the services as it comes; only a short
// window of the latest reports is kept, in `sentEvents`, for the developer's overlay and for tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/sdk/AnalyticsServices.h"

namespace tf {

struct AnalyticsRecord {
    std::string service;  // "GameAnalytics", "Facebook", "AppMetrica"
    std::string event;    // "progression Start", "LevelStart", "level_start", "level_finish win", ...
    int32_t currentLevelIndex = 0;
    int32_t coinsScore = 0;
    int32_t currentGameConfiVer = 0;
    // Resource and item events: their arguments as the service receives them, in order.
    std::vector<std::string> params;
    // What went to the service, keys in their order.
    AnalyticsParams parameters = AnalyticsParams::object();
};

class AnalyticsManager : public Component {
public:
    static constexpr size_t kRecentEventsKept = 256;

    // The latest reports, oldest first; older ones drop off the front.
    std::deque<AnalyticsRecord> sentEvents;

    bool isInitializedProperly = true;
    AnalyticsParams StartParameters = AnalyticsParams::object();
    float Timer = 0;
    bool LevelStarted = false;
    bool IsLoggingAppmetricaCalls = false;

    const char* TypeName() const override { return "AnalyticsManager"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;

    // Replaces the services (a test's recorders, or a binding made after start) and initialises them.
    void UseServices(AnalyticsServices services);
    void InitCallback();

    void LevelStartGA(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelFailedGA(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelCompleteGA(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelStartGA(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer, int32_t currentPhaseState);
    void LevelFailedGA(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer, int32_t currentPhaseState);
    void LevelCompleteGA(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer, int32_t currentPhaseState);
    void LevelStartFB(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelRestartFB(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelFailedFB(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelCompleteFB(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelStartAppmetrica(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelRestartedAppmetrica(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelFailedAppmetrica(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelFinishedAppmetrica(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    // "skin_unlock" with the claimed hat's name.
    void SkinUnlocked(const std::string& skin_name);
    // Advert reports: "video_ads_available", "video_ads_started", "video_ads_watched".
    void VideoAdsAvailable(const std::string& ad_type, const std::string& placement, const std::string& result);
    void VideoAdsStarted(const std::string& ad_type, const std::string& placement, const std::string& result);
    void VideoAdsWatch(const std::string& ad_type, const std::string& placement, const std::string& result);
    // Coins spent on an item, and an item received.
    void SpendResourcesGA(const std::string& currencyType, float amountOfCurrency, const std::string& itemType,
                          const std::string& itemId);
    void SpendResourcesFB(const std::string& currencyType, float amountOfCurrency, const std::string& itemName,
                          const std::string& itemId);
    void AddItemGA(const std::string& itemType, float amountOfAddItem, const std::string& getType,
                   const std::string& itemId);
    void AddItemFA(const std::string& itemType, float amountOfAddItem, const std::string& getType,
                   const std::string& itemId);
    // Coins received, with the money counter after the payment.
    void AddResourcesGA(const std::string& currencyType, float amountOfAddCurrency, const std::string& getType,
                        int32_t amountOfAllCurrencyNow);
    void AddResourcesFB(const std::string& currencyType, float amountOfAddCurrency, const std::string& getType,
                        int32_t amountOfAllCurrencyNow);

    void SendAppmetricaEvent(const std::string& eventName, const AnalyticsParams& parameters, bool isSendingEventsBuffer);
    static std::string DictionaryToString(const AnalyticsParams& dictionary);
    static bool IsConnectedToInternet();

private:
    void Keep(AnalyticsRecord record);
    void Progression(GAProgressionStatus status, const char* name, int32_t level, int32_t coins, int32_t variant,
                     const int32_t* phase);
    void LevelEventFB(const char* name, int32_t level, int32_t coins, int32_t variant);
    void LevelFinish(bool win, int32_t level, int32_t coins, int32_t variant);
    void AdEvent(const char* eventName, const std::string& ad_type, const std::string& placement, const std::string& result);
    std::string LevelType(bool forWin) const;

    AnalyticsServices services;
    bool servicesReady = false;
};

}  // namespace tf
