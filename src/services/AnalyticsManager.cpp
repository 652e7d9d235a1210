/*
 * Turns game events into reports for three analytics services and keeps a copy of each report in a
 * ring of recent records. A report method fills a parameter map set up by PrepareReports, hands it
 * to its service if there is one, then calls Keep, so the record exists even without the service.
 * Methods with argument texts call SetParams after Keep, which clears them. The maps, text buffers
 * and JSON writer are shared members reused from report to report, so a text returned by a helper
 * holds only until that helper's next call.
 */
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>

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
void AmountInto(std::string& out, float amount) {
    // The longest float at six decimals takes 47 characters with its sign (39 digits, the point
    // and 6 more), so 64 leaves room for the end mark.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", static_cast<double>(amount));
    out.assign(buf);
    // The point stops the trim, so zeros of the whole part survive: 2.500000 becomes 2.5, and
    // 10.000000 becomes "10." before the next line drops the point.
    out.erase(out.find_last_not_of('0') + 1);
    if (!out.empty() && out.back() == '.') out.pop_back();
}

std::string Amount(float amount) {
    std::string s;
    AmountInto(s, amount);
    return s;
}

void NumberInto(std::string& out, int32_t value) {
    // The longest int32_t text, -2147483648, has 11 characters, so the conversion can't run out of
    // space and its error code can be ignored.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    out.assign(buf, end);
}

// "Level - {0}" and its kind, with the value's decimal text in place of {0}.
void FormatInto(std::string& out, std::string_view prefix, int32_t value) {
    // The digits are made on the stack and appended to text that keeps its capacity; building a
    // temporary string here could allocate on every report.
    char buf[16];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    (void)ec;
    out.assign(prefix);
    out.append(buf, end);
}

constexpr size_t kTextRoom = 64;

std::string Room(size_t bytes) {
    std::string s;
    s.reserve(bytes);
    return s;
}

// A text parameter with room for the game's values (a moved string keeps its room; a copy would not).
void TextSlot(AnalyticsParams& params, const char* key) { ParamSlot(params, key) = Room(kTextRoom); }

// A map's entries never move once it has room for its keys: a move of the entries would copy
// every value (the keys are const), and a copied text keeps no room.
void KeyRoom(AnalyticsParams& params, size_t keys) { params.get_ref<AnalyticsParams::object_t&>().reserve(keys); }

}  // namespace

// A capacity of 0 becomes 1, because Add divides by the slot count and needs a slot to return.
RecentReports::RecentReports(size_t capacity, size_t roomUpFront) : slots(capacity ? capacity : 1) {
    MakeRoomAhead(roomUpFront);
}

void RecentReports::MakeRoom(Slot& slot) {
    // Room for the game's own reports, so keeping one allocates nothing: the longest event name
    // ("video_ads_available not_available") and parameter text (a level's finish), and two argument
    // texts past the short ones a string holds in place ("GameConfiVer - 0", "get_coin_multiplier").
    // A longer text grows its record once, which keeps the room.
    slot.record.event.reserve(40);
    slot.record.parameters.reserve(160);
    // Four covers the longest argument list passed to SetParams in this code. The spare list's
    // capacity also serves as its limit: SetParams stops putting texts aside once it is reached.
    slot.record.params.reserve(4);
    slot.spareTexts.reserve(4);
    for (int i = 0; i < 2; ++i) slot.spareTexts.push_back(Room(31));
}

void RecentReports::MakeRoomAhead(size_t ahead) {
    // The inner minimum keeps a huge request from overflowing the sum, and the outer one stops at
    // the ring's end. With 100 slots, 10 in use and 20 asked for, slots up to index 29 get room.
    const size_t upTo = std::min(slots.size(), count + std::min(ahead, slots.size()));
    // withRoom marks how many slots from the front have been prepared, so calling this again at
    // each level start does no work twice.
    for (; withRoom < upTo; ++withRoom) MakeRoom(slots[withRoom]);
}

