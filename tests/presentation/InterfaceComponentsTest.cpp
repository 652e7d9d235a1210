// The small interface components: a button's pulse from rest or from nothing, an element that
// pulses while shown and returns to its own scale when hidden, the screen darkening that runs
// through a paused game and locks touches meanwhile, and the menu's money text and default state.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "core/GameConfig.h"
#include "core/FirstStartManager.h"
#include "core/StorageManager.h"
#include "platform/assets/Assets.h"
#include "platform/assets/Template.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Widgets.h"
#include "support/ScriptedTaps.h"
#include "presentation/ButtonScaler.h"
#include "presentation/CanvasEffectManager.h"
#include "presentation/PresentationKit.h"
#include "presentation/UIManager.h"
#include "presentation/UIScaler.h"

namespace tf::presentation_test {
namespace {

constexpr float kFrame = 1.0f / 16;  // exact in binary: 16 frames make one second
constexpr int kLinear = static_cast<int>(Ease::Linear);

void ExpectScale(const Vector3& actual, const Vector3& expected, const char* when) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << when;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << when;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << when;
}

Vector3 Lerp3(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheKit();
        Prefs::Attach(nullptr);
        Prefs::DeleteAll();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        Prefs::DeleteAll();
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    Scene scene;
};

// Pulse of one second each way, linear, between rest (1, 1, 1) and (2, 3, 4).
ButtonScaler* MakeButton(Scene& scene) {
    GameObject* o = scene.CreateGameObject("Button");
    auto* b = o->AddComponent<ButtonScaler>();
    b->StartScale = {1, 1, 1};
    b->MaxScale = {2, 3, 4};
    b->time = 1;
    b->Easing = kLinear;
    o->transform.SetLocalScale({5, 5, 5});
    return b;
}

TEST_F(InterfaceTest, StartScalingPulsesFromRestToMaxAndBackForever) {
    ButtonScaler* b = MakeButton(scene);
    b->StartScaling();
    ExpectScale(b->GetTransform().GetLocalScale(), b->StartScale, "at once");
    Run(8);
    ExpectScale(b->GetTransform().GetLocalScale(), Lerp3(b->StartScale, b->MaxScale, 0.5f), "half way out");
    Run(8);
    ExpectScale(b->GetTransform().GetLocalScale(), b->MaxScale, "after one second");
    Run(12);
    ExpectScale(b->GetTransform().GetLocalScale(), Lerp3(b->MaxScale, b->StartScale, 0.75f), "coming back");
    Run(4 + 32 * 5);
    ExpectScale(b->GetTransform().GetLocalScale(), b->StartScale, "many cycles later");
}

// Growing from nothing uses InSine; the pulse that follows goes from MaxScale towards StartScale.
TEST_F(InterfaceTest, StartScalingFromZeroGrowsThenPulsesFromMaxTowardsRest) {
    ButtonScaler* b = MakeButton(scene);
    b->StartScalingFromZero();
    ExpectScale(b->GetTransform().GetLocalScale(), Vector3(0, 0, 0), "at once");
    Run(8);
    const float inSineHalf = 1 - std::cos(0.5f * 3.14159265f / 2);
    ExpectScale(b->GetTransform().GetLocalScale(), b->MaxScale * inSineHalf, "half way up");
    Run(8);
    ExpectScale(b->GetTransform().GetLocalScale(), b->MaxScale, "grown");
    Run(8);
    ExpectScale(b->GetTransform().GetLocalScale(), Lerp3(b->MaxScale, b->StartScale, 0.5f), "pulsing down");
    Run(8);
    ExpectScale(b->GetTransform().GetLocalScale(), b->StartScale, "at rest");
    Run(16);
    ExpectScale(b->GetTransform().GetLocalScale(), b->MaxScale, "and out again");
}

// Restarting a pulse replaces the one that runs, so two never fight over the scale.
TEST_F(InterfaceTest, RestartingAPulseReplacesTheRunningOne) {
    ButtonScaler* b = MakeButton(scene);
    b->StartScalingFromZero();
    Run(5);
    b->StartScaling();
    Run(8);
    ExpectScale(b->GetTransform().GetLocalScale(), Lerp3(b->StartScale, b->MaxScale, 0.5f), "only the new pulse");
    EXPECT_EQ(scene.Tweens().KillByTarget(&b->GetTransform()), 1);
}

UIScaler* MakeElement(Scene& scene, const Vector3& rest) {
    GameObject* o = scene.CreateGameObject("Element");
    o->transform.SetLocalScale(rest);
    o->SetActive(false);
    auto* u = o->AddComponent<UIScaler>();
    u->maxScale = {3, 3, 3};
    u->time = 1;
    u->ease = kLinear;
    o->SetActive(true);
    return u;
}

TEST_F(InterfaceTest, AHiddenElementReturnsToExactlyItsScaleAtCreation) {
    const Vector3 rest{0.8f, 1.25f, 1};
    UIScaler* u = MakeElement(scene, rest);
    ExpectScale(u->deffaultScale, rest, "captured");
    Run(7);
    ASSERT_GT(u->GetTransform().GetLocalScale().x, rest.x);  // pulsing while shown
    u->GetGameObject()->SetActive(false);
    EXPECT_EQ(u->GetTransform().GetLocalScale().x, rest.x);
    EXPECT_EQ(u->GetTransform().GetLocalScale().y, rest.y);
    EXPECT_EQ(u->GetTransform().GetLocalScale().z, rest.z);
    Run(10);  // nothing keeps animating it while hidden
    EXPECT_EQ(u->GetTransform().GetLocalScale().y, rest.y);

    // Shown again, it pulses from its own scale.
    u->GetGameObject()->SetActive(true);
    Run(8);
    ExpectScale(u->GetTransform().GetLocalScale(), Lerp3(rest, u->maxScale, 0.5f), "pulsing again");
}

// Besides the pulse of every showing, one more starts a second after creation.
TEST_F(InterfaceTest, AnElementStartsASecondPulseOneSecondAfterCreation) {
    UIScaler* u = MakeElement(scene, {1, 1, 1});
    Run(15);
    EXPECT_EQ(scene.Tweens().KillByTarget(&u->GetTransform()), 1);
    UIScaler* w = MakeElement(scene, {1, 1, 1});
    Run(17);
    EXPECT_EQ(scene.Tweens().KillByTarget(&w->GetTransform()), 2);
}

class DarkeningTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        GameObject* o = scene.CreateGameObject("BlackEffect");
        black = o->AddComponent<Image>();
        black->color = {0.1f, 0.2f, 0.3f, 0};
        black->raycastTarget = false;
        effects = scene.CreateGameObject("Effects")->AddComponent<CanvasEffectManager>();
        effects->blackEffect = black;
    }
    Image* black = nullptr;
    CanvasEffectManager* effects = nullptr;
};

