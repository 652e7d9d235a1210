// The analytics catalogue as it reaches the three services: names, parameter keys in their order,
// value sources, the level play-time counter, the Facebook start retry, the AppMetrica log line, and
// a memory that stays bounded however long the game runs.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "app/GameComponents.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "services/AnalyticsManager.h"
#include "support/TempDir.h"

namespace tf {
namespace {

using testing::TempDir;

// A Facebook SDK that is not ready until the test says so, and may refuse events after that too.
class SlowFacebook : public FacebookSdk {
public:
    // What IsInitialized() answers. It stays false until Complete() runs, and while it is false
    // LogAppEvent refuses every event.
    bool ready = false;
    // Keeps LogAppEvent refusing after Complete() too, so that the retry made from the completion
    // callback can be made to fail as well.
    bool refuseWhenReady = false;
    // Init parks its callback here instead of running it, which leaves the SDK in the "starting"
    // state until the test calls Complete().
    std::function<void()> pending;
    // Every attempt in call order, refused ones and activations included; sent below holds just
    // the parameters of accepted events. The gap between the two shows what was refused.
    std::vector<std::string> calls;
    std::vector<AnalyticsParams> sent;

    bool IsInitialized() const override { return ready; }
    void Init(std::function<void()> onInitComplete) override { pending = std::move(onInitComplete); }
    void ActivateApp() override { calls.push_back("activate"); }
    // The name is recorded before the refusal check, so a refused event still shows up in calls,
    // while sent grows on success alone.
    bool LogAppEvent(const std::string& name, std::optional<float>, const AnalyticsParams& p) override {
        calls.push_back(name);
        if (!ready || refuseWhenReady) return false;
        sent.push_back(p);
        return true;
    }
    // ready has to be set before the callback runs: the callback may log an event at once, and
    // LogAppEvent would refuse it otherwise. pending is empty if Init was not called, hence the
    // check. It is not cleared, so a second Complete() would run the callback again.
    void Complete() {
        ready = true;
        if (pending) pending();
    }
};

// A manager wired to the local providers, which write into a file of a fresh temporary folder.
// Tests call the manager and then read that file back, so what they check is what each service
// would have received.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    // Prefs is static state shared by the whole process, so it is emptied before the storage
    // component is made; values left by an earlier test could otherwise reach this one.
    void SetUp() override {
        RegisterGameComponents();
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        // The unique_ptr on the next line takes ownership; this raw pointer is kept so that tests
        // can change the config in place, and it must not be deleted here.
        config = new GameConfig();
        assets.AddConfig(std::unique_ptr<GameConfig>(config));
        Log::AddSink(capture);
        GameObject* services = scene.CreateGameObject("Services");
        store = services->AddComponent<StorageManager>();
        level = scene.CreateGameObject("Level")->AddComponent<LevelPrefab>();
        log = std::make_shared<AnalyticsLog>(dir.Path() / "analytics.jsonl");
        // The factory has to be in place before AddComponent, because the manager takes its
        // services while it is being added.
        SetAnalyticsServicesFactory([this] { return MakeLocalAnalyticsServices(log); });
        analytics = services->AddComponent<AnalyticsManager>();
        // The factory captures this fixture, so it is withdrawn as soon as the manager has its
        // services; left in place it would point at a destroyed fixture in the next test.
        SetAnalyticsServicesFactory(nullptr);
    }
    // The sink is registered globally, so without this each test would leave one more behind,
    // still receiving lines.
    void TearDown() override { Log::RemoveSink(capture); }

    // The lines written after the start-up activation.
    std::vector<AnalyticsLine> Lines() {
        // The file is read afresh on each call, so an event counts once it is on disk. At most the
        // first line is dropped, which lets index 0 be the test's own first event.
        std::vector<AnalyticsLine> all = AnalyticsLog::Read(log->FilePath());
        if (!all.empty() && all.front().event == "fb_mobile_activate_app") all.erase(all.begin());
        return all;
    }
    // Comparing text rather than JSON values also checks key order and number form: as values 10
    // and 10.0 are equal, as text they are not.
    std::string Shape(const AnalyticsLine& l) { return l.service + " " + l.event + " " + l.params.dump(); }