// Takes the next free slot, or the oldest once the ring is full. With 3 slots, the first three
// reports fill 0, 1 and 2; the fourth reuses 0 and moves first to 1. The record comes back with
// its old contents, so the caller has to overwrite every field.
AnalyticsRecord& RecentReports::Add() {
    size_t index;
    if (count < slots.size()) {
        index = (first + count) % slots.size();
        ++count;
    } else {
        index = first;
        first = (first + 1) % slots.size();
    }
    // Past the room made ahead (more reports than a level's start made room for): made now. Until
    // the ring is full its records are taken in their order, so this is the next one without room.
    if (index >= withRoom) {
        MakeRoom(slots[index]);
        withRoom = index + 1;
    }
    // SetParams writes to this slot, so it has to run before the next Add or its texts land on
    // another report.
    last = index;
    return slots[index].record;
}

// Resizes the argument list of the newest record without giving up long buffers: surplus texts
// move to the spare list and come back when a later list is longer. Going from 4 texts to 2 puts
// up to two buffers aside.
void RecentReports::SetParams(std::initializer_list<std::string_view> texts) {
    Slot& slot = slots[last];
    std::vector<std::string>& params = slot.record.params;
    while (params.size() > texts.size()) {
        // Only texts with room of their own are worth keeping; short ones are held in place.
        if (params.back().capacity() > std::string().capacity() && slot.spareTexts.size() < slot.spareTexts.capacity())
            slot.spareTexts.push_back(std::move(params.back()));
        // Destroys the string left behind by the move, or a short one that wasn't worth keeping.
        params.pop_back();
    }
    while (params.size() < texts.size()) {
        if (slot.spareTexts.empty()) {
            params.emplace_back();
        } else {
            params.push_back(std::move(slot.spareTexts.back()));
            slot.spareTexts.pop_back();
        }
    }
    size_t i = 0;
    // Assigning copies the characters into the buffer already there, which is what the spare texts
    // are kept for.
    for (std::string_view t : texts) params[i++].assign(t);
}

void AnalyticsManager::Reflect(FieldReader& f) { f.Field("IsLoggingAppmetricaCalls", IsLoggingAppmetricaCalls); }

void AnalyticsManager::Awake() {
    // Comes before the services are set up, so the maps have their keys and room before any
    // service can call back.
    PrepareReports();
    // Services handed in through UseServices before this point stay in place.
    if (!servicesReady) UseServices(MakeAnalyticsServices());
}

// Creates every key with a value of its final type, so that later reports overwrite values instead
// of adding entries. A new parameter needs its key added here as well.
void AnalyticsManager::PrepareReports() {
    progressions.clear();
    progressions.reserve(3);
    for (int i = 0; i < 2; ++i) progressions.push_back(Room(kTextRoom / 2));
    // Eight is above the largest map here, the level finish with six keys, so none of these maps
    // has to move its entries.
    for (AnalyticsParams* p : {&scoreParams, &fbLevelParams, &fbSpendParams, &fbItemParams, &fbResourceParams,
                               &levelStartParams, &levelFinishParams, &skinParams, &adParams})
        KeyRoom(*p, 8);
    SetParam(scoreParams, "score", 0);
    for (const char* key : {"CurrentLevelIndex", "CoinsScore", "CurrentGameConfiVer"}) SetParam(fbLevelParams, key, 0);
    TextSlot(fbSpendParams, "CurrencyType");
    SetParam(fbSpendParams, "AmountOfCurrency", 0.0f);
    TextSlot(fbSpendParams, "ItemName");
    TextSlot(fbSpendParams, "ItemID");
    TextSlot(fbItemParams, "ItemType");
    SetParam(fbItemParams, "AmountOfAddItem", 0.0f);
    TextSlot(fbItemParams, "GetType");
    TextSlot(fbItemParams, "ItemID");
    TextSlot(fbResourceParams, "CurrencyType");
    SetParam(fbResourceParams, "AmountOfAddCurrency", 0.0f);
    TextSlot(fbResourceParams, "GetType");
    SetParam(fbResourceParams, "AmountOfAllCurrencyNow", 0);
    for (AnalyticsParams* level : {&levelStartParams, &levelFinishParams}) {
        SetParam(*level, "level_count", 0);
        SetParam(*level, "level_number", 0);
        SetParam(*level, "level_random", false);
        TextSlot(*level, "level_type");
    }
    // These two keys exist in the finish map alone; the four above are shared with the start map.
    SetParam(levelFinishParams, "result", "lose");
    SetParam(levelFinishParams, "time", 0);
    TextSlot(skinParams, "skin_name");
    SetParam(skinParams, "unlock_type", "specific_ads");
    for (const char* key : {"ad_type", "placement", "result"}) TextSlot(adParams, key);
    SetParam(adParams, "connection", false);
    levelType.reserve(kTextRoom);
    amountText.reserve(kTextRoom);
    numberText.reserve(kTextRoom);
    sendName.reserve(kTextRoom);
    appmetricaText.reserve(4 * kTextRoom);
}