TEST_F(DarkeningTest, IsTheSceneService) { EXPECT_EQ(Singleton<CanvasEffectManager>::Instance(), effects); }

// A second of real time, up then down with InQuad, whatever the game's clock does; touches are
// caught until it ends. Table: the game running, slowed and paused.
TEST_F(DarkeningTest, DarkensForOneSecondOfRealTimeAndLocksTouchesMeanwhile) {
    for (float timeScale : {1.0f, 0.25f, 0.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        Time::SetTimeScale(timeScale);
        effects->BlackEffectForSwitching();
        EXPECT_TRUE(effects->inActive);
        EXPECT_TRUE(black->raycastTarget);
        struct Point {
            int frames;  // from the start
            float alpha;
        };
        int at = 0;
        // InQuad at half of each half: 0.25 of the way.
        for (const Point p : {Point{4, 0.25f}, Point{8, 1.0f}, Point{12, 0.75f}, Point{15, 1 - 0.875f * 0.875f}}) {
            Run(p.frames - at);
            at = p.frames;
            EXPECT_NEAR(effects->alphaCannalEffect, p.alpha, 1e-4f) << "frame " << p.frames;
            EXPECT_NEAR(black->color.a, p.alpha, 1e-4f) << "frame " << p.frames;
            EXPECT_TRUE(effects->inActive);
            EXPECT_TRUE(black->raycastTarget);
        }
        EXPECT_FLOAT_EQ(black->color.r, 0.1f);
        EXPECT_FLOAT_EQ(black->color.g, 0.2f);
        EXPECT_FLOAT_EQ(black->color.b, 0.3f);
        Run(1);  // one second
        EXPECT_FALSE(effects->inActive);
        EXPECT_FALSE(black->raycastTarget);
        EXPECT_EQ(effects->alphaCannalEffect, 0);
        EXPECT_EQ(black->color.a, 0);
    }
}

using testing::Taps;

// The darkening lies over the whole interface: a button under it cannot be pressed until it ends,
// even with the game paused. Built as the scene has it: the black image is the canvas's last child.
TEST_F(DarkeningTest, ATapOnACoveredButtonDoesNothingUntilTheDarkeningEnds) {
    Taps taps;
    scene.input.SetSource(&taps);
    scene.input.screenSize = {540, 960};
    GameObject* canvas = scene.CreateGameObject("Canvas");
    auto* crt = canvas->AddComponent<RectTransform>();
    crt->sizeDelta = {1080, 1920};
    crt->anchor = crt->pivot = {0, 0};
    canvas->AddComponent<Canvas>();
    GameObject* b = scene.CreateGameObject("Continue", canvas);
    b->AddComponent<RectTransform>()->sizeDelta = {400, 200};
    b->AddComponent<Image>();
    int presses = 0;
    b->AddComponent<Button>()->AddListener([&presses] { ++presses; });
    GameObject* cover = scene.CreateGameObject("BlackEffect", canvas);
    cover->AddComponent<RectTransform>()->sizeDelta = {1080, 1920};
    Image* coverImage = cover->AddComponent<Image>();
    coverImage->color = {0, 0, 0, 0};
    coverImage->raycastTarget = false;
    effects->blackEffect = coverImage;

    long frame = 1;
    auto tap = [&] {
        taps.events = {{frame, {InputEvent::Down, {270, 480}, {}}}, {frame + 1, {InputEvent::Up, {270, 480}, {}}}};
        Run(2);
        frame += 2;
    };
    tap();
    EXPECT_EQ(presses, 1) << "no darkening: the tap goes through the clear image";
    Time::SetTimeScale(0);
    effects->BlackEffectForSwitching();
    tap();  // while it darkens
    Run(6);
    frame += 6;
    tap();  // while it clears
    EXPECT_EQ(presses, 1);
    Run(6);  // 16 frames: one second
    frame += 6;
    ASSERT_FALSE(effects->inActive);
    tap();
    EXPECT_EQ(presses, 2);
}

TEST_F(DarkeningTest, WorksWithoutAnImage) {
    effects->blackEffect = Ref<Image>();
    effects->BlackEffectForSwitching();
    Run(8);
    EXPECT_FLOAT_EQ(effects->alphaCannalEffect, 1);
    Run(8);
    EXPECT_FALSE(effects->inActive);
}

class MenuTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        storage = scene.CreateGameObject("Services")->AddComponent<StorageManager>();
        root = scene.CreateGameObject("Menu");
        root->SetActive(false);
        ui = root->AddComponent<UIManager>();
        money = scene.CreateGameObject("Money", root)->AddComponent<Text>();
        ui->moneyCount = money;
        for (auto [name, field] : {std::pair{"CanvasMenu", &ui->canvasMenu}, std::pair{"CanvasShop", &ui->canvasShop},
                                   std::pair{"CanvasFortune", &ui->canvasFortune},
                                   std::pair{"ChestRandom", &ui->chestRandom}}) {
            GameObject* c = scene.CreateGameObject(name);
            c->SetActive(name != std::string("CanvasMenu"));  // the opposite of the default state
            *field = c;
        }
    }
    StorageManager* storage = nullptr;
    GameObject* root = nullptr;
    UIManager* ui = nullptr;
    Text* money = nullptr;
};