    // Members are destroyed in reverse order, so the scene and its components go before the assets
    // that own the config, and the folder goes last, after the log that writes in it. Keep that
    // order when adding members.
    TempDir dir;
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
    Assets assets;
    GameConfig* config = nullptr;
    Scene scene;
    StorageManager* store = nullptr;
    LevelPrefab* level = nullptr;
    std::shared_ptr<AnalyticsLog> log;
    AnalyticsManager* analytics = nullptr;
};

// SetUp has already caused the activation by adding the manager, so the body just reads. It
// bypasses Lines(), which would drop the very line checked here.
TEST_F(AnalyticsManagerTest, StartUpActivatesTheFacebookApp) {
    std::vector<AnalyticsLine> all = AnalyticsLog::Read(log->FilePath());
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].service, "Facebook");
    EXPECT_EQ(all[0].event, "fb_mobile_activate_app");
}

// The fifth level (counter 4) on the second definition, drawn at random, a word task.
TEST_F(AnalyticsManagerTest, LevelEventsCarryTheirParametersToEachService) {
    // Both values are zero-based and reported one-based: counter 4 becomes level_count 5,
    // definition index 1 becomes level_number 2. The AppMetrica lines take them from the store and
    // the config, not from the arguments.
    store->CurrentLevelIndex(4);
    config->Levels.CurrentLevelPrefabIndex = 1;
    level->lvlType = LvlType::WordTask;
    analytics->LevelStartGA(5, 40, 2);
    analytics->LevelStartFB(5, 40, 2);
    analytics->LevelStartAppmetrica(5, 40, 2);
    analytics->LevelRestartFB(5, 40, 2);
    analytics->LevelFailedGA(5, 40, 2);
    analytics->LevelFailedFB(5, 40, 2);
    analytics->LevelFailedAppmetrica(5, 40, 2);
    // With the counter now at 5, the AppMetrica finish reports it as it stands, so the win carries
    // level_count 5 like its start. Adding one here as well would give 6. GameAnalytics and
    // Facebook repeat the 6 they are passed.
    store->CurrentLevelIndex(5);  // a win advances the counter before the completion events
    analytics->LevelCompleteGA(6, 90, 2);
    analytics->LevelCompleteFB(6, 90, 2);
    analytics->LevelFinishedAppmetrica(6, 90, 2);
    // The optional fourth argument adds a third part to the event id, "CurrentState - 3"; the
    // calls above without it give two parts.
    analytics->LevelStartGA(6, 90, 2, 3);

    std::vector<std::string> shapes;
    for (const AnalyticsLine& l : Lines()) shapes.push_back(Shape(l));
    // One comparison of the whole list covers order, count and exact text. Both finish lines say
    // "time":0 because no frame has run.
    EXPECT_EQ(shapes, (std::vector<std::string>{
        R"(GameAnalytics progression {"event_id":"Start:Level - 5:GameConfiVer - 2","score":40})",
        R"(Facebook LevelStart {"CurrentLevelIndex":5,"CoinsScore":40,"CurrentGameConfiVer":2})",
        R"(AppMetrica level_start {"level_count":5,"level_number":2,"level_random":true,"level_type":"wordtask"})",
        R"(Facebook LevelRestart {"CurrentLevelIndex":5,"CoinsScore":40,"CurrentGameConfiVer":2})",
        R"(GameAnalytics progression {"event_id":"Fail:Level - 5:GameConfiVer - 2","score":40})",
        R"(Facebook LevelFailed {"CurrentLevelIndex":5,"CoinsScore":40,"CurrentGameConfiVer":2})",
        R"(AppMetrica level_finish {"level_count":5,"level_number":2,"level_random":true,"level_type":"wordtask","result":"lose","time":0})",
        R"(GameAnalytics progression {"event_id":"Complete:Level - 6:GameConfiVer - 2","score":90})",
        R"(Facebook LevelComplete {"CurrentLevelIndex":6,"CoinsScore":90,"CurrentGameConfiVer":2})",
        R"(AppMetrica level_finish {"level_count":5,"level_number":2,"level_random":true,"level_type":"wordtask","result":"win","time":0})",
        R"(GameAnalytics progression {"event_id":"Start:Level - 6:GameConfiVer - 2:CurrentState - 3","score":90})",
    }));
}

// Counter and definition index agree here, both 2, so the level counts as the authored one; the
// test above has 4 against 1 and gets true. lvlType is left at its default, which is reported as
// "colortask".
TEST_F(AnalyticsManagerTest, AuthoredLevelIsNotRandom) {
    store->CurrentLevelIndex(2);
    config->Levels.CurrentLevelPrefabIndex = 2;
    analytics->LevelStartAppmetrica(3, 0, 0);
    // An assertion that stops the test, since the next lines index into the list.
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines()[0].params["level_random"], false);
    EXPECT_EQ(Lines()[0].params["level_number"], 3);
    EXPECT_EQ(Lines()[0].params["level_type"], "colortask");
}