void AnalyticsManager::UseServices(AnalyticsServices s) {
    services = std::move(s);
    // Set before the services start, and tested by Awake so that it doesn't replace them.
    servicesReady = true;
    if (services.gameAnalytics) services.gameAnalytics->Initialize();
    if (!services.facebook) return;
    // An SDK that is already running is activated at once; otherwise activation waits for
    // InitCallback.
    if (services.facebook->IsInitialized()) services.facebook->ActivateApp();
    else services.facebook->Init([this] { InitCallback(); });
}

void AnalyticsManager::InitCallback() {
    if (!services.facebook || !services.facebook->IsInitialized()) return;
    services.facebook->ActivateApp();
    // Sends the level start that LevelEventFB stored after a refusal. The flag takes the result,
    // so a second refusal leaves it false, while an accepted start isn't sent twice.
    if (!isInitializedProperly) isInitializedProperly = services.facebook->LogAppEvent("LevelStart", std::nullopt, StartParameters);
}

void AnalyticsManager::Update() {
    // Counts game time, so it stands still while an advert holds the time scale at zero. It runs
    // from a level's start to its finish, across restarts.
    if (LevelStarted) Timer += Time::DeltaTime();
}

void AnalyticsManager::Keep(const char* service, std::initializer_list<std::string_view> event, int32_t level,
                            int32_t coins, int32_t variant, const AnalyticsParams* parameters) {
    // The slot may hold an older report, so each field below is overwritten, including those that
    // have nothing to say this time.
    AnalyticsRecord& r = sentEvents.Add();
    r.service.assign(service);
    r.event.clear();
    // The parts are joined with nothing between them, so callers bring their own spaces, as in
    // "progression " followed by "Start".
    for (std::string_view part : event) r.event.append(part);
    r.currentLevelIndex = level;
    r.coinsScore = coins;
    r.currentGameConfiVer = variant;
    // Drops the argument texts of the slot's previous report. Callers that have arguments set them
    // after Keep returns; set earlier, they would go to the report before this one.
    sentEvents.SetParams({});
    if (parameters) {
        // The writer is shared with SendAppmetricaEvent, so it is cleared first and its text
        // copied out before the next use.
        json.Clear();
        json.Value(*parameters);
        r.parameters.assign(json.Text());
    } else {
        r.parameters.assign("{}");
    }
}

// The result refers to one shared buffer, so a single SetParams call can carry only one amount
// made this way.
const std::string& AnalyticsManager::AmountText(float amount) {
    AmountInto(amountText, amount);
    return amountText;
}

// ---- GameAnalytics ----

