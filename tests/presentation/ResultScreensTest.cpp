// The result screens: the order of the win screen's steps, the choice between the skin and the
// coin offer, the coin count and its multiplier, the locked enough button, the loss screen, the
// fade between levels and its calls into the level sequence, the reset at the next level start,
// and the same screens as the game's scene lays them out, pressed by a finger.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "arena/ThemeManager.h"
#include "arena/PlayerStore.h"
#include "core/GameConfig.h"
#include "core/GameManagerBase.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "presentation/ButtonScaler.h"
#include "presentation/LvlUI.h"
#include "presentation/PresentationKit.h"
#include "presentation/SkinRevealer.h"
#include "services/AdManager.h"

namespace tf::presentation_test {
namespace {

// Exact in binary: 16 frames make one second.
constexpr float kFrame = 1.0f / 16;
constexpr int kBonus = 5;  // completion bonus the test configuration pays
// The alpha is neither 0 nor 1, so a backdrop that reached its target can be told from one that is
// still clear or simply opaque.
const Color kBackdrop{0.1f, 0.2f, 0.3f, 0.75f};
const Color kFailed{0.9f, 0.1f, 0.1f, 1};

// The level sequence as the result screens see it: every call is written to one shared journal,
// and a won level does its bookkeeping (bonus into the purse, counter up) as the real one does.
class JournalGameManager : public GameManagerBase {
public:
    // Points at the fixture's vector and is not owned here. Every override writes through it
    // without a check, so it must be set before anything calls into the sequence; both fixtures do
    // that right after adding the component.
    std::vector<std::string>* journal = nullptr;
    // Can be changed per test: the multiplier test sets it to 0 to get a win with an empty purse.
    int bonus = kBonus;
    // Either singleton may be absent, and its half of the bookkeeping is then skipped. With 7
    // coins picked up and the default bonus of 5 the purse stands at 12 afterwards, the number the
    // count and the "is enough" text are checked against.
    void LevelCompleted() override {
        journal->push_back("LevelCompleted");
        if (PlayerStore* store = Singleton<PlayerStore>::Instance()) store->AddCoins(bonus);
        if (StorageManager* s = StorageManager::Instance()) s->CurrentLevelIndex(s->CurrentLevelIndex() + 1);
    }
    // The flag becomes part of the entry, so that a comparison of the journal also catches a
    // continue that was started as a restart.
    void LevelStarted(bool isRestart) override {
        journal->push_back(isRestart ? "LevelStarted(true)" : "LevelStarted(false)");
    }
    void ResetLevel() override { journal->push_back("ResetLevel"); }
    void GameOver() override { journal->push_back("GameOver"); }
};

// Scripted finger: "click NAME" in the next frame, as the bot presses buttons.
class ClickScript : public InputSource {
public:
    std::string next;
    // Hands over the name once and clears it, so one request gives one click however many frames
    // follow. The event carries only a button name; the resolveClick callback set by the fixtures
    // supplies the centre of that button on the screen.
    void Poll(long frame, std::vector<InputEvent>& out) override {
        if (next.empty()) return;
        InputEvent e;
        e.kind = InputEvent::Click;
        e.key = next;
        out.push_back(e);
        next.clear();
    }
};

// A whole result screen built in code on a 1080×1920 canvas: headline, backdrop, coin module,
// both offers with their buttons, continue and retry, a skin panel of three hats, progress bar and
// transition image; a level sequence that keeps a journal, a purse, and an advert service.
class ResultScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Building the kit adds the GameConfig to the asset set, so this has to come before the
        // configuration is looked up.
        TheKit();
        // The store is emptied before any component is created, so that nothing can wake with
        // values left by an earlier test.
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        config = GameConfig::Instance();
        ASSERT_NE(config, nullptr);
        // The configuration belongs to the shared kit and outlives this test, so the section
        // changed here is copied first and put back in TearDown.
        savedOther = config->Other;
        // With 25 per level the offer tests can work in whole steps: 75 in memory reaches 100 and
        // brings the skin offer, while 70 stops at 95 and leaves the coin offer.
        config->Other.SkinPercentPerLevel = 25;

        // Half the canvas size on both axes with the same 9:16 shape, so screen pixels and canvas
        // units are different numbers for the same spot.
        scene.input.screenSize = {540, 960};
        scene.input.SetSource(&finger);
        scene.input.resolveClick = [this](const std::string& name, Vector2& centre) {
            return UISystem::ButtonCentre(scene, name, centre);
        };

        GameObject* services = scene.CreateGameObject("Services");
        services->AddComponent<ThemeManager>();
        storage = services->AddComponent<StorageManager>();
        services->AddComponent<AdManager>();
        sequence = scene.CreateGameObject("Game")->AddComponent<JournalGameManager>();
        sequence->journal = &journal;
        purse = scene.CreateGameObject("Player")->AddComponent<PlayerStore>();
        GameObject* levelCopy = scene.CreateGameObject("Level");
        level = levelCopy->AddComponent<LevelPrefab>();
        // The maths type goes with taskMath, the one task panel this fixture builds; the loss test
        // follows that panel through ui->task.
        level->lvlType = LvlType::MathematicalTask;
        levelCopy->AddComponent<QuietLevelManager>();

        // Hats under the player, the skin panel reads which one is worn.
        for (int i = 0; i < 3; ++i) hats.push_back(scene.CreateGameObject("Hat" + std::to_string(i), purse->GetGameObject()));

