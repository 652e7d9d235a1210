#include "services/AnalyticsManager.h"

namespace tf {

void AnalyticsManager::Record(const char* service, const char* event, int32_t level, int32_t coins, int32_t variant) {
    sentEvents.push_back({service, event, level, coins, variant, {}});
}

void AnalyticsManager::LevelStartGA(int32_t l, int32_t c, int32_t v) { Record("GameAnalytics", "progression Start", l, c, v); }
void AnalyticsManager::LevelFailedGA(int32_t l, int32_t c, int32_t v) { Record("GameAnalytics", "progression Fail", l, c, v); }
void AnalyticsManager::LevelCompleteGA(int32_t l, int32_t c, int32_t v) {
    Record("GameAnalytics", "progression Complete", l, c, v);
}
void AnalyticsManager::LevelStartFB(int32_t l, int32_t c, int32_t v) { Record("Facebook", "LevelStart", l, c, v); }
void AnalyticsManager::LevelRestartFB(int32_t l, int32_t c, int32_t v) { Record("Facebook", "LevelRestart", l, c, v); }
void AnalyticsManager::LevelFailedFB(int32_t l, int32_t c, int32_t v) { Record("Facebook", "LevelFailed", l, c, v); }
void AnalyticsManager::LevelCompleteFB(int32_t l, int32_t c, int32_t v) { Record("Facebook", "LevelComplete", l, c, v); }
void AnalyticsManager::LevelStartAppmetrica(int32_t l, int32_t c, int32_t v) { Record("AppMetrica", "level_start", l, c, v); }
// A restart sends nothing: the level's play-time counter keeps running.
void AnalyticsManager::LevelRestartedAppmetrica(int32_t, int32_t, int32_t) {}
void AnalyticsManager::LevelFailedAppmetrica(int32_t l, int32_t c, int32_t v) {
    Record("AppMetrica", "level_finish lose", l, c, v);
}
void AnalyticsManager::LevelFinishedAppmetrica(int32_t l, int32_t c, int32_t v) {
    Record("AppMetrica", "level_finish win", l, c, v);
}

void AnalyticsManager::SkinUnlocked(const std::string& skin_name) {
    sentEvents.push_back({"AppMetrica", "skin_unlock " + skin_name, 0, 0, 0, {}});
}

namespace {
std::string Amount(float amount) {
    std::string s = std::to_string(amount);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

void AnalyticsManager::SpendResourcesGA(const std::string& currencyType, float amountOfCurrency,
                                        const std::string& itemType, const std::string& itemId) {
    sentEvents.push_back({"GameAnalytics", "resource Sink", 0, 0, 0, {currencyType, Amount(amountOfCurrency), itemType, itemId}});
}
void AnalyticsManager::SpendResourcesFB(const std::string& currencyType, float amountOfCurrency,
                                        const std::string& itemName, const std::string& itemId) {
    sentEvents.push_back({"Facebook", "SpendResources", 0, 0, 0, {currencyType, Amount(amountOfCurrency), itemName, itemId}});
}
void AnalyticsManager::AddItemGA(const std::string& itemType, float amountOfAddItem, const std::string& getType,
                                 const std::string& itemId) {
    sentEvents.push_back({"GameAnalytics", "resource Source", 0, 0, 0, {itemType, Amount(amountOfAddItem), getType, itemId}});
}
void AnalyticsManager::AddItemFA(const std::string& itemType, float amountOfAddItem, const std::string& getType,
                                 const std::string& itemId) {
    sentEvents.push_back({"Facebook", "AddItem", 0, 0, 0, {itemType, Amount(amountOfAddItem), getType, itemId}});
}
void AnalyticsManager::AddResourcesGA(const std::string& currencyType, float amountOfAddCurrency,
                                      const std::string& getType, int32_t amountOfAllCurrencyNow) {
    sentEvents.push_back({"GameAnalytics", "resource Source", 0, 0, 0,
                          {currencyType, Amount(amountOfAddCurrency), getType, std::to_string(amountOfAllCurrencyNow)}});
}
void AnalyticsManager::AddResourcesFB(const std::string& currencyType, float amountOfAddCurrency,
                                      const std::string& getType, int32_t amountOfAllCurrencyNow) {
    sentEvents.push_back({"Facebook", "AddResources", 0, 0, 0,
                          {currencyType, Amount(amountOfAddCurrency), getType, std::to_string(amountOfAllCurrencyNow)}});
}

}  // namespace tf
