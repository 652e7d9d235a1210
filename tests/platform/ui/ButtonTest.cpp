// Buttons pressed the way a finger presses them: released over the button, topmost first.
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/ScriptedTaps.h"

namespace tf {
namespace {

using testing::Taps;

// The canvas is 1080 by 1920 and the screen 540 by 960, so a canvas point is halved to get the
// screen point for a tap. The zero anchor and pivot keep the canvas's corner at the origin.
class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.input.screenSize = {540, 960};
        scene.input.SetSource(&taps);
        canvas = scene.CreateGameObject("Canvas");
        auto* rt = canvas->AddComponent<RectTransform>();
        rt->sizeDelta = {1080, 1920};
        rt->anchor = {0, 0};
        rt->pivot = {0, 0};
    }
    // The listener keeps a reference to presses, so the counter must live as long as frames are
    // run.
    Button* MakeButton(const std::string& name, Vector2 pos, int& presses) {
        GameObject* o = scene.CreateGameObject(name, canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;  // from the canvas centre, in reference pixels
        rt->sizeDelta = {400, 200};
        Button* b = o->AddComponent<Button>();
        b->AddListener([&presses] { ++presses; });
        return b;
    }
    Scene scene;
    Taps taps;
    GameObject* canvas = nullptr;
};

TEST_F(ButtonTest, ReleaseOverTheButtonPressesItOnce) {
    int presses = 0;
    MakeButton("Continue", {0, -500}, presses);
    // Canvas (540, 460) is screen (270, 230) on a half-size screen.
    taps.events = {{1, {InputEvent::Down, {270, 230}, {}}}, {2, {InputEvent::Move, {275, 235}, {}}},
                   {3, {InputEvent::Up, {275, 235}, {}}}};
    for (int i = 0; i < 5; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, ReleaseElsewhereOrOnADisabledButtonDoesNothing) {
    int presses = 0;
    Button* b = MakeButton("Retry", {0, 0}, presses);
    // The centred button covers screen x 170 to 370 and y 430 to 530. The first tap misses it, and
    // the second hits its middle while it is not interactable.
    taps.events = {{1, {InputEvent::Down, {10, 10}, {}}}, {2, {InputEvent::Up, {10, 10}, {}}},
                   {3, {InputEvent::Down, {270, 480}, {}}}, {4, {InputEvent::Up, {270, 480}, {}}}};
    b->interactable = false;
    for (int i = 0; i < 6; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(presses, 0);
    // Made interactable again so that the inactive object is the one thing left to stop the press.
    b->interactable = true;
    b->GetGameObject()->SetActive(false);
    // The numbers go on from the six frames already run, so these events fall in the seventh and
    // eighth.
    taps.events = {{7, {InputEvent::Down, {270, 480}, {}}}, {8, {InputEvent::Up, {270, 480}, {}}}};
    for (int i = 0; i < 4; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(presses, 0);
}

TEST_F(ButtonTest, ScriptedClickByNamePressesThatButton) {
    int first = 0, second = 0;
    MakeButton("First", {0, 300}, first);
    MakeButton("Second", {0, -300}, second);
    // A scripted click carries a name, and this hook turns it into the button's centre; the
    // event's own {0, 0} lies on neither button.
    scene.input.resolveClick = [this](const std::string& name, Vector2& centre) {
        return UISystem::ButtonCentre(scene, name, centre);
    };
    taps.events = {{1, {InputEvent::Click, {0, 0}, "Second"}}};
    // One frame is enough, since a click stands for press and release together.
    scene.Frame(1 / 60.f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ButtonTest, AButtonInsideACollapsedModuleCannotBeHitUntilItGrows) {
    GameObject* module = scene.CreateGameObject("Module", canvas);
    auto* mrt = module->AddComponent<RectTransform>();
    mrt->sizeDelta = {800, 800};
    // A zero scale shrinks the child's rectangle to nothing, so a tap on its very centre must
    // miss.
    module->transform.SetLocalScale({0, 0, 1});
    int presses = 0;
    GameObject* o = scene.CreateGameObject("Claim", module);
    auto* rt = o->AddComponent<RectTransform>();
    rt->sizeDelta = {400, 200};
    o->AddComponent<Button>()->AddListener([&presses] { ++presses; });
    taps.events = {{1, {InputEvent::Down, {270, 480}, {}}}, {2, {InputEvent::Up, {270, 480}, {}}}};
    for (int i = 0; i < 3; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(presses, 0);
    Vector2 min, size;
    rt->CanvasRect(min, size);
    EXPECT_EQ(size, Vector2(0, 0));
    // Grown to 1.5 about the module's centre: the button grows with it, still centred.
    module->transform.SetLocalScale({1.5f, 1.5f, 1});
    rt->CanvasRect(min, size);
    // 400 wide times 1.5 is 600, and the centre stays at (540, 960), the middle of the canvas.
    EXPECT_NEAR(size.x, 600, 1e-3);
    EXPECT_NEAR(min.x + size.x / 2, 540, 1e-3);
    EXPECT_NEAR(min.y + size.y / 2, 960, 1e-3);
    taps.events = {{4, {InputEvent::Down, {270, 480}, {}}}, {5, {InputEvent::Up, {270, 480}, {}}}};
    for (int i = 0; i < 3; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(presses, 1);
}

TEST_F(ButtonTest, TheTopmostOfOverlappingButtonsWins) {
    int under = 0, over = 0;
    // Both cover the same rectangle, so creation order decides: the later sibling lies on top and
    // takes the press, and none is passed on to the one below.
    MakeButton("Under", {0, 0}, under);
    MakeButton("Over", {0, 0}, over);
    taps.events = {{1, {InputEvent::Down, {270, 480}, {}}}, {2, {InputEvent::Up, {270, 480}, {}}}};
    for (int i = 0; i < 3; ++i) scene.Frame(1 / 60.f);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
}

}  // namespace
}  // namespace tf