        canvas = scene.CreateGameObject("Canvas");
        auto* root = canvas->AddComponent<RectTransform>();
        root->sizeDelta = {1080, 1920};
        root->anchor = root->pivot = {0, 0};
        canvas->AddComponent<Canvas>();
        // The HUD's objects are built switched off so that the component wakes with its fields set.
        canvas->SetActive(false);
        ui = canvas->AddComponent<LvlUI>();

        ui->taskMath = Rect(canvas, "TaskMath", {0, 700}, {900, 300});
        // The panel's two resting places, 500 units apart. The loss test expects the panel back at
        // y 1200 once the slide out is over.
        ui->taskInitPos = {0, 1200, 0};
        ui->taskFinalPos = {0, 700, 0};
        ui->BackPanelFull = Add<Image>(Rect(canvas, "BackPanelFull", {0, 0}, {1080, 1920}));
        ui->BackPanelColor = kBackdrop;
        ui->LevelFailedColor = kFailed;
        ui->BackPanel = Add<Image>(Rect(canvas, "BackPanel", {0, 0}, {1080, 1920}));
        ui->FrontPanel = Add<Image>(Rect(canvas, "FrontPanel", {0, 0}, {1080, 1920}));
        ui->levelCompleteText = Add<Text>(Rect(canvas, "Headline", {0, 600}, {900, 150}));

        GameObject* coins = Rect(canvas, "CoinTextModule", {0, 350}, {600, 150})->GetGameObject();
        ui->coinTextModule = coins;
        ui->collectedCoinsText = Add<Text>(Rect(coins, "CollectedCoins", {0, 0}, {600, 150}));

        GameObject* skinPanel = Rect(canvas, "SkinPanel", {0, 50}, {400, 400})->GetGameObject();
        skin = skinPanel->AddComponent<SkinRevealer>();
        // Loop index, skin id and hat index are the same number, which lets the skin tests compare
        // a stored skin index directly with a position in hats.
        for (int i = 0; i < 3; ++i) {
            Skin s;
            s.id = i;
            s.hatOnPlayer = hats[i];
            skin->Skins.push_back(s);
        }
        ui->Skin = skin;

        GameObject* bar = Rect(canvas, "ProgressBar", {0, -250}, {800, 60})->GetGameObject();
        // Starts switched off, so finding it active later shows that the win screen turned it on.
        bar->SetActive(false);
        ui->ProgressBar = bar;

        GameObject* coinOffer = Rect(canvas, "CoinsRewardedModule", {0, -500}, {800, 400})->GetGameObject();
        ui->coinsRewardedModule = coinOffer;
        ui->buttonClaimCoins = Pulser(coinOffer, "buttonClaimCoins", {0, 80});
        // Centred 200 units below the claim button, more than their half heights of 55 and 80
        // together, so a click on one centre does not fall on the other.
        ui->EnoughCoinsButton = Add<Button>(Rect(coinOffer, "EnoughCoinsButton", {0, -120}, {500, 110}));
        ui->EnoughCoinsText = Add<Text>(Rect(ui->EnoughCoinsButton->GetGameObject(), "Text", {0, 0}, {500, 110}));
        // One Text serves both fields: it carries the "12 is enough" wording and is also the text
        // whose alpha fades in. A change through either field shows in the other.
        ui->collectedCoinsTextEnough = ui->EnoughCoinsText;

        // Lies on the same spot as the coin offer. The two would cover each other, so the tests
        // insist that exactly one of the modules is active after a win.
        GameObject* skinOffer = Rect(canvas, "SkinClaimModule", {0, -500}, {800, 400})->GetGameObject();
        ui->SkinClaimModule = skinOffer;
        ui->buttonClaimSkin = Pulser(skinOffer, "buttonClaimSkin", {0, 80});
        ui->EnoughSkinsButton = Add<Button>(Rect(skinOffer, "EnoughSkinsButton", {0, -120}, {500, 110}));
        ui->EnoughSkinsText = Add<Text>(Rect(ui->EnoughSkinsButton->GetGameObject(), "Text", {0, 0}, {500, 110}));

        // Continue and retry share one position. What keeps them apart is their scale: the one
        // that does not belong to the current result stays collapsed at zero.
        ui->buttonLvlCmplt = Pulser(canvas, "buttonLvlCmplt", {0, -800});
        ui->buttonLvlFailed = Pulser(canvas, "buttonLvlFailed", {0, -800});
        ui->transitionImage = Add<Image>(Rect(canvas, "Transition", {0, 0}, {1080, 1920}));
        ui->transitionImage->color = Color::Clear();
        ui->transitionImage->raycastTarget = false;  // as in the scene: the fade lies over the buttons
        // The three times come to 4, 8 and 4 frames of 1/16 s, so each phase of the transition
        // ends exactly on a frame and the transition test can count frames without a tolerance.
        ui->levelTransitionInTime = 0.25f;
        ui->levelTranstionLoadingTime = 0.5f;
        ui->levelTransitionOutTime = 0.25f;

        canvas->SetActive(true);
        // The sink is attached after the canvas has woken, so lines logged during the build are
        // not counted.
        log = std::make_shared<CaptureSink>();
        Log::AddSink(log);
    }

    // Log sinks, configuration and preferences are shared by the whole program; whatever SetUp
    // changed in them has to be undone here or it leaks into the next test.
    void TearDown() override {
        Log::RemoveSink(log);
        config->Other = savedOther;
        Prefs::DeleteAll();
    }