void AnalyticsManager::Progression(GAProgressionStatus status, const char* name, int32_t level, int32_t coins,
                                   int32_t variant, const int32_t* phase) {
    // The phase is optional and decides the number of steps: level 4, variant 0 gives "Level - 4"
    // and "GameConfiVer - 0", and a phase of 2 adds "CurrentState - 2".
    progressions.resize(phase ? 3 : 2);
    FormatInto(progressions[0], "Level - ", level);
    FormatInto(progressions[1], "GameConfiVer - ", variant);
    if (phase) FormatInto(progressions[2], "CurrentState - ", *phase);
    if (services.gameAnalytics) services.gameAnalytics->AddProgressionEvent(status, progressions, coins);
    // The map serves the kept record; the service was given the coins directly as its score.
    SetParam(scoreParams, "score", coins);
    Keep("GameAnalytics", {"progression ", name}, level, coins, variant, &scoreParams);
    if (phase) sentEvents.SetParams({progressions[0], progressions[1], progressions[2]});
    else sentEvents.SetParams({progressions[0], progressions[1]});
}

// A level's start builds the level, a moment that allocates anyway: room for the reports ahead is made here.
void AnalyticsManager::LevelStartGA(int32_t l, int32_t c, int32_t v) {
    sentEvents.MakeRoomAhead(kReportRoomAhead);
    Progression(GAProgressionStatus::Start, "Start", l, c, v, nullptr);
}
void AnalyticsManager::LevelFailedGA(int32_t l, int32_t c, int32_t v) { Progression(GAProgressionStatus::Fail, "Fail", l, c, v, nullptr); }
void AnalyticsManager::LevelCompleteGA(int32_t l, int32_t c, int32_t v) {
    Progression(GAProgressionStatus::Complete, "Complete", l, c, v, nullptr);
}
void AnalyticsManager::LevelStartGA(int32_t l, int32_t c, int32_t v, int32_t p) {
    sentEvents.MakeRoomAhead(kReportRoomAhead);
    Progression(GAProgressionStatus::Start, "Start", l, c, v, &p);
}
void AnalyticsManager::LevelFailedGA(int32_t l, int32_t c, int32_t v, int32_t p) { Progression(GAProgressionStatus::Fail, "Fail", l, c, v, &p); }
void AnalyticsManager::LevelCompleteGA(int32_t l, int32_t c, int32_t v, int32_t p) {
    Progression(GAProgressionStatus::Complete, "Complete", l, c, v, &p);
}

void AnalyticsManager::SpendResourcesGA(const std::string& currencyType, float amountOfCurrency,
                                        const std::string& itemType, const std::string& itemId) {
    if (services.gameAnalytics)
        services.gameAnalytics->AddResourceEvent(GAResourceFlowType::Sink, currencyType, amountOfCurrency, itemType, itemId);
    // The zeros fill the level fields, which this report has no values for; its details go into
    // the argument texts on the next line.
    Keep("GameAnalytics", {"resource Sink"}, 0, 0, 0, nullptr);
    sentEvents.SetParams({currencyType, AmountText(amountOfCurrency), itemType, itemId});
}

// Items and currencies both go out as Source events and are kept under the same name, so the
// argument texts are what tells them apart.
void AnalyticsManager::AddItemGA(const std::string& itemType, float amountOfAddItem, const std::string& getType,
                                 const std::string& itemId) {
    if (services.gameAnalytics)
        services.gameAnalytics->AddResourceEvent(GAResourceFlowType::Source, itemType, amountOfAddItem, getType, itemId);
    Keep("GameAnalytics", {"resource Source"}, 0, 0, 0, nullptr);
    sentEvents.SetParams({itemType, AmountText(amountOfAddItem), getType, itemId});
}

void AnalyticsManager::AddResourcesGA(const std::string& currencyType, float amountOfAddCurrency,
                                      const std::string& getType, int32_t amountOfAllCurrencyNow) {
    // The new balance travels as text in the place where AddItemGA passes an item id.
    NumberInto(numberText, amountOfAllCurrencyNow);
    if (services.gameAnalytics)
        services.gameAnalytics->AddResourceEvent(GAResourceFlowType::Source, currencyType, amountOfAddCurrency, getType, numberText);
    Keep("GameAnalytics", {"resource Source"}, 0, 0, 0, nullptr);
    sentEvents.SetParams({currencyType, AmountText(amountOfAddCurrency), getType, numberText});
}