// The lines expected are start, fail, the start after the restart, and finish, at indexes 0 to 3.
// The restart in between touches the counter without writing anything.
TEST_F(AnalyticsManagerTest, PlayTimeCountsInGameTimeFromStartToFinishThroughARestart) {
    // Quarter-second frames add up exactly, so the truncation is what is checked.
    analytics->LevelStartAppmetrica(1, 0, 0);
    for (int i = 0; i < 24; ++i) scene.Frame(0.25f);  // 6 s
    analytics->LevelFailedAppmetrica(1, 0, 0);
    // The loss stops the counter and zeroes it, yet its event reports 6: the time has to be read
    // before the reset.
    EXPECT_FALSE(analytics->LevelStarted);
    EXPECT_FLOAT_EQ(analytics->Timer, 0);
    for (int i = 0; i < 12; ++i) scene.Frame(0.25f);  // the loss screen: not counted
    analytics->LevelRestartedAppmetrica(1, 0, 0);
    EXPECT_TRUE(analytics->LevelStarted);
    // Four seconds, counted from zero since the loss. If the next start reset the counter, these
    // would be lost and the finish would report 8 instead of 12.
    for (int i = 0; i < 16; ++i) scene.Frame(0.25f);
    analytics->LevelStartAppmetrica(1, 0, 0);  // the start after a restart leaves the counter running
    for (int i = 0; i < 35; ++i) scene.Frame(0.25f);  // 12.75 s in all
    // The win moves the counter from 0 to 1 before the finish event, which is why level_count is 1
    // there and not 2.
    store->CurrentLevelIndex(1);
    analytics->LevelFinishedAppmetrica(2, 0, 0);
    std::vector<AnalyticsLine> lines = Lines();
    ASSERT_EQ(lines.size(), 4u) << "a restart sends no AppMetrica event";
    EXPECT_EQ(lines[1].params["time"], 6);
    EXPECT_EQ(lines[3].params["result"], "win");
    EXPECT_EQ(lines[3].params["level_count"], 1);
    EXPECT_EQ(lines[3].params["time"], 12) << "12.75 s is reported as 12";
    // Line time is the scene's clock, not the level counter: 6 + 3 + 4 + 8.75 = 21.75, with the 3
    // seconds of the loss screen included.
    EXPECT_DOUBLE_EQ(lines[3].time, 21.75) << "lines carry the game time";
}

// The GA calls pack their details into one colon-separated event id, while the Facebook and
// AppMetrica calls send named parameters. AddItemFA goes to Facebook like the FB calls.
TEST_F(AnalyticsManagerTest, ResourceItemSkinAndAdvertEvents) {
    analytics->AddResourcesGA("Coins", 10, "DailyReward", 15);
    analytics->AddResourcesFB("Coins", 10, "DailyReward", 15);
    analytics->SpendResourcesGA("Coins", 100, "ItemA", "11");
    analytics->SpendResourcesFB("Coins", 100, "ItemA", "11");
    analytics->AddItemGA("Item", 1, "Chest", "12");
    analytics->AddItemFA("Item", 1, "Chest", "12");
    analytics->SkinUnlocked("Crown");
    analytics->VideoAdsAvailable("rewarded", "get_coin_multiplier", "success");
    analytics->VideoAdsStarted("rewarded", "get_coin_multiplier", "start");
    analytics->VideoAdsWatch("interstitial", "ad_on_continue", "canceled");
    std::vector<std::string> shapes;
    for (const AnalyticsLine& l : Lines()) shapes.push_back(Shape(l));
    // Amounts are floating point and so print as 10.0, while the running total stays an integer,
    // 15. The unlock_type value is supplied by the manager; the caller passes just the skin name.
    EXPECT_EQ(shapes, (std::vector<std::string>{
        R"(GameAnalytics resource {"event_id":"Source:Coins:DailyReward:15","amount":10.0})",
        R"(Facebook AddResources {"CurrencyType":"Coins","AmountOfAddCurrency":10.0,"GetType":"DailyReward","AmountOfAllCurrencyNow":15})",
        R"(GameAnalytics resource {"event_id":"Sink:Coins:ItemA:11","amount":100.0})",
        R"(Facebook SpendResources {"CurrencyType":"Coins","AmountOfCurrency":100.0,"ItemName":"ItemA","ItemID":"11"})",
        R"(GameAnalytics resource {"event_id":"Source:Item:Chest:12","amount":1.0})",
        R"(Facebook AddItem {"ItemType":"Item","AmountOfAddItem":1.0,"GetType":"Chest","ItemID":"12"})",
        R"(AppMetrica skin_unlock {"skin_name":"Crown","unlock_type":"specific_ads"})",
        R"(AppMetrica video_ads_available {"ad_type":"rewarded","placement":"get_coin_multiplier","result":"success","connection":true})",
        R"(AppMetrica video_ads_started {"ad_type":"rewarded","placement":"get_coin_multiplier","result":"start","connection":true})",
        R"(AppMetrica video_ads_watched {"ad_type":"interstitial","placement":"ad_on_continue","result":"canceled","connection":true})",
    }));
}