    RectTransform* Rect(GameObject* parent, const std::string& name, const Vector2& at, const Vector2& size) {
        GameObject* o = scene.CreateGameObject(name, parent);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = at;
        rt->sizeDelta = size;
        return rt;
    }
    RectTransform* Rect(RectTransform* parent, const std::string& name, const Vector2& at, const Vector2& size) {
        return Rect(parent->GetGameObject(), name, at, size);
    }
    // Takes the rectangle returned by Rect and puts the widget on the same object, so that both
    // are made in one expression.
    template <class W>
    W* Add(RectTransform* rt) {
        return rt->GetGameObject()->AddComponent<W>();
    }
    // The scale swings by a tenth, far above the 0.001 that Pulsing looks for. The Button sits on
    // the same object because clicks are resolved by that object's name.
    ButtonScaler* Pulser(GameObject* parent, const std::string& name, const Vector2& at) {
        RectTransform* rt = Rect(parent, name, at, {500, 160});
        rt->GetGameObject()->AddComponent<Button>();
        auto* scaler = rt->GetGameObject()->AddComponent<ButtonScaler>();
        scaler->StartScale = {1, 1, 1};
        scaler->MaxScale = {1.1f, 1.1f, 1.1f};
        scaler->time = 0.5f;
        return scaler;
    }

    // A level start as the level controller makes it.
    void StartLevel() {
        // Serves both as the first start and as a reset: tests call it again between rows, or in
        // the middle of a running screen, and rely on it to collapse what the previous result left
        // behind.
        ui->LvlUIInit();
        ui->RenewTask("Solve", nullptr, Color::White(), "", Color::White(), "", "2 + 3");
    }
    // Does not touch framesRun. Time spent here is unknown to RunTo, so a test that mixes the two
    // must either reset the counter or not need the exact moment any more.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    // Runs until `seconds` of game time have passed since the screen opened.
    void RunTo(float seconds) {
        // Rounds to the nearest frame: 6.9 s gives 110.4, so 110 frames or 6.875 s. Times must not
        // go backwards within one screen; an earlier target runs no frame but still sets the
        // counter back, and later targets would then arrive too late.
        const int target = static_cast<int>(std::lround(seconds * 16));
        Run(target - framesRun);
        framesRun = target;
    }
    void Win(int coinsPickedUp) {
        // The purse is set before the screen opens because the bonus is added inside
        // ShowLevelComplete. Setting it afterwards would wipe the bonus. It also replaces what an
        // earlier row left in the purse.
        purse->collectedCoins = coinsPickedUp;
        ui->ShowLevelComplete();
        framesRun = 0;
    }
    void Click(const std::string& name) {
        // The frame that delivers the click is counted, so a following RunTo still stops at the
        // right time.
        finger.next = name;
        Run(1);
        ++framesRun;
    }
    static float ScaleOf(const Component* c) { return c->GetGameObject()->transform.GetLocalScale().x; }
    static float ScaleOf(const GameObject* o) { return o->transform.GetLocalScale().x; }
    // Reads the object's own switch only. A button collapsed to scale zero, or one under a
    // switched-off parent, still counts as shown, so collapse has to be checked with ScaleOf.
    static bool Shown(const Component* c) { return c->GetGameObject()->activeSelf(); }
    // A pulsing button's scale leaves its start scale within a few frames.
    bool Pulsing(ButtonScaler* b) {
        // Compares two moments 3 frames (0.1875 s) apart instead of expecting a fixed scale, since
        // the phase of the pulse is unknown to the caller. It moves game time on and books the
        // frames.
        const float before = ScaleOf(b);
        Run(3);
        framesRun += 3;
        return std::fabs(ScaleOf(b) - before) > 1e-3f;
    }

    Scene scene;
    ClickScript finger;
    GameConfig* config = nullptr;
    Other savedOther;
    StorageManager* storage = nullptr;
    JournalGameManager* sequence = nullptr;
    PlayerStore* purse = nullptr;
    LevelPrefab* level = nullptr;
    GameObject* canvas = nullptr;
    LvlUI* ui = nullptr;
    SkinRevealer* skin = nullptr;
    std::vector<GameObject*> hats;
    std::vector<std::string> journal;
    std::shared_ptr<CaptureSink> log;
    // Frames of 1/16 s since the result screen opened. Win resets it; tests that open the loss
    // screen set it to 0 themselves.
    int framesRun = 0;
};