// ---- Facebook ----

void AnalyticsManager::LevelEventFB(const char* name, int32_t level, int32_t coins, int32_t variant) {
    AnalyticsParams& p = fbLevelParams;
    SetParam(p, "CurrentLevelIndex", level);
    SetParam(p, "CoinsScore", coins);
    SetParam(p, "CurrentGameConfiVer", variant);
    sendName.assign(name);
    // With no Facebook service the test stops early and counts as a refusal, so a level start is
    // stored in that case too.
    bool accepted = services.facebook && services.facebook->LogAppEvent(sendName, std::nullopt, p);
    // Only the level start is kept for a retry: it is the event the first frames send, often before
    // the SDK has finished starting.
    if (std::string_view(name) == "LevelStart") {
        if (accepted) {
            isInitializedProperly = true;
        } else {
            // Copies the map, because the next level event overwrites the shared one. Only the
            // latest refused start is held.
            StartParameters = p;
            isInitializedProperly = false;
        }
    }
    Keep("Facebook", {name}, level, coins, variant, &p);
}

void AnalyticsManager::LevelStartFB(int32_t l, int32_t c, int32_t v) { LevelEventFB("LevelStart", l, c, v); }
void AnalyticsManager::LevelRestartFB(int32_t l, int32_t c, int32_t v) { LevelEventFB("LevelRestart", l, c, v); }
void AnalyticsManager::LevelFailedFB(int32_t l, int32_t c, int32_t v) { LevelEventFB("LevelFailed", l, c, v); }
void AnalyticsManager::LevelCompleteFB(int32_t l, int32_t c, int32_t v) { LevelEventFB("LevelComplete", l, c, v); }

void AnalyticsManager::SpendResourcesFB(const std::string& currencyType, float amountOfCurrency,
                                        const std::string& itemName, const std::string& itemId) {
    AnalyticsParams& p = fbSpendParams;
    // The service gets the amount as a number through this map, while the kept arguments below
    // carry it as trimmed text.
    SetParam(p, "CurrencyType", currencyType);
    SetParam(p, "AmountOfCurrency", amountOfCurrency);
    SetParam(p, "ItemName", itemName);
    SetParam(p, "ItemID", itemId);
    if (services.facebook) services.facebook->LogAppEvent(SendName("SpendResources"), std::nullopt, p);
    Keep("Facebook", {"SpendResources"}, 0, 0, 0, &p);
    sentEvents.SetParams({currencyType, AmountText(amountOfCurrency), itemName, itemId});
}

void AnalyticsManager::AddItemFA(const std::string& itemType, float amountOfAddItem, const std::string& getType,
                                 const std::string& itemId) {
    AnalyticsParams& p = fbItemParams;
    SetParam(p, "ItemType", itemType);
    SetParam(p, "AmountOfAddItem", amountOfAddItem);
    SetParam(p, "GetType", getType);
    SetParam(p, "ItemID", itemId);
    if (services.facebook) services.facebook->LogAppEvent(SendName("AddItem"), std::nullopt, p);
    Keep("Facebook", {"AddItem"}, 0, 0, 0, &p);
    sentEvents.SetParams({itemType, AmountText(amountOfAddItem), getType, itemId});
}

