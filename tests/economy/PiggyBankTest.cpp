// The piggy bank: deposits fill it, the deposit that fills it pays exactly its size and empties
// it, the content survives a restart through the store, the menu shows it against its size, and
// the 5 key fills it only for a developer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/DevSwitch.h"
#include "app/GameComponents.h"
#include "core/GameConfig.h"
#include "core/StorageManager.h"
#include "economy/PiggyBank.h"
#include "economy/PiggyBankView.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tf {
namespace {

using nlohmann::json;

// A scripted keyboard: a test puts key names in next, and the scene's following poll receives them
// as key events.
class Keys : public InputSource {
public:
    std::vector<std::string> next;
    void Poll(long, std::vector<InputEvent>& out) override {
        for (auto& k : next) out.push_back({InputEvent::Key, {0, 0}, k});
        // Emptying the list makes a queued key last for a single poll. Otherwise the key would be
        // reported again in each later frame, and a test of one press would see many.
        next.clear();
    }
};

// Each test sets the bank's size and reward through Start, deposits by calling the bank directly,
// and reads the outcome from the bank, the live StorageManager, the prefs and the log. Calling
// Start again is a restart: the scene is rebuilt while prefs and assets stay.
class PiggyBankTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        SetDeveloperInputs(false);
        Log::AddSink(log);
        assets = std::make_unique<Assets>();
        auto config = std::make_unique<GameConfig>();
        // The pointer is taken before the config is moved into the assets. The move hands over
        // ownership without relocating the object, so settings stays valid for as long as the
        // assets keep the config.
        settings = &config->PiggyBankSettings;
        assets->AddConfig(std::move(config));
        // The payout references are paths from the template's root: @Popup is the child and
        // @Popup/Amount the text below it. Renaming a child means changing the path too.
        assets->AddTemplate("Piggy", json::parse(R"({
            "name": "Piggy",
            "components": [{"type": "PiggyBank", "payoutPopup": "@Popup", "payoutText": "@Popup/Amount", "popupSeconds": 2}],
            "children": [{"name": "Popup", "components": [{"type": "RectTransform"}],
                          "children": [{"name": "Amount", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]})"));
        assets->AddTemplate("PiggyOnMenu", json::parse(R"({
            "name": "PiggyOnMenu",
            "components": [{"type": "RectTransform"}, {"type": "PiggyBankView", "contentText": "@Text", "fill": "@Fill", "fillWidth": 200}],
            "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                         {"name": "Fill", "components": [{"type": "RectTransform", "sizeDelta": [0, 20]}, {"type": "Image"}]}]})"));
    }
    void TearDown() override {
        // The scene goes first, while the key source it points to and the assets its objects were
        // made from still exist. Left to the destructor, keys would be destroyed before the scene,
        // as it is declared later.
        scene.reset();
        assets.reset();
        Log::RemoveSink(log);
        SetDeveloperInputs(false);
        Prefs::DeleteAll();
    }
    // A start of the game: a fresh scene with the store service loaded from the store, as the level
    // sequence loads it, and the piggy bank.
    PiggyBank* Start(int32_t size, int32_t reward) {
        settings->piggyBankSize = size;
        settings->coinReward = reward;
        // The old scene is destroyed before the new one is built. A bare assignment from
        // make_unique would construct the new scene while the old one and its services were still
        // alive.
        scene.reset();
        scene = std::make_unique<Scene>();
        scene->input.SetSource(&keys);
        StorageManager* store = scene->CreateGameObject("Services")->AddComponent<StorageManager>();
        // Copies the saved money, and on the next line the saved bank content, into the live
        // values. This comes before the bank is created, so the bank finds the loaded content.
        store->CurrentMoneyIndex(store->SavedScoreMoneyIndex());
        store->PiggyBankIndex(store->SavedScorePiggyBankIndex());
        GameObject* piggy = Instantiate(*scene, *assets->FindTemplate("Piggy"));
        // Runs one frame so that the bank has started before a test touches it. The returned
        // pointer belongs to the scene and dangles after the next Start.
        scene->Frame(1.0f / 60);
        return piggy->GetComponent<PiggyBank>();
    }
    int32_t Money() { return StorageManager::Instance()->CurrentMoneyIndex(); }

    std::unique_ptr<Assets> assets;
    std::unique_ptr<Scene> scene;
    PiggyBankSettings* settings = nullptr;
    Keys keys;
    std::shared_ptr<CaptureSink> log = std::make_shared<CaptureSink>();
};

TEST_F(PiggyBankTest, DepositsFillTheBankAndTheFillingOnePaysExactlyItsSize) {
    struct Deposit {
        int32_t content, stored, money;
    };
    // Each row lists the state after one deposit, with 7 coins at the beginning. With size 100 and
    // reward 30 the content goes 30, 60, 90; the fourth deposit reaches 120, pays 100 and leaves
    // 0, so the surplus 20 is lost and the money is 107. A reward of 250 likewise pays just 100.
    struct Case {
        int32_t size, reward;
        std::vector<Deposit> after;
    } cases[] = {
        {100, 30, {{30, 30, 7}, {60, 60, 7}, {90, 90, 7}, {0, 0, 107}, {30, 30, 107}}},
        {100, 100, {{0, 0, 107}, {0, 0, 207}}},
        {100, 250, {{0, 0, 107}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " by " + std::to_string(c.reward));
        // The cases share one test and thus one store, so the money and content of the previous
        // case must be removed before the next start.
        Prefs::DeleteAll();
        Prefs::SetInt("ScoreMoneyKey", 7);
        PiggyBank* bank = Start(c.size, c.reward);
        for (const auto& d : c.after) {
            bank->PiggyBankAddReward();
            EXPECT_EQ(bank->bankContent, d.content);
            EXPECT_EQ(Prefs::GetInt("PiggyBankKey"), d.stored);
            EXPECT_EQ(StorageManager::Instance()->PiggyBankIndex(), d.content);
            EXPECT_EQ(Money(), d.money);
            EXPECT_EQ(Prefs::GetInt("ScoreMoneyKey"), d.money);
        }
    }
}

TEST_F(PiggyBankTest, EachDepositWritesItsLogLine) {
    Prefs::SetInt("ScoreMoneyKey", 7);
    PiggyBank* bank = Start(100, 60);
    bank->PiggyBankAddReward();
    bank->PiggyBankAddReward();
    EXPECT_EQ(log->Count("PiggyBank - Content_Before: 0, Reward: 60, Content_Now: 60, Player Money: 7"), 1);
    // The second line reports the state after the payout: 60 + 60 reaches the size, so the content
    // is already 0 and the money is 7 + 100.
    EXPECT_EQ(log->Count("PiggyBank - Content_Before: 60, Reward: 60, Content_Now: 0, Player Money: 107"), 1);
}

TEST_F(PiggyBankTest, TheContentCarriesOverARestart) {
    PiggyBank* bank = Start(100, 30);
    bank->PiggyBankAddReward();
    bank->PiggyBankAddReward();
    // The assignment matters: the earlier bank was destroyed with its scene. The new one must
    // begin at the 60 stored by the two deposits.
    bank = Start(100, 30);
    EXPECT_EQ(bank->bankContent, 60);
    bank->PiggyBankAddReward();
    bank->PiggyBankAddReward();
    EXPECT_EQ(Money(), 100);
    // A third start checks that the emptied state was stored too; 60, 90, then 120 had triggered
    // the payout.
    EXPECT_EQ(Start(100, 30)->bankContent, 0);
}

// A deposit before the bank's first frame (a win in the very frame the scene starts) still counts
// with the configured amount.
TEST_F(PiggyBankTest, ADepositBeforeTheFirstFrameUsesTheSettings) {
    settings->piggyBankSize = 100;
    settings->coinReward = 30;
    // The scene is built by hand because Start would already run a frame, and this test needs the
    // bank before its first one.
    scene = std::make_unique<Scene>();
    scene->CreateGameObject("Services")->AddComponent<StorageManager>();
    PiggyBank* bank = Instantiate(*scene, *assets->FindTemplate("Piggy"))->GetComponent<PiggyBank>();
    bank->PiggyBankAddReward();
    EXPECT_EQ(bank->bankContent, 30);
    EXPECT_EQ(Prefs::GetInt("PiggyBankKey"), 30);
}

TEST_F(PiggyBankTest, ThePayoutPopupShowsTheAmountForAWhile) {
    PiggyBank* bank = Start(100, 50);
    GameObject* popup = bank->payoutPopup.Get();
    EXPECT_FALSE(popup->activeSelf());
    bank->PiggyBankAddReward();
    EXPECT_FALSE(popup->activeSelf()) << "no popup before it pays";
    bank->PiggyBankAddReward();
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(popup->FindChild("Amount")->GetComponent<Text>()->text, "+100");
    // The popup lasts 2 seconds, which is 120 frames of 1/60. One more frame leaves room for
    // rounding in the summed frame times.
    for (int i = 0; i < 121; ++i) scene->Frame(1.0f / 60);
    EXPECT_FALSE(popup->activeSelf());
}

TEST_F(PiggyBankTest, TheMenuShowsTheContentAgainstTheSize) {
    PiggyBank* bank = Start(200, 50);
    GameObject* view = Instantiate(*scene, *assets->FindTemplate("PiggyOnMenu"));
    scene->Frame(1.0f / 60);
    Text* text = view->FindChild("Text")->GetComponent<Text>();
    RectTransform* fill = view->FindChild("Fill")->GetComponent<RectTransform>();
    EXPECT_EQ(text->text, "0 / 200");
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 0);
    bank->PiggyBankAddReward();
    bank->PiggyBankAddReward();
    // Three deposits of 50 give 150 of 200. The fill is 200 wide when full, so its width becomes
    // 200 * 150 / 200 = 150.
    bank->PiggyBankAddReward();
    scene->Frame(1.0f / 60);
    EXPECT_EQ(text->text, "150 / 200");
    EXPECT_FLOAT_EQ(fill->sizeDelta.x, 150);
    // The fourth deposit reaches 200 and empties the bank, so the menu goes back to 0 and never
    // shows a full bank here.
    bank->PiggyBankAddReward();
    scene->Frame(1.0f / 60);
    EXPECT_EQ(text->text, "0 / 200");
}

TEST_F(PiggyBankTest, TheDeveloperKeyFillsOnlyBehindTheSwitch) {
    PiggyBank* bank = Start(100, 30);
    keys.next = {"5"};
    // This frame polls and discards the key while the switch is off, so the press cannot take
    // effect later when the switch is turned on.
    scene->Frame(1.0f / 60);
    EXPECT_EQ(bank->bankContent, 0);
    SetDeveloperInputs(true);
    keys.next = {"5"};
    scene->Frame(1.0f / 60);
    EXPECT_EQ(bank->bankContent, 30);
    scene->Frame(1.0f / 60);
    EXPECT_EQ(bank->bankContent, 30) << "once per press";
}

}  // namespace
}  // namespace tf
