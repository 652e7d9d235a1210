// Field coins in whole levels, headless with a fixed seed: where the coins lie, who can take them,
// what the purse holds when the win screen opens, and that the wallet keeps it across a restart.
#include "scenarios/ScenarioGame.h"

#include <algorithm>

#include "arena/CoinSpawner.h"
#include "arena/PlayerStore.h"
#include "characters/Enemy.h"
#include "platform/ui/Text.h"
#include "presentation/LvlUI.h"
#include "presentation/UIManager.h"

namespace tf {
namespace {

using testing::ScenarioGame;

// A 3 x 3 colour level with `coins` coins; `runners` computer runners that never aim anywhere.
nlohmann::json CoinLevel(int coins, int runners = 0, float seconds = 3) {
    nlohmann::json level = testing::ColourLevel(3, 3, {"Red", "Blue"}, {4, 5}, "Red", seconds);
    level["components"].push_back({{"type", "CoinSpawner"}, {"coinPrefab", "Coin"}, {"coinQuantity", coins}});
    if (runners > 0) testing::AddRunners(level, runners, 100, 1, 1);
    return level;
}

CoinSpawner& Spawner() { return *Singleton<CoinSpawner>::Instance(); }
int32_t Purse() { return Singleton<PlayerStore>::Instance()->collectedCoins; }
bool Decided() { return Singleton<LevelManager>::Instance()->isItFinish; }

std::vector<GameObject*> CoinsOnTheFloor() {
    std::vector<GameObject*> out;
    for (auto& ref : Spawner().allCoins)
        if (ref && ref->activeSelf()) out.push_back(ref.Get());
    return out;
}

// The runner stands where the coin lies (for a few steps of physics), as if it ran through it.
void RunThrough(ScenarioGame& g, GameObject& coin) {
    const Vector3 at = coin.transform.GetPosition();
    for (int i = 0; i < 3; ++i) {
        g.Player().GetTransform().SetPosition({at.x, 0.15f, at.z});
        if (g.Player().playerRb) g.Player().playerRb->SetVelocity({0, 0, 0});
        g.Frames(1);
    }
}

class CoinLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Other& other = GameConfig::Instance()->Other;
        other.coinMultiplier = 5;
        other.DefaultCoinsPerLevel = 20;
    }
    ScenarioGame g;
};

TEST_F(CoinLevelTest, NoCoinsAskedForMeansNoneMade) {
    g.Play(CoinLevel(0));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    EXPECT_TRUE(Spawner().allCoins.empty());
}

TEST_F(CoinLevelTest, CoinsLieOnTheTilesCoinPointsUnderTheSpawner) {
    g.Play(CoinLevel(4));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    ASSERT_EQ(Spawner().allCoins.size(), 4u);
    for (GameObject* coin : CoinsOnTheFloor()) {
        EXPECT_EQ(coin->GetParent(), Spawner().GetGameObject()) << "coins go with the level copy";
        bool onAPoint = false;
        for (auto& tile : g.Level().platformsInf)
            if (GameObject* point = tile->positionForCoin.Get())
                onAPoint |= glm::length(point->transform.GetPosition() - coin->transform.GetPosition()) < 1e-3f;
        EXPECT_TRUE(onAPoint);
    }
    EXPECT_EQ(CoinsOnTheFloor().size(), 4u);
}

TEST_F(CoinLevelTest, ThreeCoinsAndAWinFillThePurseAndLeavingTheScreenBanksItOnce) {
    g.Play(CoinLevel(3));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    for (GameObject* coin : CoinsOnTheFloor()) RunThrough(g, *coin);
    EXPECT_TRUE(CoinsOnTheFloor().empty()) << "a taken coin is switched off";
    EXPECT_EQ(Purse(), 15);
    g.StandOn(*g.TilesOf("Red")[0]);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 8));
    EXPECT_EQ(g.LogCount("Finish"), 1);
    EXPECT_EQ(Purse(), 35) << "three coins at five each and the completion bonus of twenty";

    StorageManager& store = *StorageManager::Instance();
    const int32_t before = store.CurrentMoneyIndex();
    LvlUI& ui = *Singleton<LvlUI>::Instance();
    ui.ContinueButtonFunction();
    EXPECT_EQ(store.CurrentMoneyIndex(), before + 35);
    ui.ContinueButtonFunction();  // a second press while the transition runs
    EXPECT_EQ(store.CurrentMoneyIndex(), before + 35) << "the purse is banked once per win";
    Text* shown = Singleton<UIManager>::Instance()->moneyCount.Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, std::to_string(before + 35));
}