TEST_F(ResultScreensTest, WinScreenCountsTheLevelFirstThenOpensStepByStep) {
    StartLevel();
    Win(7);
    // The level sequence came first: the purse holds the bonus and the headline the new counter.
    ASSERT_EQ(journal, std::vector<std::string>{"LevelCompleted"});
    EXPECT_EQ(ui->levelCompleteText->text, "Level 1 Completed!");
    EXPECT_EQ(ui->levelCompleteText->color, Color::White());
    EXPECT_FALSE(Shown(ui->buttonLvlCmplt.Get())) << "continue waits for the offer to be settled";
    EXPECT_TRUE(ui->renewResultCoinsValueText);

    // The moments each step has arrived, in seconds after the screen opened. Frames of 1/20 s
    // land on every one of them.
    constexpr float kStep = 0.05f;
    // Declared before the table because a predicate captures it by reference. The headline passes
    // scale 1 on its way up to 1.2 as well, so "settled" only counts once 1.5 s have gone by.
    float now = 0;
    struct Step {
        const char* what;
        float at;
        std::function<bool()> done;
    };
    // Later moments build on earlier ones: the counter needs one second from 2.3 to 3.3, the offer
    // is in at 3.8, the lock holds three seconds until 6.8, and the text takes another half second
    // to 7.3. A changed duration therefore shifts every row after it.
    const std::vector<Step> steps = {
        {"headline grown", 1.5f, [&] { return ScaleOf(ui->levelCompleteText.Get()) > 1.199f; }},
        {"backdrop tinted", 1.5f, [&] { return ui->BackPanelFull->color.a > kBackdrop.a - 1e-3f; }},
        {"headline settled", 1.65f,
         [&] { return std::fabs(ScaleOf(ui->levelCompleteText.Get()) - 1) < 1e-3f && now > 1.5f; }},
        {"coin module popped", 2.15f, [&] { return ScaleOf(ui->coinTextModule.Get()) > 1.499f; }},
        {"coin module settled", 2.3f,
         [&] { return std::fabs(ScaleOf(ui->coinTextModule.Get()) - 1.35f) < 1e-3f; }},
        {"skin revealed a step", 2.3f, [&] { return storage->SkinPercent() == 25; }},
        {"coin text and skin panel in", 2.45f,
         [&] { return ScaleOf(ui->collectedCoinsText.Get()) > 0.999f && ScaleOf(skin) > 0.999f; }},
        {"counter at the purse", 3.3f, [&] { return ui->currentResultCoinsValue == 7 + kBonus; }},
        {"progress bar shown", 3.3f, [&] { return ui->ProgressBar->activeSelf(); }},
        {"offer module in", 3.8f, [&] { return ScaleOf(ui->coinsRewardedModule.Get()) > 1.349f; }},
        {"enough button usable", 6.8f, [&] { return ui->EnoughCoinsButton->interactable; }},
        {"enough text opaque", 7.3f, [&] { return ui->EnoughCoinsText->color.a > 0.999f; }},
    };
    // Keeps the first time each predicate held. Later frames do not overwrite it, so a state that
    // is only passed through, such as the headline at 1.2, is still recorded.
    std::map<std::string, float> arrived;
    // 160 frames are 8 s, enough to go past the last step at 7.3 s.
    for (int frame = 1; frame <= 8 * 20; ++frame) {
        scene.Frame(kStep);
        // Computed from the frame number rather than summed up, so rounding errors do not pile up
        // over the run.
        now = frame * kStep;
        for (const Step& s : steps)
            if (!arrived.count(s.what) && s.done()) arrived[s.what] = now;
    }
    for (const Step& s : steps) {
        // Must stop the test on a missing step: the lookup below would otherwise insert a zero and
        // report a wrong time instead of the missing event.
        ASSERT_TRUE(arrived.count(s.what)) << s.what << " never happened";
        // In the frame that reaches the step's moment, not one earlier or later.
        EXPECT_NEAR(arrived[s.what], s.at, kStep / 2) << s.what;
    }
    EXPECT_FLOAT_EQ(ScaleOf(ui->ProgressBar.Get()), 1);
    EXPECT_EQ(ui->collectedCoinsText->text, "+12");
    EXPECT_EQ(ui->collectedCoinsTextEnough->text, "12 is enough");
    EXPECT_TRUE(Pulsing(ui->buttonClaimCoins.Get()));
    EXPECT_FALSE(Shown(ui->buttonLvlCmplt.Get()));
    EXPECT_EQ(journal, std::vector<std::string>{"LevelCompleted"}) << "the screen alone starts no level";
}

