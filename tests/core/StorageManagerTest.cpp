// Guarded writes of the progress store, and progress surviving a reopen and a killed process.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/StorageManager.h"
#include "core/FirstStartManager.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "support/TempDir.h"

namespace tf {
namespace {

// Opens a key-value store in a temporary directory, attaches it to Prefs and adds a StorageManager
// to a scene, then drives the manager through its paired setters and getters. Reading the same key
// straight from the store tells the value the manager holds apart from the one that was written,
// which is where the guarded setters differ. Tests that reopen the directory detach Prefs and
// destroy the store first, because Prefs was handed a bare pointer. The last test does without the
// store and checks the first-start flag across two scenes.
class StorageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = KeyValueStore::Open(dir.Path(), nullptr);
        ASSERT_TRUE(store);
        Prefs::Attach(store.get());
        storage = scene.CreateGameObject("Storage")->AddComponent<StorageManager>();
    }
    void TearDown() override { Prefs::Attach(nullptr); }
    testing::TempDir dir;
    std::unique_ptr<KeyValueStore> store;
    Scene scene;
    StorageManager* storage = nullptr;
};

TEST_F(StorageManagerTest, FreshStoreReadsZeroEverywhere) {
    EXPECT_EQ(storage->HighScoreLevelIndex(), 0);
    EXPECT_EQ(storage->SavedScoreMoneyIndex(), 0);
    EXPECT_EQ(storage->SavedScorePiggyBankIndex(), 0);
    EXPECT_EQ(storage->SkinIndex(), 0);
    EXPECT_EQ(storage->ClaimedSkinIndex(), 0);
    EXPECT_EQ(storage->SkinPercent(), 0);
}

TEST_F(StorageManagerTest, LevelCounterIsStoredOnlyWhenItGrows) {
    // The 7 goes into the store past the manager. Setting 5 then changes the manager's value but
    // not the key, while 8 exceeds 7 and is written.
    store->SetInt("HighScoreLevelIndex", 7);
    storage->CurrentLevelIndex(5);
    EXPECT_EQ(storage->CurrentLevelIndex(), 5);
    EXPECT_EQ(store->GetInt("HighScoreLevelIndex"), 7);
    storage->CurrentLevelIndex(8);
    EXPECT_EQ(store->GetInt("HighScoreLevelIndex"), 8);
}

TEST_F(StorageManagerTest, PiggyBankNeverStoresADecreaseButClearDoes) {
    storage->PiggyBankIndex(40);
    storage->PiggyBankIndex(10);
    EXPECT_EQ(storage->PiggyBankIndex(), 10);
    EXPECT_EQ(store->GetInt("PiggyBankKey"), 40);
    storage->ClearPiggyBankPrefs();
    EXPECT_EQ(storage->PiggyBankIndex(), 0);
    EXPECT_EQ(store->GetInt("PiggyBankKey"), 0);
}

TEST_F(StorageManagerTest, MoneyStoresEveryChangeIncludingAPurchase) {
    storage->CurrentMoneyIndex(300);
    storage->CurrentMoneyIndex(120);
    EXPECT_EQ(store->GetInt("ScoreMoneyKey"), 120);
    storage->ClearMoneyPrefs();
    EXPECT_EQ(storage->CurrentMoneyIndex(), 0);
    EXPECT_EQ(store->GetInt("ScoreMoneyKey"), 0);
}

TEST_F(StorageManagerTest, ClearOperationsResetTheirKeys) {
    storage->CurrentLevelIndex(4);
    storage->SkinIndex(2);
    storage->ClaimedSkinIndex(3);
    storage->SkinPercent(75);
    storage->ClearLevelPrefs();
    storage->ClearSkins();
    EXPECT_EQ(storage->CurrentLevelIndex(), 0);
    EXPECT_EQ(storage->HighScoreLevelIndex(), 0);
    EXPECT_EQ(storage->SkinIndex(), 0);
    EXPECT_EQ(storage->ClaimedSkinIndex(), 0);
    EXPECT_EQ(storage->SkinPercent(), 0);
}

TEST_F(StorageManagerTest, ProgressSurvivesClosingAndReopening) {
    storage->CurrentLevelIndex(6);
    storage->CurrentMoneyIndex(250);
    storage->SkinPercent(50);
    Prefs::Attach(nullptr);
    store.reset();
    auto reopened = KeyValueStore::Open(dir.Path(), nullptr);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetInt("HighScoreLevelIndex"), 6);
    EXPECT_EQ(reopened->GetInt("ScoreMoneyKey"), 250);
    EXPECT_EQ(reopened->GetInt("SkinPercentKey"), 50);
}

TEST_F(StorageManagerTest, ProgressSurvivesAProcessKilledBetweenWrites) {
    Prefs::Attach(nullptr);
    store.reset();
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // The loop has no normal end: the child runs until it is killed or a pipe write fails. It
    // sends a level after both setters return, so a number in the pipe vouches for both keys.
    if (child == 0) {
        close(pipeFd[0]);
        auto s = KeyValueStore::Open(dir.Path(), nullptr);
        Prefs::Attach(s.get());
        StorageManager direct;  // the setters only need the store
        for (int32_t level = 1;; ++level) {
            direct.CurrentLevelIndex(level);
            direct.CurrentMoneyIndex(level * 10);
            if (write(pipeFd[1], &level, sizeof level) != sizeof level) _exit(1);
        }
    }
    // If the parent kept its copy of the write end open, the draining read after the kill would
    // wait forever instead of seeing end of file.
    close(pipeFd[1]);
    int32_t reported = 0, value = 0;
    while (reported < 60 && read(pipeFd[0], &value, sizeof value) == sizeof value) reported = value;
    kill(child, SIGKILL);
    // Reaping the child makes sure its writing is over before the directory is reopened. Reports
    // still buffered in the pipe are drained next, which can raise the count past 60.
    waitpid(child, nullptr, 0);
    while (read(pipeFd[0], &value, sizeof value) == sizeof value) reported = value;
    close(pipeFd[0]);

    auto reopened = KeyValueStore::Open(dir.Path(), nullptr);
    ASSERT_TRUE(reopened);
    // Every write the child finished is there; at most the one in flight may be missing.
    EXPECT_GE(reopened->GetInt("HighScoreLevelIndex"), reported);
    // A kill between the two setters can leave level 61 beside money 600; with 60 reported, both
    // checks still hold.
    EXPECT_GE(reopened->GetInt("ScoreMoneyKey"), reported * 10);
}

TEST(FirstStartManagerTest, EveryStartOfTheGameBeginsWithTheTouchGate) {
    for (int run = 0; run < 2; ++run) {
        Scene scene;
        FirstStartManager* first = scene.CreateGameObject("First")->AddComponent<FirstStartManager>();
        EXPECT_TRUE(first->IsItFirstStart());
        // The false set here must not reach the next run, whose new scene and component have to
        // start at true.
        first->IsItFirstStart(false);
    }
}

}  // namespace
}  // namespace tf