TEST_F(CoinLevelTest, AComputerRunnerLeavesTheCoinsWhereTheyLie) {
    g.Play(CoinLevel(3, 1, 6));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    Enemy* runner = g.GetScene().FindObjectOfType<Enemy>();
    ASSERT_NE(runner, nullptr);
    GameObject* coin = CoinsOnTheFloor().at(0);
    const Vector3 at = coin->transform.GetPosition();
    for (int i = 0; i < 3; ++i) {
        runner->enemyRb->GetTransform().SetPosition({at.x, 0.15f, at.z});
        g.Frames(1);
    }
    EXPECT_TRUE(coin->activeSelf());
    EXPECT_EQ(Purse(), 0);
}

TEST_F(CoinLevelTest, ALevelStartedAgainStartsWithAnEmptyPurse) {
    g.Play(CoinLevel(2));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    RunThrough(g, *CoinsOnTheFloor().at(0));
    ASSERT_GT(Purse(), 0);
    LevelPrefab* first = &g.Level();
    Singleton<GameManagerBase>::Instance()->LevelStarted(true);
    ASSERT_TRUE(g.RunUntil([&] { return &g.Level() != first && g.TaskRunning(); }, 4));
    // The runner starts again where a new coin may lie: the purse holds that level's coins only.
    ASSERT_EQ(Spawner().allCoins.size(), 2u) << "the new copy of the level has its own coins";
    const int taken = 2 - static_cast<int>(CoinsOnTheFloor().size());
    EXPECT_EQ(Purse(), 5 * taken);
}

TEST_F(CoinLevelTest, CoinsGoWithTheTileThatDissolvesUnderThem) {
    g.Play(CoinLevel(6, 0, 2));
    ASSERT_TRUE(g.RunUntil([&] { return g.TaskRunning(); }, 3));
    g.StandOn(*g.TilesOf("Red")[0]);
    ASSERT_TRUE(g.RunUntil([] { return Decided(); }, 8));
    g.Frames(60);
    int onVanished = 0;
    for (auto& tile : g.Level().platformsInf) {
        const bool standing = tile->GetGameObject()->activeSelf();
        for (auto& coin : tile->coinsOnTile) {
            ASSERT_TRUE(coin);
            onVanished += !standing;
            // A coin on a tile that stays may have been taken; one on a tile that went has gone too.
            if (!standing) {
                EXPECT_FALSE(coin->activeSelf()) << tile->GetGameObject()->name;
            }
        }
    }
    EXPECT_GT(onVanished, 0) << "the deal should have put a coin on a tile that dissolves";
}

// The money banked from a win is what the next start of the game shows.
TEST(CoinWalletTest, TheBankedPurseIsShownAfterARestartOfTheGame) {
    testing::TempDir dir;
    Options o;
    o.headless = true;
    o.seed = 3;
    o.dataDir = (dir.Path() / "data").string();
    int32_t banked = 0;
    {
        Game game;
        std::string error;
        ASSERT_EQ(game.Init(o, error), kExitOk) << error;
        StorageManager::Instance()->CurrentMoneyIndex(0);
        Singleton<PlayerStore>::Instance()->collectedCoins = 42;
        LvlUI& ui = *Singleton<LvlUI>::Instance();
        ui.ShowLevelComplete();  // adds the completion bonus
        const int32_t purse = Singleton<PlayerStore>::Instance()->collectedCoins;
        ASSERT_GT(purse, 42);
        ui.ContinueButtonFunction();
        banked = StorageManager::Instance()->CurrentMoneyIndex();
        ASSERT_EQ(banked, purse);
    }
    Game again;
    std::string error;
    ASSERT_EQ(again.Init(o, error), kExitOk) << error;
    again.Frame(1 / 60.f);
    EXPECT_EQ(StorageManager::Instance()->CurrentMoneyIndex(), banked);
    Text* shown = Singleton<UIManager>::Instance()->moneyCount.Get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, std::to_string(banked));
}

}  // namespace
}  // namespace tf