// The flag is read at each call, so switching it on affects later events alone: after two
// identical calls the log holds one line.
TEST_F(AnalyticsManagerTest, AppMetricaCallsAreLoggedOnlyWhenAsked) {
    analytics->SkinUnlocked("Crown");
    EXPECT_FALSE(capture->Contains("Appmetrica - Sent Event"));
    analytics->IsLoggingAppmetricaCalls = true;
    analytics->SkinUnlocked("Crown");
    EXPECT_EQ(capture->Count("Appmetrica - Sent Event skin_unlock - {skin_name : Crown, unlock_type : specific_ads}"), 1);
}

// The conversion is static and needs no manager, hence a plain TEST without the fixture. Texts
// come out unquoted, booleans capitalised, and keys in insertion order.
TEST(AnalyticsDictionaryTest, LogFormOfAParameterMap) {
    struct Case {
        AnalyticsParams map;
        std::string text;
    } cases[] = {
        {AnalyticsParams::object(), "{}"},
        {{{"level_count", 5}, {"level_random", true}, {"level_type", "bonus"}}, "{level_count : 5, level_random : True, level_type : bonus}"},
        {{{"connection", false}}, "{connection : False}"},
        {{{"a", 2.5}}, "{a : 2.5}"},
    };
    for (const auto& c : cases) EXPECT_EQ(AnalyticsManager::DictionaryToString(c.map), c.text);
}

// UseServices starts the new SDK, which leaves its callback pending. The refused start is
// remembered in StartParameters, and completion sends it again.
TEST_F(AnalyticsManagerTest, FirstFacebookStartRefusedBeforeTheSdkIsReadyIsSentOnceItIs) {
    auto slow = std::make_unique<SlowFacebook>();
    // Taken before the move below, after which slow is empty; the object itself lives on inside
    // the manager's services.
    SlowFacebook* fb = slow.get();
    AnalyticsServices s;
    s.facebook = std::move(slow);
    analytics->UseServices(std::move(s));
    analytics->LevelStartFB(1, 0, 0);
    EXPECT_FALSE(analytics->isInitializedProperly);
    EXPECT_EQ(analytics->StartParameters.dump(), R"({"CurrentLevelIndex":1,"CoinsScore":0,"CurrentGameConfiVer":0})");
    fb->Complete();
    // The first "LevelStart" is the refused attempt. On completion the app is activated before the
    // retry, so the activation precedes the accepted event.
    EXPECT_EQ(fb->calls, (std::vector<std::string>{"LevelStart", "activate", "LevelStart"}));
    ASSERT_EQ(fb->sent.size(), 1u);
    EXPECT_EQ(fb->sent[0], analytics->StartParameters);
    EXPECT_TRUE(analytics->isInitializedProperly);
}

// Here the SDK becomes ready but still refuses, so the retry fails. The flag follows acceptance,
// not readiness.
TEST_F(AnalyticsManagerTest, RetryThatFailsAgainLeavesTheStartUnconfirmed) {
    auto slow = std::make_unique<SlowFacebook>();
    SlowFacebook* fb = slow.get();
    fb->refuseWhenReady = true;
    AnalyticsServices s;
    s.facebook = std::move(slow);
    analytics->UseServices(std::move(s));
    analytics->LevelStartFB(1, 0, 0);
    fb->Complete();
    EXPECT_FALSE(analytics->isInitializedProperly);
    // A later accepted start confirms it.
    fb->refuseWhenReady = false;
    analytics->LevelStartFB(2, 0, 0);
    EXPECT_TRUE(analytics->isInitializedProperly);
}

// Four windows' worth of events: with a window of K, the kept ones run from 3K to 4K - 1, while
// the file receives all 4K.
TEST_F(AnalyticsManagerTest, EveryEventGoesOutWhileMemoryKeepsOnlyTheLatest) {
    const int total = static_cast<int>(AnalyticsManager::kRecentEventsKept) * 4;
    for (int i = 0; i < total; ++i) analytics->LevelStartFB(i, 0, 0);
    EXPECT_EQ(analytics->sentEvents.size(), AnalyticsManager::kRecentEventsKept);
    EXPECT_EQ(analytics->sentEvents.back().currentLevelIndex, total - 1);
    EXPECT_EQ(analytics->sentEvents.front().currentLevelIndex, total - static_cast<int>(AnalyticsManager::kRecentEventsKept));
    EXPECT_EQ(Lines().size(), static_cast<size_t>(total));
}

