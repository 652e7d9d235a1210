#include "services/AnalyticsManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "arena/ThemeManager.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "platform/assets/FieldReader.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace tf {

namespace {

// The amount as the summary records show it: 10 rather than 10.000000, 2.5 as it is.
std::string Amount(float amount) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(amount));
    std::string s = buf;
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::string Format(const char* pattern, int32_t value) {
    std::string s = pattern;
    return s.replace(s.find("{0}"), 3, std::to_string(value));
}

}  // namespace

void AnalyticsManager::Reflect(FieldReader& f) { f.Field("IsLoggingAppmetricaCalls", IsLoggingAppmetricaCalls); }

void AnalyticsManager::Awake() {
    if (!servicesReady) UseServices(MakeAnalyticsServices());
}

void AnalyticsManager::UseServices(AnalyticsServices s) {
    services = std::move(s);
    servicesReady = true;
    if (services.gameAnalytics) services.gameAnalytics->Initialize();
    if (!services.facebook) return;
    if (services.facebook->IsInitialized()) services.facebook->ActivateApp();
    else services.facebook->Init([this] { InitCallback(); });
}

void AnalyticsManager::InitCallback() {
    if (!services.facebook || !services.facebook->IsInitialized()) return;
    services.facebook->ActivateApp();
    if (!isInitializedProperly) isInitializedProperly = services.facebook->LogAppEvent("LevelStart", std::nullopt, StartParameters);
}

void AnalyticsManager::Update() {
    if (LevelStarted) Timer += Time::DeltaTime();
}

void AnalyticsManager::Keep(AnalyticsRecord record) {
    sentEvents.push_back(std::move(record));
    while (sentEvents.size() > kRecentEventsKept) sentEvents.pop_front();
}

// ---- GameAnalytics ----

void AnalyticsManager::Progression(GAProgressionStatus status, const char* name, int32_t level, int32_t coins,
                                   int32_t variant, const int32_t* phase) {
    std::vector<std::string> progressions{Format("Level - {0}", level), Format("GameConfiVer - {0}", variant)};
    if (phase) progressions.push_back(Format("CurrentState - {0}", *phase));
    if (services.gameAnalytics) services.gameAnalytics->AddProgressionEvent(status, progressions, coins);
    AnalyticsRecord r{"GameAnalytics", std::string("progression ") + name, level, coins, variant, progressions, {}};
    r.parameters["score"] = coins;
    Keep(std::move(r));
}

void AnalyticsManager::LevelStartGA(int32_t l, int32_t c, int32_t v) { Progression(GAProgressionStatus::Start, "Start", l, c, v, nullptr); }
void AnalyticsManager::LevelFailedGA(int32_t l, int32_t c, int32_t v) { Progression(GAProgressionStatus::Fail, "Fail", l, c, v, nullptr); }
void AnalyticsManager::LevelCompleteGA(int32_t l, int32_t c, int32_t v) {
    Progression(GAProgressionStatus::Complete, "Complete", l, c, v, nullptr);
}
void AnalyticsManager::LevelStartGA(int32_t l, int32_t c, int32_t v, int32_t p) { Progression(GAProgressionStatus::Start, "Start", l, c, v, &p); }
void AnalyticsManager::LevelFailedGA(int32_t l, int32_t c, int32_t v, int32_t p) { Progression(GAProgressionStatus::Fail, "Fail", l, c, v, &p); }
void AnalyticsManager::LevelCompleteGA(int32_t l, int32_t c, int32_t v, int32_t p) {
    Progression(GAProgressionStatus::Complete, "Complete", l, c, v, &p);
}

void AnalyticsManager::SpendResourcesGA(const std::string& currencyType, float amountOfCurrency,
                                        const std::string& itemType, const std::string& itemId) {
    if (services.gameAnalytics)
        services.gameAnalytics->AddResourceEvent(GAResourceFlowType::Sink, currencyType, amountOfCurrency, itemType, itemId);
    Keep({"GameAnalytics", "resource Sink", 0, 0, 0, {currencyType, Amount(amountOfCurrency), itemType, itemId}, {}});
}

void AnalyticsManager::AddItemGA(const std::string& itemType, float amountOfAddItem, const std::string& getType,
                                 const std::string& itemId) {
    if (services.gameAnalytics)
        services.gameAnalytics->AddResourceEvent(GAResourceFlowType::Source, itemType, amountOfAddItem, getType, itemId);
    Keep({"GameAnalytics", "resource Source", 0, 0, 0, {itemType, Amount(amountOfAddItem), getType, itemId}, {}});
}