TEST_F(MenuTest, StartPutsTheCanvasesIntoTheDefaultStateAndShowsTheMoney) {
    storage->CurrentMoneyIndex(1234);
    root->SetActive(true);
    EXPECT_EQ(money->text, "1234");
    storage->CurrentMoneyIndex(1250);
    Run(1);
    EXPECT_TRUE(ui->canvasMenu->activeSelf());
    EXPECT_FALSE(ui->canvasShop->activeSelf());
    EXPECT_FALSE(ui->canvasFortune->activeSelf());
    EXPECT_FALSE(ui->chestRandom->activeSelf());
    EXPECT_EQ(money->text, "1250");  // refreshed again when it started
}

TEST_F(MenuTest, TheMoneyTextFollowsTheStoreOnEnableAndOnRenew) {
    root->SetActive(true);
    Run(1);
    EXPECT_EQ(money->text, "0");
    storage->CurrentMoneyIndex(7);
    root->SetActive(false);
    EXPECT_EQ(money->text, "0");
    root->SetActive(true);
    EXPECT_EQ(money->text, "7");
    storage->CurrentMoneyIndex(15);
    ui->RenewMoneyCount();
    EXPECT_EQ(money->text, "15");
}

// The first touch of a start of the game opens the level; the menu goes with it.
TEST_F(MenuTest, TheMenuIsPutAwayOnceTheFirstTouchHasStartedTheLevel) {
    FirstStartManager* first = storage->GetGameObject()->AddComponent<FirstStartManager>();
    root->SetActive(true);
    Run(3);
    EXPECT_TRUE(ui->canvasMenu->activeSelf());
    first->isItFirstStart = false;
    Run(1);
    EXPECT_FALSE(ui->canvasMenu->activeSelf());
}