// The kept reports reuse their records: once the window has wrapped several times over reports
// of every shape, each record still holds exactly its own report.
TEST_F(AnalyticsManagerTest, KeptReportsStayExactWhileTheirRoomIsReused) {
    // Five reports a round fill the window five times over. They carry 4, 2, 0, 3 and 3 params, so
    // a reused record has to shrink as well as grow.
    const int rounds = static_cast<int>(AnalyticsManager::kRecentEventsKept);
    for (int i = 0; i < rounds; ++i) {
        analytics->AddItemGA("Item", 1, "Chest", std::to_string(i));
        analytics->LevelCompleteGA(i, 7, 1);
        analytics->LevelStartFB(i, 0, 0);
        // Odd rounds say "watched". The last round is the window size minus one, so the check on
        // the final advert below relies on that size being even.
        analytics->VideoAdsWatch("rewarded", "get_coin_multiplier", i % 2 ? "watched" : "canceled");
        analytics->LevelStartGA(i, 7, 1, 9);
    }
    const RecentReports& kept = analytics->sentEvents;
    ASSERT_EQ(kept.size(), AnalyticsManager::kRecentEventsKept);
    size_t index = 0;
    for (const AnalyticsRecord& r : kept) {
        // Addresses are compared, not contents: iteration and indexing must reach the same record,
        // even where the window wraps.
        EXPECT_EQ(&r, &kept[index]) << "the walk and the index agree";
        ++index;
    }
    EXPECT_EQ(index, kept.size());
    // The window ends with the last round, whatever report kind it starts on.
    const int last = rounds - 1;
    // The last five records are the last round in call order, so the offsets from the end count
    // down from 5 to 1.
    const AnalyticsRecord& item = kept[kept.size() - 5];
    EXPECT_EQ(item.event, "resource Source");
    EXPECT_EQ(item.params, (std::vector<std::string>{"Item", "1", "Chest", std::to_string(last)}));
    EXPECT_EQ(item.parameters, "{}");
    const AnalyticsRecord& complete = kept[kept.size() - 4];
    EXPECT_EQ(complete.event, "progression Complete");
    EXPECT_EQ(complete.currentLevelIndex, last);
    EXPECT_EQ(complete.params, (std::vector<std::string>{"Level - " + std::to_string(last), "GameConfiVer - 1"}));
    EXPECT_EQ(complete.parameters, R"({"score":7})");
    const AnalyticsRecord& start = kept[kept.size() - 3];
    EXPECT_EQ(start.service, "Facebook");
    EXPECT_EQ(start.event, "LevelStart");
    // A Facebook start has no positional params, so texts left by the record's previous user would
    // show up here.
    EXPECT_TRUE(start.params.empty());
    EXPECT_EQ(start.parameters, R"({"CurrentLevelIndex":)" + std::to_string(last) + R"(,"CoinsScore":0,"CurrentGameConfiVer":0})");
    const AnalyticsRecord& ad = kept[kept.size() - 2];
    EXPECT_EQ(ad.event, "video_ads_watched watched");
    EXPECT_EQ(ad.params, (std::vector<std::string>{"rewarded", "get_coin_multiplier", "watched"}));
    EXPECT_EQ(ad.parameters,
              R"({"ad_type":"rewarded","placement":"get_coin_multiplier","result":"watched","connection":true})");
    const AnalyticsRecord& phase = kept.back();
    EXPECT_EQ(phase.event, "progression Start");
    EXPECT_EQ(phase.params, (std::vector<std::string>{"Level - " + std::to_string(last), "GameConfiVer - 1",
                                                      "CurrentState - 9"}));
    // The oldest kept report is the one just past everything dropped.
    const int dropped = rounds * 5 - static_cast<int>(kept.size());
    const AnalyticsRecord& oldest = kept.front();
    const char* kinds[] = {"resource Source", "progression Complete", "LevelStart", "video_ads_watched", "progression Start"};
    // rfind with position 0 tests for a prefix. It is needed because an advert's event name is
    // followed by its result, as in "video_ads_watched watched".
    EXPECT_EQ(oldest.event.rfind(kinds[dropped % 5], 0), 0u) << oldest.event;
    EXPECT_EQ(Lines().size(), static_cast<size_t>(rounds * 5)) << "the file has every one of them";
}

}  // namespace
}  // namespace tf