TEST_F(ResultScreensTest, OfferFollowsTheRevealHeldInMemory) {
    struct Row {
        const char* name;
        int skinIndexStored;  // 2 = the last of three hats revealed: nothing left to reveal
        int percentInMemory;
        int percentStored;
        bool skinOffer;
    };
    // Each level adds 25. The third row tells the two sources apart: 80 in the store would reach
    // 105 and bring the skin offer, while 0 in memory reaches only 25. In the last row 90 would
    // pass 100, yet without a skin left the coins are offered.
    const Row rows[] = {
        {"75 % in memory reaches 100", 0, 75, 75, true},
        {"70 % in memory falls short", 0, 70, 70, false},
        {"fresh run: memory 0 though the store is higher", 0, 0, 80, false},
        // Last: a panel hidden for want of skins stays hidden, as no skin ever comes back.
        {"nothing left to reveal", 2, 90, 90, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        storage->SkinIndex(r.skinIndexStored);
        storage->SkinPercent(r.percentStored);
        // Written straight into the panel, apart from the stored value, so that a row can let
        // memory and store disagree.
        skin->SkinPercent = r.percentInMemory;
        StartLevel();
        EXPECT_EQ(Shown(skin), r.skinIndexStored < 2) << "a panel with nothing to reveal is hidden at level start";
        Win(0);
        EXPECT_EQ(ui->SkinClaimModule->activeSelf(), r.skinOffer);
        EXPECT_EQ(ui->coinsRewardedModule->activeSelf(), !r.skinOffer);
        // Stops at 6.875 s, just after the enough button unlocks at 6.8 s, so both the unlocked
        // and the still locked button can be checked.
        RunTo(6.9f);
        ButtonScaler* claim = r.skinOffer ? ui->buttonClaimSkin.Get() : ui->buttonClaimCoins.Get();
        Button* enough = r.skinOffer ? ui->EnoughSkinsButton.Get() : ui->EnoughCoinsButton.Get();
        Button* otherEnough = r.skinOffer ? ui->EnoughCoinsButton.Get() : ui->EnoughSkinsButton.Get();
        EXPECT_TRUE(enough->interactable);
        EXPECT_FALSE(otherEnough->interactable);
        EXPECT_TRUE(Pulsing(claim));
        // No reveal ran when nothing was left, so the store kept its percentage.
        if (r.skinIndexStored == 2) {
            EXPECT_EQ(storage->SkinPercent(), r.percentStored);
        }
    }
}

TEST_F(ResultScreensTest, EnoughButtonIgnoresPressesForThreeSecondsAfterTheOfferArrives) {
    StartLevel();
    Win(3);
    // The offer has fully arrived at 3.8 s, so at 4 s the button is visible at full size and only
    // the lock can make the press fail.
    RunTo(4);
    Click("EnoughCoinsButton");
    EXPECT_FALSE(Shown(ui->buttonLvlCmplt.Get())) << "locked button settled the offer";
    EXPECT_TRUE(Shown(ui->buttonClaimCoins.Get()));
    // 6.7 s rounds to frame 107, and the click lands in frame 108 at 6.75 s, the last frame before
    // the lock ends at 6.8 s.
    RunTo(6.7f);
    Click("EnoughCoinsButton");
    EXPECT_FALSE(Shown(ui->buttonLvlCmplt.Get())) << "still inside the lock";

    RunTo(6.9f);
    Click("EnoughCoinsButton");
    EXPECT_FALSE(Shown(ui->buttonClaimCoins.Get()));
    EXPECT_FALSE(Shown(ui->EnoughCoinsButton.Get()));
    ASSERT_TRUE(Shown(ui->buttonLvlCmplt.Get()));
    // The continue button grows from nothing and pulses.
    EXPECT_LT(ScaleOf(ui->buttonLvlCmplt.Get()), 0.5f);
    RunTo(8);
    EXPECT_GT(ScaleOf(ui->buttonLvlCmplt.Get()), 0.9f);
    EXPECT_TRUE(Pulsing(ui->buttonLvlCmplt.Get()));
    EXPECT_EQ(purse->collectedCoins, 3 + kBonus) << "declining keeps the purse";
}

TEST_F(ResultScreensTest, MultiplierAdvertCountsThePurseOnFromWhereItStands) {
    struct Row {
        int pickedUp;
        int bonus;
        int counted;    // shown after the first count
        int rewarded;   // purse and count after the advert
    };
    // 7 picked up and a bonus of 5 make 12, and five times that is 60. The second row has nothing
    // to multiply and must stay at 0 throughout.
    const Row rows[] = {{7, kBonus, 12, 60}, {0, 0, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.counted);
        StartLevel();
        sequence->bonus = r.bonus;
        Win(r.pickedUp);
        // The first count ends at 3.3 s, so the displayed number has settled before the reward is
        // given.
        RunTo(4);
        EXPECT_EQ(purse->collectedCoins, r.counted);
        EXPECT_EQ(ui->collectedCoinsText->text, "+" + std::to_string(r.counted));
        EXPECT_EQ(ui->collectedCoinsTextEnough->text, std::to_string(r.counted) + " is enough");

        // Called directly because the advert service in this fixture reports every rewarded advert
        // as not available, and a click would never lead to the reward.
        ui->GiveCoinReward();
        EXPECT_EQ(purse->collectedCoins, r.rewarded) << "five times the purse";
        EXPECT_TRUE(Shown(ui->buttonLvlCmplt.Get()));
        EXPECT_FALSE(Shown(ui->buttonClaimCoins.Get()));
        EXPECT_FALSE(Shown(ui->EnoughCoinsButton.Get()));
        // Halfway from 12 to 60 is 36. A count restarted from zero would show 30 here, which is
        // how the test sees that it carries on from the old number.
        Run(8);  // half of the linear count
        EXPECT_EQ(ui->currentResultCoinsValue, (r.counted + r.rewarded) / 2);
        // 17 frames in all, one more than the full second, so the count has certainly ended.
        Run(9);
        EXPECT_EQ(ui->currentResultCoinsValue, r.rewarded);
        EXPECT_EQ(ui->collectedCoinsText->text, "+" + std::to_string(r.rewarded));
        EXPECT_EQ(ui->collectedCoinsTextEnough->text, std::to_string(r.rewarded) + " is enough");
    }
}

TEST_F(ResultScreensTest, ClaimButtonsAskForTheirAdvertAndAnAbsentAdvertChangesNothing) {
    struct Row {
        int percentInMemory;
        const char* claim;
        const char* logLine;
    };
    // The percentage picks the offer: 0 becomes 25 and leaves the coins, 75 becomes 100 and brings
    // the skin. Each row has its own log line, so a count of 1 holds although the log is not
    // emptied between rows.
    const Row rows[] = {
        {0, "buttonClaimCoins", "AdManager - rewarded 0 get_coin_multiplier not_available"},
        {75, "buttonClaimSkin", "AdManager - rewarded 1 get_claim_skin not_available"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.claim);
        skin->SkinPercent = r.percentInMemory;
        StartLevel();
        Win(4);
        RunTo(4);
        const int pursed = purse->collectedCoins;
        Click(r.claim);
        EXPECT_EQ(log->Count(r.logLine), 1);
        EXPECT_EQ(purse->collectedCoins, pursed);
        EXPECT_FALSE(Shown(ui->buttonLvlCmplt.Get()));
        EXPECT_EQ(storage->ClaimedSkinIndex(), 0);
    }
}

TEST_F(ResultScreensTest, SkinOfferClaimedOrDeclinedPutsTheRightHatOn) {
    struct Row {
        const char* name;
        bool watched;
        int claimed;  // stored claimed skin afterwards
    };
    const Row rows[] = {{"claimed", true, 1}, {"declined", false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The first row stores a claimed skin. Without this the second row would start with hat 1
        // already claimed and could not show that declining leaves hat 0 on.
        Prefs::DeleteAll();
        skin->SkinPercent = 75;
        storage->SkinPercent(75);
        StartLevel();
        Win(0);
        RunTo(7);  // the reveal reached 100 % and moved the panel on to hat 1
        ASSERT_EQ(storage->SkinIndex(), 1);
        ASSERT_EQ(skin->CurrentSkinIndex, 1);
        // The claim goes straight to the reward, since no advert is available to lead there.
        // Declining is a real click, which works because at 7 s the button is unlocked.
        if (r.watched)
            ui->GiveSkinReward();
        else
            Click("EnoughSkinsButton");
        EXPECT_EQ(storage->ClaimedSkinIndex(), r.claimed);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(hats[i]->activeSelf(), i == r.claimed) << "hat " << i;
        EXPECT_FALSE(Shown(ui->buttonClaimSkin.Get()));
        EXPECT_FALSE(Shown(ui->EnoughSkinsButton.Get()));
        EXPECT_TRUE(Shown(ui->buttonLvlCmplt.Get()));
    }
}

TEST_F(ResultScreensTest, LossScreenShowsHeadlineAndRetryOnlyAndReportsAfterTheSlideOut) {
    StartLevel();
    // Brings the task panel in and gives it a second to move, so that the loss screen has
    // something to slide out.
    ui->ShowLvlInf();
    Run(16);
    const int levelBefore = storage->CurrentLevelIndex();
    ui->ShowLevelFailed();
    framesRun = 0;
    // No frame has run since ShowLevelFailed, so the entry was written within that call.
    EXPECT_EQ(journal, std::vector<std::string>{"GameOver"});
    EXPECT_EQ(ui->levelCompleteText->text, "Level Failed");
    EXPECT_EQ(ui->levelCompleteText->color, kFailed);
    EXPECT_FALSE(ui->renewResultCoinsValueText);

    RunTo(0.5f);
    EXPECT_NEAR(ScaleOf(ui->levelCompleteText.Get()), 1.2f, 1e-3f);
    EXPECT_NEAR(ScaleOf(ui->buttonLvlFailed.Get()), 1.2f, 1e-3f);
    EXPECT_EQ(ui->BackPanelFull->color.a, 0) << "the backdrop waits for the second step";
    RunTo(0.75f);
    EXPECT_NEAR(ScaleOf(ui->levelCompleteText.Get()), 1, 1e-3f);
    // The tint runs from 0.5 s to 1.0 s. At its middle InSine gives about 0.29, so the alpha is
    // near 0.22, where a linear fade would already be at 0.375.
    EXPECT_NEAR(ui->BackPanelFull->color.a, kBackdrop.a * EaseValue(Ease::InSine, 0.5f), 1e-3f) << "half way";
    RunTo(1.0f);
    EXPECT_NEAR(ui->BackPanelFull->color.a, kBackdrop.a, 1e-3f);
    EXPECT_TRUE(Pulsing(ui->buttonLvlFailed.Get()));
    EXPECT_NEAR(ui->task->anchoredPosition.y, ui->taskInitPos.y, 1e-3f) << "task panel slid out";
    // No coins, no reveal, no offer.
    for (GameObject* o : {ui->coinTextModule.Get(), ui->coinsRewardedModule.Get(), ui->SkinClaimModule.Get(),
                          skin->GetGameObject(), ui->collectedCoinsText->GetGameObject()})
        EXPECT_EQ(ScaleOf(o), 0) << o->name;
    EXPECT_EQ(storage->SkinPercent(), 0);
    EXPECT_EQ(storage->CurrentLevelIndex(), levelBefore);
}

TEST_F(ResultScreensTest, TransitionsRunTheAdvertOnTheBlackScreenAndTheLevelAfterIt) {
    struct Row {
        const char* button;
        bool win;
        const char* advertLine;
        const char* levelCall;
    };
    const Row rows[] = {
        {"buttonLvlCmplt", true, "AdManager - interstitial ad_on_continue not_available", "LevelStarted(false)"},
        {"buttonLvlFailed", false, "AdManager - interstitial ad_on_replay not_available", "ResetLevel"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.button);
        // Each row's slot is an interstitial of its own, not one held back by the spacing.
        if (AdManager* ads = scene.FindObjectOfType<AdManager>()) ads->adTimer = 0;
        StartLevel();
        journal.clear();
        if (r.win) {
            Win(0);
            // The offer has to be settled before continue appears. It is declined by a direct call
            // after the lock has ended, and the time up to 9 s lets the continue button grow large
            // enough to be hit.
            RunTo(7.5f);
            ui->GetEnoughCoins();
            RunTo(9);
        } else {
            ui->ShowLevelFailed();
            framesRun = 0;
            RunTo(2);
        }
        // Drops the LevelCompleted or GameOver entry written when the screen opened, so that only
        // calls made by the transition remain.
        journal.clear();
        // The log is kept across rows, so the test compares against the count before the press
        // rather than against zero.
        const int advertsBefore = log->Count(r.advertLine);
        Click(r.button);
        // The two clicks take one frame each and count towards the timing below. The second one
        // must start neither another advert nor another level call.
        Click(r.button);  // a second tap while the screen darkens
        // Fade-in 0.25 s, then half the 0.5 s black screen: the advert slot.
        Run(5);  // 7 frames: just short of 0.5 s
        EXPECT_EQ(log->Count(r.advertLine), advertsBefore);
        EXPECT_TRUE(journal.empty());
        // Frame 8 is 0.5 s after the press: 0.25 s of fade-in and half of the 0.5 s black screen.
        Run(1);
        EXPECT_EQ(log->Count(r.advertLine), advertsBefore + 1);
        EXPECT_FLOAT_EQ(ui->transitionImage->color.a, 1);
        EXPECT_TRUE(journal.empty()) << "the level waits for the rest of the black screen";
        // Frame 12 is 0.75 s, the end of the black screen. The image must still be opaque, so that
        // the change of level is not seen.
        Run(4);
        EXPECT_EQ(journal, std::vector<std::string>{r.levelCall}) << "called once, after the black screen";
        EXPECT_FLOAT_EQ(ui->transitionImage->color.a, 1);
        // Frame 16 is one second, the end of the 0.25 s fade-out.
        Run(4);
        EXPECT_FLOAT_EQ(ui->transitionImage->color.a, 0);
        EXPECT_EQ(journal.size(), 1u);
        EXPECT_EQ(log->Count(r.advertLine), advertsBefore + 1);
    }
}

TEST_F(ResultScreensTest, NextLevelStartCollapsesTheScreensMidWay) {
    StartLevel();
    Win(9);
    RunTo(7.4f);
    ui->GiveCoinReward();  // its count is still running when the next level starts
    // Only 0.125 s of the one-second count from 14 to 70 have passed, so it is certainly still
    // running when the level starts.
    Run(2);
    StartLevel();
    for (GameObject* o : {ui->levelCompleteText->GetGameObject(), ui->coinTextModule.Get(),
                          ui->collectedCoinsText->GetGameObject(), ui->coinsRewardedModule.Get(),
                          ui->SkinClaimModule.Get(), skin->GetGameObject(), ui->buttonLvlCmplt->GetGameObject(),
                          ui->buttonLvlFailed->GetGameObject(), ui->ProgressBar.Get()})
        EXPECT_EQ(ScaleOf(o), 0) << o->name;
    EXPECT_FALSE(ui->ProgressBar->activeSelf());
    // Taking the reward switched the coin button off. The level start has to switch it on again
    // and lock it, or the next offer would lack its button.
    for (Button* b : {ui->EnoughCoinsButton.Get(), ui->EnoughSkinsButton.Get()}) {
        EXPECT_FALSE(b->interactable);
        EXPECT_TRUE(b->GetGameObject()->activeSelf());
    }
    for (Text* t : {ui->EnoughCoinsText.Get(), ui->EnoughSkinsText.Get()}) EXPECT_EQ(t->color, Color(1, 1, 1, 0));
    for (ButtonScaler* b : {ui->buttonClaimCoins.Get(), ui->buttonClaimSkin.Get(), ui->buttonLvlCmplt.Get()})
        EXPECT_TRUE(Shown(b));
    for (Image* i : {ui->BackPanelFull.Get(), ui->BackPanel.Get(), ui->FrontPanel.Get()}) EXPECT_EQ(i->color, Color::Clear());
    EXPECT_FALSE(ui->renewResultCoinsValueText);
    EXPECT_EQ(ui->currentResultCoinsValue, 0);

    // Nothing of the old screen runs on: no pulse grows a collapsed button, no count moves.
    ui->collectedCoinsText->text = "untouched";
    // The button lies inside a module that is itself collapsed, so its own scale need not be zero.
    // The test remembers the value and checks only that it stands still.
    const float claimScale = ScaleOf(ui->buttonClaimCoins.Get());
    Run(32);
    EXPECT_EQ(ScaleOf(ui->buttonClaimCoins.Get()), claimScale) << "the claim pulse was stopped";
    EXPECT_EQ(ScaleOf(ui->coinsRewardedModule.Get()), 0);
    EXPECT_EQ(ScaleOf(ui->levelCompleteText.Get()), 0);
    EXPECT_EQ(ui->collectedCoinsText->text, "untouched");
    EXPECT_EQ(ui->BackPanelFull->color, Color::Clear());
    EXPECT_EQ(ui->currentResultCoinsValue, 0);
}


// The result screens as authored in the game's scene, built headless: every widget the HUD names
// is there, and a finger releasing over each result button the bot presses reaches its handler.
class AuthoredResultScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
        LoadErrors errors;
        content.Load(TILEFALL_CONTENT_DIR, errors);
        content.AddConfig(std::make_unique<GameConfig>());
        nlohmann::json sceneJson;
        ASSERT_TRUE(content.ReadJson(std::filesystem::path(TILEFALL_CONTENT_DIR) / "scene.json", sceneJson, errors));
        // The canvas and the player's runner (whose hats the skin panel puts on), without the rest.
        nlohmann::json part = {{"name", "Scene"}, {"children", nlohmann::json::array()}};
        for (const auto& child : sceneJson["children"])
            if (child["name"] == "Canvas" || child["name"] == "Player") part["children"].push_back(child);
        // Exactly one canvas and one player are expected. A renamed or doubled root object stops
        // the setup here instead of surfacing later as an unlinked widget.
        ASSERT_EQ(part["children"].size(), 2u);
        const Template* tpl = content.AddTemplate("ResultScreens", part);
        // Collects the problems of both loading the content and reading the scene file, so one
        // check covers the two steps.
        ASSERT_TRUE(errors.Empty()) << errors.Joined();

        scene.input.screenSize = {540, 960};
        scene.input.SetSource(&finger);
        scene.input.resolveClick = [this](const std::string& name, Vector2& centre) {
            return UISystem::ButtonCentre(scene, name, centre);
        };
        // The services, the level sequence and the level exist before the screens are
        // instantiated, so components that look for them while waking can find them.
        GameObject* services = scene.CreateGameObject("Services");
        services->AddComponent<ThemeManager>();
        storage = services->AddComponent<StorageManager>();
        services->AddComponent<AdManager>();
        sequence = scene.CreateGameObject("Game")->AddComponent<JournalGameManager>();
        sequence->journal = &journal;
        GameObject* levelCopy = scene.CreateGameObject("Level");
        levelCopy->AddComponent<LevelPrefab>()->lvlType = LvlType::ColorTask;
        levelCopy->AddComponent<QuietLevelManager>();
        LoadErrors buildErrors;
        ASSERT_NE(Instantiate(scene, *tpl, SpawnOptions{}, &buildErrors), nullptr);
        ASSERT_TRUE(buildErrors.Empty()) << buildErrors.Joined();
        ui = scene.FindObjectOfType<LvlUI>();
        ASSERT_NE(ui, nullptr);
        ui->LvlUIInit();
        // The first tap of the run has put the start menu away, as the level controller does.
        ASSERT_TRUE(ui->touchToStart);
        ui->touchToStart->SetActive(false);
        log = std::make_shared<CaptureSink>();
        Log::AddSink(log);
    }
    void TearDown() override {
        Log::RemoveSink(log);
        Prefs::DeleteAll();
    }
    // Takes seconds, unlike Run in the fixture above, which takes frames: Run(4) is 64 frames
    // here.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 16)); i < n; ++i) scene.Frame(kFrame);
    }
    void Click(const std::string& name) {
        finger.next = name;
        scene.Frame(kFrame);
    }

    // Declared before the scene and so destroyed after it: the assets outlive the objects built
    // from them.
    Assets content;
    Scene scene;
    ClickScript finger;
    StorageManager* storage = nullptr;
    JournalGameManager* sequence = nullptr;
    LvlUI* ui = nullptr;
    std::vector<std::string> journal;
    std::shared_ptr<CaptureSink> log;
};

