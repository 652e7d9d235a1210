// The one service through which play events reach the three analytics services (GameAnalytics,
// Facebook app events, AppMetrica). Every event goes out to the services as it comes; only a short
// window of the latest reports is kept, in `sentEvents`, for the developer's overlay and for tests.
// Events come in play frames (a level's end), so their parameter maps, texts and kept reports are
// room made once at creation and overwritten in place: an event allocates nothing.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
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
    // What went to the service: its parameter map as compact JSON text, keys in their order ("{}"
    // for an event without one).
    std::string parameters;
};

// The latest reports, oldest first, in a ring of records: a new report takes the oldest one's
// place and reuses its texts' room. The records' room is made ahead of need, a stretch at a time
// (see MakeRoomAhead), so keeping a report allocates nothing.
class RecentReports {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = AnalyticsRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const AnalyticsRecord*;
        using reference = const AnalyticsRecord&;
        const_iterator(const RecentReports* r, size_t i) : reports(r), index(i) {}
        reference operator*() const { return (*reports)[index]; }
        pointer operator->() const { return &(*reports)[index]; }
        const_iterator& operator++() {
            ++index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator old = *this;
            ++index;
            return old;
        }
        bool operator==(const const_iterator& o) const { return index == o.index && reports == o.reports; }

    private:
        const RecentReports* reports;
        size_t index;
    };

    // Keeps the latest `capacity` reports, with room made up front for the first `roomUpFront`.
    RecentReports(size_t capacity, size_t roomUpFront);

    size_t size() const { return count; }
    bool empty() const { return count == 0; }
    const AnalyticsRecord& operator[](size_t i) const { return slots[(first + i) % slots.size()].record; }
    const AnalyticsRecord& front() const { return (*this)[0]; }
    const AnalyticsRecord& back() const { return (*this)[count - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, count}; }

    // The record for a new report, the oldest one dropped when the ring is full. Its fields hold the
    // dropped report's values until they are overwritten.
    AnalyticsRecord& Add();
    // Sets the argument texts of the record Add gave last, keeping the room of texts it no longer
    // needs for later ones.
    void SetParams(std::initializer_list<std::string_view> texts);
    // Room for the next `ahead` reports (the whole ring at most), made now where it is missing: at a
    // moment that allocates anyway, so that the reports of the play after it do not.
    void MakeRoomAhead(size_t ahead);
    // How many records have their room (all of them once the ring has filled).
    size_t WithRoom() const { return withRoom; }

private:
    struct Slot {
        AnalyticsRecord record;
        std::vector<std::string> spareTexts;
    };
    static void MakeRoom(Slot& slot);
    std::vector<Slot> slots;
    size_t first = 0;
    size_t count = 0;
    size_t last = 0;
    // Records are first used in their order in `slots`: those before this one have their room.
    size_t withRoom = 0;
};

class AnalyticsManager : public Component {
public:
    static constexpr size_t kRecentEventsKept = 256;
    // Reports with room made ahead: up front, and again at every level's start (a level sends
    // about eight), so the reports of the menus and the level after it find their room made.
    static constexpr size_t kReportRoomAhead = 64;

    // The latest reports, oldest first; older ones drop off the front.
    RecentReports sentEvents{kRecentEventsKept, kReportRoomAhead};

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
    // A new kept report; `event` is the concatenation of the parts.
    void Keep(const char* service, std::initializer_list<std::string_view> event, int32_t level,
                          int32_t coins, int32_t variant, const AnalyticsParams* parameters);
    void Progression(GAProgressionStatus status, const char* name, int32_t level, int32_t coins, int32_t variant,
                     const int32_t* phase);
    void LevelEventFB(const char* name, int32_t level, int32_t coins, int32_t variant);
    void LevelFinish(bool win, int32_t level, int32_t coins, int32_t variant);
    void AdEvent(const char* eventName, const std::string& ad_type, const std::string& placement, const std::string& result);
    const std::string& LevelType(bool forWin);
    const std::string& AmountText(float amount);
    const std::string& SendName(const char* eventName);
    // Every map and text an event fills, with its keys in their order, so events only overwrite values.
    void PrepareReports();

    AnalyticsServices services;
    bool servicesReady = false;

    std::vector<std::string> progressions;
    AnalyticsParams scoreParams = AnalyticsParams::object();
    AnalyticsParams fbLevelParams = AnalyticsParams::object();
    AnalyticsParams fbSpendParams = AnalyticsParams::object();
    AnalyticsParams fbItemParams = AnalyticsParams::object();
    AnalyticsParams fbResourceParams = AnalyticsParams::object();
    AnalyticsParams levelStartParams = AnalyticsParams::object();
    AnalyticsParams levelFinishParams = AnalyticsParams::object();
    AnalyticsParams skinParams = AnalyticsParams::object();
    AnalyticsParams adParams = AnalyticsParams::object();
    std::string levelType;
    std::string amountText;
    std::string numberText;
    std::string sendName;
    std::string appmetricaText;
    AnalyticsJsonWriter json{512};
};

}  // namespace tf
