// Service access by type: lookups, creation of absent services, teardown, configuration assets.
#include <gtest/gtest.h>

#include "core/GameConfig.h"
#include "app/GameComponents.h"
#include "core/GameManager.h"
#include "core/GameManagerBase.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/log/Log.h"

namespace tf {
namespace {

// Checks what a lookup by type answers when the instance is present, absent or already destroyed,
// for services in a scene and for the configuration among the assets. The lookups take no scene or
// assets as argument, so each test keeps its own alive in local variables while it asks. The
// captured log is the second half of the result, since several of the answers differ mainly in
// what is logged.
class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Log::AddSink(capture);
    }
    void TearDown() override { Log::RemoveSink(capture); }
    std::shared_ptr<CaptureSink> capture = std::make_shared<CaptureSink>();
};

// Has no start-up work and needs no other service, so a lookup can create it in an otherwise empty
// scene.
struct PlainService : Component {};

TEST_F(SingletonTest, BaseTypeLookupReturnsDerivedServiceInScene) {
    Assets assets;  // no configuration: the manager's start finds no level and only logs
    Scene scene;
    GameObject* o = scene.CreateGameObject("Game");
    GameManager* gm = o->AddComponent<GameManager>();
    EXPECT_EQ(Singleton<GameManagerBase>::Instance(), gm);
}

TEST_F(SingletonTest, AbsentServiceIsCreatedOnceWithItsHolderName) {
    Scene scene;
    PlainService* first = Singleton<PlainService>::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetGameObject()->name, "PlainService (Singleton)");
    EXPECT_EQ(Singleton<PlainService>::Instance(), first);
    // A single object after two lookups: the second found the first one's service and made no
    // other holder.
    EXPECT_EQ(scene.ObjectCount(), 1u);
}

TEST_F(SingletonTest, NewLevelCopyIsFoundAfterTheOldOneIsDestroyed) {
    Scene scene;
    GameObject* oldCopy = scene.CreateGameObject("Level A");
    LevelPrefab* oldLevel = oldCopy->AddComponent<LevelPrefab>();
    EXPECT_EQ(Singleton<LevelPrefab>::Instance(), oldLevel);
    // Takes effect at once, so the old copy is gone before the new one is added. Unlike the
    // storage service in the next test, the type is found again, because a new instance has been
    // added by the time of the lookup.
    scene.DestroyImmediate(oldCopy);
    GameObject* newCopy = scene.CreateGameObject("Level B");
    LevelPrefab* newLevel = newCopy->AddComponent<LevelPrefab>();
    EXPECT_EQ(Singleton<LevelPrefab>::Instance(), newLevel);
}

TEST_F(SingletonTest, TornDownServiceAnswersNothingWithAWarning) {
    Scene scene;
    GameObject* o = scene.CreateGameObject("Storage");
    o->AddComponent<StorageManager>();
    scene.DestroyImmediate(o);
    EXPECT_EQ(StorageManager::Instance(), nullptr);
    // Asked twice on purpose: each call has to warn, which makes the count below 2, and neither
    // may bring the service back.
    EXPECT_EQ(StorageManager::Instance(), nullptr);
    EXPECT_EQ(capture->CountContaining("[Singleton] Instance 'StorageManager' already destroyed. Returning null."), 2);
    // Other services are unaffected.
    EXPECT_NE(Singleton<PlainService>::Instance(), nullptr);
}

TEST_F(SingletonTest, ConfigurationAssetFirstOfSeveralIsUsedWithOneError) {
    Assets assets;
    auto a = std::make_unique<GameConfig>();
    GameConfig* first = a.get();
    first->Other.DefaultCoinsPerLevel = 11;
    assets.AddConfig(std::move(a));
    assets.AddConfig(std::make_unique<GameConfig>());
    EXPECT_EQ(GameConfig::Instance(), first);
    // The second lookup has to give the same asset without repeating the error, which is why one
    // message is expected for two calls.
    EXPECT_EQ(GameConfig::Instance(), first);
    EXPECT_EQ(capture->CountContaining("There are more than 1 object of type tf.GameConfig"), 1);
}

TEST_F(SingletonTest, MissingConfigurationAssetLogsAndAnswersNothing) {
    Assets assets;
    // A missing configuration is not created on demand as an absent service is; the caller gets
    // null and has to be ready for it.
    EXPECT_EQ(GameConfig::Instance(), nullptr);
    EXPECT_EQ(capture->CountContaining("There are no objects of type tf.GameConfig"), 1);
}

}  // namespace
}  // namespace tf