void AnalyticsManager::AddResourcesGA(const std::string& currencyType, float amountOfAddCurrency,
                                      const std::string& getType, int32_t amountOfAllCurrencyNow) {
    std::string itemId = std::to_string(amountOfAllCurrencyNow);
    if (services.gameAnalytics)
        services.gameAnalytics->AddResourceEvent(GAResourceFlowType::Source, currencyType, amountOfAddCurrency, getType, itemId);
    Keep({"GameAnalytics", "resource Source", 0, 0, 0, {currencyType, Amount(amountOfAddCurrency), getType, itemId}, {}});
}

// ---- Facebook ----

void AnalyticsManager::LevelEventFB(const char* name, int32_t level, int32_t coins, int32_t variant) {
    AnalyticsParams p = AnalyticsParams::object();
    p["CurrentLevelIndex"] = level;
    p["CoinsScore"] = coins;
    p["CurrentGameConfiVer"] = variant;
    bool accepted = services.facebook && services.facebook->LogAppEvent(name, std::nullopt, p);
    // Only the level start is kept for a retry: it is the event the first frames send, often before
    // the SDK has finished starting.
    if (std::string(name) == "LevelStart") {
        if (accepted) {
            isInitializedProperly = true;
        } else {
            StartParameters = p;
            isInitializedProperly = false;
        }
    }
    Keep({"Facebook", name, level, coins, variant, {}, p});
}

void AnalyticsManager::LevelStartFB(int32_t l, int32_t c, int32_t v) { LevelEventFB("LevelStart", l, c, v); }
void AnalyticsManager::LevelRestartFB(int32_t l, int32_t c, int32_t v) { LevelEventFB("LevelRestart", l, c, v); }
void AnalyticsManager::LevelFailedFB(int32_t l, int32_t c, int32_t v) { LevelEventFB("LevelFailed", l, c, v); }
void AnalyticsManager::LevelCompleteFB(int32_t l, int32_t c, int32_t v) { LevelEventFB("LevelComplete", l, c, v); }

void AnalyticsManager::SpendResourcesFB(const std::string& currencyType, float amountOfCurrency,
                                        const std::string& itemName, const std::string& itemId) {
    AnalyticsParams p = AnalyticsParams::object();
    p["CurrencyType"] = currencyType;
    p["AmountOfCurrency"] = amountOfCurrency;
    p["ItemName"] = itemName;
    p["ItemID"] = itemId;
    if (services.facebook) services.facebook->LogAppEvent("SpendResources", std::nullopt, p);
    Keep({"Facebook", "SpendResources", 0, 0, 0, {currencyType, Amount(amountOfCurrency), itemName, itemId}, p});
}

void AnalyticsManager::AddItemFA(const std::string& itemType, float amountOfAddItem, const std::string& getType,
                                 const std::string& itemId) {
    AnalyticsParams p = AnalyticsParams::object();
    p["ItemType"] = itemType;
    p["AmountOfAddItem"] = amountOfAddItem;
    p["GetType"] = getType;
    p["ItemID"] = itemId;
    if (services.facebook) services.facebook->LogAppEvent("AddItem", std::nullopt, p);
    Keep({"Facebook", "AddItem", 0, 0, 0, {itemType, Amount(amountOfAddItem), getType, itemId}, p});
}

void AnalyticsManager::AddResourcesFB(const std::string& currencyType, float amountOfAddCurrency,
                                      const std::string& getType, int32_t amountOfAllCurrencyNow) {
    AnalyticsParams p = AnalyticsParams::object();
    p["CurrencyType"] = currencyType;
    p["AmountOfAddCurrency"] = amountOfAddCurrency;
    p["GetType"] = getType;
    p["AmountOfAllCurrencyNow"] = amountOfAllCurrencyNow;
    if (services.facebook) services.facebook->LogAppEvent("AddResources", std::nullopt, p);
    Keep({"Facebook", "AddResources", 0, 0, 0,
          {currencyType, Amount(amountOfAddCurrency), getType, std::to_string(amountOfAllCurrencyNow)}, p});
}

// ---- AppMetrica ----

std::string AnalyticsManager::LevelType(bool forWin) const {
    if (GetGameObject()) {
        if (ThemeManager* theme = GetScene().FindObjectOfType<ThemeManager>()) {
            if (forWin ? theme->IsBonusLevelWinAnalytics() : theme->IsBonusLevel()) return "bonus";
        }
        if (LevelPrefab* level = GetScene().FindObjectOfType<LevelPrefab>()) return Lower(LvlTypeName(level->lvlType));
    }
    return Lower(LvlTypeName(LvlType::ColorTask));
}

namespace {
struct LevelFacts {
    int32_t prefabIndex = 0;
    int32_t counter = 0;
};
LevelFacts Facts() {
    LevelFacts f;
    if (GameConfig* config = GameConfig::Instance()) f.prefabIndex = config->Levels.CurrentLevelPrefabIndex;
    if (StorageManager* store = StorageManager::Instance()) f.counter = store->CurrentLevelIndex();
    return f;
}
}  // namespace