TEST_F(AuthoredResultScreensTest, EveryResultWidgetIsLinked) {
    // Each link is turned into a flag next to its name, and the loop uses EXPECT, so one run
    // reports every missing widget instead of stopping at the first.
    const std::vector<std::pair<const char*, bool>> linked = {
        {"levelCompleteText", bool(ui->levelCompleteText)},   {"BackPanelFull", bool(ui->BackPanelFull)},
        {"BackPanel", bool(ui->BackPanel)},                   {"FrontPanel", bool(ui->FrontPanel)},
        {"coinTextModule", bool(ui->coinTextModule)},         {"collectedCoinsText", bool(ui->collectedCoinsText)},
        {"coinsRewardedModule", bool(ui->coinsRewardedModule)}, {"buttonClaimCoins", bool(ui->buttonClaimCoins)},
        {"EnoughCoinsButton", bool(ui->EnoughCoinsButton)},   {"EnoughCoinsText", bool(ui->EnoughCoinsText)},
        {"collectedCoinsTextEnough", bool(ui->collectedCoinsTextEnough)},
        {"SkinClaimModule", bool(ui->SkinClaimModule)},       {"buttonClaimSkin", bool(ui->buttonClaimSkin)},
        {"EnoughSkinsButton", bool(ui->EnoughSkinsButton)},   {"EnoughSkinsText", bool(ui->EnoughSkinsText)},
        {"buttonLvlCmplt", bool(ui->buttonLvlCmplt)},         {"buttonLvlFailed", bool(ui->buttonLvlFailed)},
        {"Skin", bool(ui->Skin)},                             {"ProgressBar", bool(ui->ProgressBar)},
        {"transitionImage", bool(ui->transitionImage)},       {"BonusImage", bool(ui->BonusImage)},
        {"touchToStart", bool(ui->touchToStart)},             {"word", bool(ui->word)},
    };
    for (const auto& [name, ok] : linked) EXPECT_TRUE(ok) << name;
    // The lines below reach through this link, so a missing panel has to end the test here.
    ASSERT_TRUE(ui->Skin);
    EXPECT_GE(ui->Skin->Skins.size(), 6u);
    for (const Skin& s : ui->Skin->Skins) EXPECT_TRUE(s.hatOnPlayer) << "skin " << s.id;
}