void AnalyticsManager::AddResourcesFB(const std::string& currencyType, float amountOfAddCurrency,
                                      const std::string& getType, int32_t amountOfAllCurrencyNow) {
    AnalyticsParams& p = fbResourceParams;
    SetParam(p, "CurrencyType", currencyType);
    SetParam(p, "AmountOfAddCurrency", amountOfAddCurrency);
    SetParam(p, "GetType", getType);
    SetParam(p, "AmountOfAllCurrencyNow", amountOfAllCurrencyNow);
    if (services.facebook) services.facebook->LogAppEvent(SendName("AddResources"), std::nullopt, p);
    // The map already holds the balance as a number; this text is for the argument list, which
    // takes strings.
    NumberInto(numberText, amountOfAllCurrencyNow);
    Keep("Facebook", {"AddResources"}, 0, 0, 0, &p);
    sentEvents.SetParams({currencyType, AmountText(amountOfAddCurrency), getType, numberText});
}

// ---- AppMetrica ----

const std::string& AnalyticsManager::SendName(const char* eventName) {
    // Every caller shares this one string, so a name has to be used up before the next one is
    // asked for.
    sendName.assign(eventName);
    return sendName;
}

const std::string& AnalyticsManager::LevelType(bool forWin) {
    // The answer when the component has no game object, or when the scene has neither a bonus
    // theme nor a level to ask.
    const char* type = LvlTypeName(LvlType::ColorTask);
    if (GetGameObject()) {
        ThemeManager* theme = GetScene().FindObjectOfType<ThemeManager>();
        // A win is judged by its own theme test, and a bonus result takes priority over the
        // level's own type.
        if (theme && (forWin ? theme->IsBonusLevelWinAnalytics() : theme->IsBonusLevel())) {
            type = "bonus";
        } else if (LevelPrefab* level = GetScene().FindObjectOfType<LevelPrefab>()) {
            type = LvlTypeName(level->lvlType);
        }
    }
    levelType.assign(type);
    // The cast to unsigned char is required: tolower is undefined for negative values other than
    // EOF, which a plain char can hold.
    for (char& c : levelType) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return levelType;
}

namespace {
struct LevelFacts {
    int32_t prefabIndex = 0;
    int32_t counter = 0;
};
// A missing config or store leaves its value at 0, so a report still goes out, with level_number 1
// if the config is absent.
LevelFacts Facts() {
    LevelFacts f;
    if (GameConfig* config = GameConfig::Instance()) f.prefabIndex = config->Levels.CurrentLevelPrefabIndex;
    if (StorageManager* store = StorageManager::Instance()) f.counter = store->CurrentLevelIndex();
    return f;
}
}  // namespace

void AnalyticsManager::LevelStartAppmetrica(int32_t l, int32_t c, int32_t v) {
    LevelFacts f = Facts();
    AnalyticsParams& p = levelStartParams;
    SetParam(p, "level_count", l);
    SetParam(p, "level_number", f.prefabIndex + 1);
    // True once the counter has run past the prefab index: index 4 with counter 4 is false, index
    // 4 with counter 12 is true.
    SetParam(p, "level_random", f.prefabIndex < f.counter);
    SetParam(p, "level_type", LevelType(false));
    SendAppmetricaEvent(SendName("level_start"), p, true);
    // Starts the play-time count in Update. Timer isn't cleared here, because LevelFinish did that
    // when the last level ended.
    LevelStarted = true;
    Keep("AppMetrica", {"level_start"}, l, c, v, &p);
}

// A restart sends nothing: the level's play-time counter keeps running.
void AnalyticsManager::LevelRestartedAppmetrica(int32_t, int32_t, int32_t) { LevelStarted = true; }

void AnalyticsManager::LevelFinish(bool win, int32_t l, int32_t c, int32_t v) {
    LevelFacts f = Facts();
    AnalyticsParams& p = levelFinishParams;
    // The win figures allow for numbers that have already moved on to the next level: l = 8
    // reports 7 after a win and 8 after a loss. The kept record stores l unchanged.
    SetParam(p, "level_count", win ? l - 1 : l);
    SetParam(p, "level_number", f.prefabIndex + 1);
    // After a win, index 4 with counter 5 gives 5 < 5, so not random, while counter 12 gives true.
    // After a loss the two are compared as they stand.
    SetParam(p, "level_random", win ? f.prefabIndex + 1 < f.counter : f.prefabIndex != f.counter);
    SetParam(p, "level_type", LevelType(win));
    SetParam(p, "result", win ? "win" : "lose");
    // Whole seconds, cut and not rounded: 12.9 is sent as 12. It must be read before Timer is
    // cleared below.
    SetParam(p, "time", static_cast<int32_t>(std::trunc(Timer)));
    SendAppmetricaEvent(SendName("level_finish"), p, true);
    Timer = 0;
    LevelStarted = false;
    Keep("AppMetrica", {win ? "level_finish win" : "level_finish lose"}, l, c, v, &p);
}