void AnalyticsManager::LevelStartAppmetrica(int32_t l, int32_t c, int32_t v) {
    LevelFacts f = Facts();
    AnalyticsParams p = AnalyticsParams::object();
    p["level_count"] = l;
    p["level_number"] = f.prefabIndex + 1;
    p["level_random"] = f.prefabIndex < f.counter;
    p["level_type"] = LevelType(false);
    SendAppmetricaEvent("level_start", p, true);
    LevelStarted = true;
    Keep({"AppMetrica", "level_start", l, c, v, {}, p});
}

// A restart sends nothing: the level's play-time counter keeps running.
void AnalyticsManager::LevelRestartedAppmetrica(int32_t, int32_t, int32_t) { LevelStarted = true; }

void AnalyticsManager::LevelFinish(bool win, int32_t l, int32_t c, int32_t v) {
    LevelFacts f = Facts();
    AnalyticsParams p = AnalyticsParams::object();
    p["level_count"] = win ? l - 1 : l;
    p["level_number"] = f.prefabIndex + 1;
    p["level_random"] = win ? f.prefabIndex + 1 < f.counter : f.prefabIndex != f.counter;
    p["level_type"] = LevelType(win);
    p["result"] = win ? "win" : "lose";
    p["time"] = static_cast<int32_t>(std::trunc(Timer));
    SendAppmetricaEvent("level_finish", p, true);
    Timer = 0;
    LevelStarted = false;
    Keep({"AppMetrica", win ? "level_finish win" : "level_finish lose", l, c, v, {}, p});
}

void AnalyticsManager::LevelFailedAppmetrica(int32_t l, int32_t c, int32_t v) { LevelFinish(false, l, c, v); }
void AnalyticsManager::LevelFinishedAppmetrica(int32_t l, int32_t c, int32_t v) { LevelFinish(true, l, c, v); }

void AnalyticsManager::SkinUnlocked(const std::string& skin_name) {
    AnalyticsParams p = AnalyticsParams::object();
    p["skin_name"] = skin_name;
    p["unlock_type"] = "specific_ads";
    SendAppmetricaEvent("skin_unlock", p, false);
    Keep({"AppMetrica", "skin_unlock " + skin_name, 0, 0, 0, {}, p});
}

void AnalyticsManager::AdEvent(const char* eventName, const std::string& ad_type, const std::string& placement,
                               const std::string& result) {
    AnalyticsParams p = AnalyticsParams::object();
    p["ad_type"] = ad_type;
    p["placement"] = placement;
    p["result"] = result;
    p["connection"] = IsConnectedToInternet();
    SendAppmetricaEvent(eventName, p, false);
    Keep({"AppMetrica", std::string(eventName) + " " + result, 0, 0, 0, {ad_type, placement, result}, p});
}

void AnalyticsManager::VideoAdsAvailable(const std::string& t, const std::string& p, const std::string& r) {
    AdEvent("video_ads_available", t, p, r);
}
void AnalyticsManager::VideoAdsStarted(const std::string& t, const std::string& p, const std::string& r) {
    AdEvent("video_ads_started", t, p, r);
}
void AnalyticsManager::VideoAdsWatch(const std::string& t, const std::string& p, const std::string& r) {
    AdEvent("video_ads_watched", t, p, r);
}

void AnalyticsManager::SendAppmetricaEvent(const std::string& eventName, const AnalyticsParams& parameters,
                                           bool isSendingEventsBuffer) {
    if (IsLoggingAppmetricaCalls) Log::Info("Appmetrica - Sent Event " + eventName + " - " + DictionaryToString(parameters));
    if (!services.appMetrica) return;
    services.appMetrica->ReportEvent(eventName, parameters.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (isSendingEventsBuffer) services.appMetrica->SendEventsBuffer();
}

std::string AnalyticsManager::DictionaryToString(const AnalyticsParams& dictionary) {
    std::string s = "{";
    if (dictionary.is_object()) {
        for (const auto& [key, value] : dictionary.items()) {
            s += key + " : ";
            if (value.is_string()) s += value.get<std::string>();
            else if (value.is_boolean()) s += value.get<bool>() ? "True" : "False";
            else if (value.is_number_float()) s += Amount(value.get<float>());
            else s += value.dump();
            s += ", ";
        }
    }
    while (!s.empty() && (s.back() == ',' || s.back() == ' ')) s.pop_back();
    return s + "}";
}

bool AnalyticsManager::IsConnectedToInternet() { return NetworkReachable(); }

}  // namespace tf