TEST_F(AuthoredResultScreensTest, WinButtonsAreReachableByAFingerInTurn) {
    ui->ShowLevelComplete();
    Run(4);
    Click("EnoughCoinsButton");  // still locked
    EXPECT_FALSE(ui->buttonLvlCmplt->GetGameObject()->activeSelf());
    Click("buttonClaimCoins");
    EXPECT_EQ(log->Count("AdManager - rewarded 0 get_coin_multiplier not_available"), 1);
    // 4 s, two click frames and 3.5 s make 7.625 s since the screen opened, past the 6.8 s at
    // which the enough button unlocks.
    Run(3.5f);
    Click("EnoughCoinsButton");
    ASSERT_TRUE(ui->buttonLvlCmplt->GetGameObject()->activeSelf());
    // Time for the continue button to grow from nothing; while it is near scale zero there is no
    // area for the finger to hit.
    Run(1.5f);
    Click("buttonLvlCmplt");
    Run(2);
    // Also shows that the locked press and the unavailable advert caused no call: the win and the
    // single level start are the whole journal.
    EXPECT_EQ(journal, (std::vector<std::string>{"LevelCompleted", "LevelStarted(false)"}));
    EXPECT_EQ(log->Count("AdManager - interstitial ad_on_continue not_available"), 1);
}

TEST_F(AuthoredResultScreensTest, RetryIsReachableByAFinger) {
    ui->ShowLevelFailed();
    Click("buttonLvlCmplt");  // collapsed: nothing to hit
    Run(1.5f);
    Click("buttonLvlFailed");
    Run(2);
    // A press that reached the collapsed continue button would have left a LevelStarted entry
    // between these two.
    EXPECT_EQ(journal, (std::vector<std::string>{"GameOver", "ResetLevel"}));
    EXPECT_EQ(log->Count("AdManager - interstitial ad_on_replay not_available"), 1);
}

}  // namespace
}  // namespace tf::presentation_test