void AnalyticsManager::LevelFailedAppmetrica(int32_t l, int32_t c, int32_t v) { LevelFinish(false, l, c, v); }
void AnalyticsManager::LevelFinishedAppmetrica(int32_t l, int32_t c, int32_t v) { LevelFinish(true, l, c, v); }

void AnalyticsManager::SkinUnlocked(const std::string& skin_name) {
    AnalyticsParams& p = skinParams;
    SetParam(p, "skin_name", skin_name);
    SetParam(p, "unlock_type", "specific_ads");
    // False leaves the event in the service's buffer; the level start and finish pass true to have
    // it sent on.
    SendAppmetricaEvent(SendName("skin_unlock"), p, false);
    Keep("AppMetrica", {"skin_unlock ", skin_name}, 0, 0, 0, &p);
}

void AnalyticsManager::AdEvent(const char* eventName, const std::string& ad_type, const std::string& placement,
                               const std::string& result) {
    AnalyticsParams& p = adParams;
    SetParam(p, "ad_type", ad_type);
    SetParam(p, "placement", placement);
    SetParam(p, "result", result);
    // Read afresh for each advert event, so it gives the network state when the event was
    // reported, not when the advert was loaded.
    SetParam(p, "connection", IsConnectedToInternet());
    SendAppmetricaEvent(SendName(eventName), p, false);
    // The kept name includes the result, as in "video_ads_started start", while the service gets
    // the bare event name.
    Keep("AppMetrica", {eventName, " ", result}, 0, 0, 0, &p);
    sentEvents.SetParams({ad_type, placement, result});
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
    // Comes before the service test, so calls can be followed in the log even when there is no
    // service to send them to.
    if (IsLoggingAppmetricaCalls) Log::Info("Appmetrica - Sent Event " + eventName + " - " + DictionaryToString(parameters));
    if (!services.appMetrica) return;
    json.Clear();
    json.Value(parameters);
    appmetricaText.assign(json.Text());
    // The service takes the parameters as JSON text, copied into a buffer that keeps its room
    // between events.
    services.appMetrica->ReportEvent(eventName, appmetricaText);
    if (isSendingEventsBuffer) services.appMetrica->SendEventsBuffer();
}

// Builds the log text, not the JSON that is sent: a map with score 10 and connection true reads
// {score : 10, connection : True}. Anything but an object gives {}.
std::string AnalyticsManager::DictionaryToString(const AnalyticsParams& dictionary) {
    std::string s = "{";
    if (dictionary.is_object()) {
        for (const auto& [key, value] : dictionary.items()) {
            s += key + " : ";
            // Strings go in without quotes, which dump would add.
            if (value.is_string()) s += value.get<std::string>();
            else if (value.is_boolean()) s += value.get<bool>() ? "True" : "False";
            else if (value.is_number_float()) s += Amount(value.get<float>());
            else s += value.dump();
            s += ", ";
        }
    }
    while (!s.empty() && (s.back() == ',' || s.back() == ' ')) s.pop_back();
    // The loop above has already removed the separator after the last entry, so the brace follows
    // the value directly.
    return s + "}";
}

// Tells whether a network can be reached, as the platform reports it; no request is made from
// here.
bool AnalyticsManager::IsConnectedToInternet() { return NetworkReachable(); }

}  // namespace tf