// The menu as the game loads it: every link resolves, the default state holds, and Play puts the
// menu away.
TEST_F(InterfaceTest, TheMenuTemplateStartsInItsDefaultStateAndPlayPutsItAway) {
    // The menu refers to the screens, pictures and items of the whole content folder. These assets
    // live for this test only: the menu goes before they do, and later tests find the kit's again.
    Assets assets;
    assets.AddConfig(std::make_unique<GameConfig>());
    LoadErrors loadErrors;
    assets.Load(TILEFALL_CONTENT_DIR, loadErrors);
    ASSERT_TRUE(loadErrors.Empty()) << loadErrors.Joined();
    const Template* tpl = assets.FindTemplate("MainMenu");
    ASSERT_NE(tpl, nullptr);
    StorageManager* storage = scene.CreateGameObject("Services")->AddComponent<StorageManager>();
    storage->CurrentMoneyIndex(321);
    LoadErrors errors;
    GameObject* menu = Instantiate(scene, *tpl, SpawnOptions{}, &errors);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(errors.messages.empty()) << errors.messages.front();
    Run(1);
    UIManager* ui = menu->GetComponent<UIManager>();
    ASSERT_NE(ui, nullptr);
    for (GameObject* o : {ui->canvasMenu.Get(), ui->canvasShop.Get(), ui->canvasFortune.Get(), ui->chestRandom.Get()})
        ASSERT_NE(o, nullptr);
    EXPECT_TRUE(ui->canvasMenu->activeSelf());
    EXPECT_FALSE(ui->canvasShop->activeSelf());
    EXPECT_FALSE(ui->canvasFortune->activeSelf());
    EXPECT_FALSE(ui->chestRandom->activeSelf());
    ASSERT_NE(ui->moneyCount.Get(), nullptr);
    EXPECT_EQ(ui->moneyCount->text, "321");
    ASSERT_NE(ui->playButton.Get(), nullptr);
    ui->playButton->Press();
    EXPECT_FALSE(ui->canvasMenu->activeSelf());
    scene.DestroyImmediate(menu);
    scene.DestroyImmediate(storage->GetGameObject());
}

}  // namespace
}  // namespace tf::presentation_test
