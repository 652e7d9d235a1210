// The ring of kept analytics reports makes its records' room ahead of need, a stretch at a time:
// a start pays for the first stretch only, and the reports of play still allocate nothing. Counts
// this test program's heap allocations for that.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "services/AnalyticsManager.h"
#include "support/CountedNew.h"
#include "support/TempDir.h"

namespace tf {
namespace {

using testing_support::AllocationsDuring;

TEST(RecentReportsTest, RoomIsMadeAheadAndForAReportPastIt) {
    RecentReports ring(8, 3);
    EXPECT_EQ(ring.WithRoom(), 3u);
    for (int i = 0; i < 3; ++i) ring.Add();
    EXPECT_EQ(AllocationsDuring([&] { ring.Add().event.assign("a report past the room made up front"); }), 4 + 2)
        << "its record's room, made when it came: two texts, two lists and two spare texts";
    EXPECT_EQ(ring.WithRoom(), 4u);
    ring.MakeRoomAhead(2);
    EXPECT_EQ(ring.WithRoom(), 6u) << "ahead of the four kept";
    ring.MakeRoomAhead(100);
    EXPECT_EQ(ring.WithRoom(), 8u) << "never past the ring";
    // Wrapped many times over, the ring keeps the latest, oldest first.
    for (int i = 0; i < 20; ++i) ring.Add().currentLevelIndex = i;
    ASSERT_EQ(ring.size(), 8u);
    EXPECT_EQ(ring.front().currentLevelIndex, 12);
    EXPECT_EQ(ring.back().currentLevelIndex, 19);
}

class ReportRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        assets.AddConfig(std::make_unique<GameConfig>());
        GameObject* services = scene.CreateGameObject("Services");
        services->AddComponent<StorageManager>();
        scene.CreateGameObject("Level")->AddComponent<LevelPrefab>();
        log = std::make_shared<AnalyticsLog>(dir.Path() / "analytics.jsonl");
        SetAnalyticsServicesFactory([this] { return MakeLocalAnalyticsServices(log); });
        analytics = services->AddComponent<AnalyticsManager>();
        SetAnalyticsServicesFactory(nullptr);
    }

    // The reports of a level after its start, and those of the menus after it.
    void PlayTheLevel(int level) {
        analytics->LevelStartFB(level, 10, 1);
        analytics->LevelStartAppmetrica(level, 10, 1);
        analytics->LevelCompleteGA(level + 1, 60, 1);
        analytics->LevelCompleteFB(level + 1, 60, 1);
        analytics->LevelFinishedAppmetrica(level + 1, 60, 1);
        analytics->VideoAdsAvailable(adType, placement, result);
        analytics->AddItemGA(item, 1, chest, itemId);
        analytics->SpendResourcesGA(coins, 100, item, itemName);
    }
    // The game passes texts it keeps; so does the test, or it would count its own.
    const std::string adType = "rewarded", placement = "get_coin_multiplier", result = "success";
    const std::string item = "Item", chest = "Chest", itemId = "12", coins = "Coins", itemName = "ItemA";

    testing::TempDir dir;
    Assets assets;
    Scene scene;
    std::shared_ptr<AnalyticsLog> log;
    AnalyticsManager* analytics = nullptr;
};

TEST_F(ReportRoomTest, AStartMakesRoomForAFewLevelsOnlyAndPlayStillAllocatesNothing) {
    EXPECT_EQ(analytics->sentEvents.WithRoom(), AnalyticsManager::kReportRoomAhead);
    // Every kind of report once: the texts they fill find their room.
    analytics->LevelStartGA(1, 10, 1);
    PlayTheLevel(1);
    // Level after level, past the room made up front and past the whole ring: each level's start
    // makes room for the reports ahead, and the reports of the level allocate nothing.
    for (int level = 2; level < 80; ++level) {
        analytics->LevelStartGA(level, 10, 1);
        EXPECT_GE(analytics->sentEvents.WithRoom(),
                  std::min(analytics->sentEvents.size() + AnalyticsManager::kReportRoomAhead - 1,
                           AnalyticsManager::kRecentEventsKept));
        ASSERT_EQ(AllocationsDuring([&] { PlayTheLevel(level); }), 0) << "level " << level;
    }
    EXPECT_EQ(analytics->sentEvents.WithRoom(), AnalyticsManager::kRecentEventsKept);
    EXPECT_EQ(analytics->sentEvents.size(), AnalyticsManager::kRecentEventsKept);
}

}  // namespace
}  // namespace tf
