// The one service through which play events reach the analytics services. Until the analytics
// stand-ins are wired, each event is kept in `sentEvents` (service, event, level number, money,
// variant) so the order of the reports can be checked.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace tf {

struct AnalyticsRecord {
    std::string service;  // "GameAnalytics", "Facebook", "AppMetrica"
    std::string event;    // "progression Start", "LevelStart", "level_start", ...
    int32_t currentLevelIndex = 0;
    int32_t coinsScore = 0;
    int32_t currentGameConfiVer = 0;
    // Resource and item events: their arguments as the service receives them, in order.
    std::vector<std::string> params;
};

class AnalyticsManager : public Component {
public:
    std::vector<AnalyticsRecord> sentEvents;

    const char* TypeName() const override { return "AnalyticsManager"; }

    void LevelStartGA(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelFailedGA(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
    void LevelCompleteGA(int32_t currentLevelIndex, int32_t coinsScore, int32_t currentGameConfiVer);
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

private:
    void Record(const char* service, const char* event, int32_t level, int32_t coins, int32_t variant);
};

}  // namespace tf
