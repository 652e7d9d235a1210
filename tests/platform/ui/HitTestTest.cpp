// What a finger reaches: the topmost thing under it that catches touches. An image drawn over a
// button swallows the tap unless it lets touches through; a canvas of a higher sort order lies
// over one of a lower; a button shows pressed while the finger holds it.
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "support/ScriptedTaps.h"

namespace tf {
namespace {

using testing::Taps;

class HitTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene.input.screenSize = {540, 960};
        scene.input.SetSource(&taps);
        canvas = MakeCanvas("Canvas", 0);
    }
    GameObject* MakeCanvas(const std::string& name, int sortOrder) {
        GameObject* c = scene.CreateGameObject(name);
        auto* rt = c->AddComponent<RectTransform>();
        rt->sizeDelta = {1080, 1920};
        rt->anchor = {0, 0};
        rt->pivot = {0, 0};
        c->AddComponent<Canvas>()->sortOrder = sortOrder;
        return c;
    }
    // A centred rectangle of the given size under `parent`.
    GameObject* Rect(const std::string& name, GameObject* parent, Vector2 size) {
        GameObject* o = scene.CreateGameObject(name, parent);
        o->AddComponent<RectTransform>()->sizeDelta = size;
        return o;
    }
    Button* MakeButton(GameObject* parent, int& presses) {
        GameObject* o = Rect("Button", parent, {400, 200});
        o->AddComponent<Image>();
        Button* b = o->AddComponent<Button>();
        b->AddListener([&presses] { ++presses; });
        return b;
    }
    // A tap on the screen's centre, from frame `from`.
    void Tap(long from) {
        taps.events = {{from, {InputEvent::Down, {270, 480}, {}}}, {from + 1, {InputEvent::Up, {270, 480}, {}}}};
        for (long f = frame; f <= from + 2; ++f, ++frame) scene.Frame(1 / 60.f);
    }
    Scene scene;
    Taps taps;
    GameObject* canvas = nullptr;
    long frame = 1;
};

// A full-screen image above a button, the way the screen darkening lies over everything.
TEST_F(HitTest, AnImageOverAButtonSwallowsTheTapUnlessItLetsTouchesThrough) {
    struct Row {
        const char* what;
        bool raycastTarget;
        bool groupBlocks;  // a canvas group around the cover
        int presses;
    };
    const Row rows[] = {
        {"a cover that catches touches", true, true, 0},
        {"a cover that lets them through", false, true, 1},
        {"a catching cover in a group that lets touches through", true, false, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        int presses = 0;
        Button* b = MakeButton(canvas, presses);
        GameObject* cover = Rect("Cover", canvas, {1080, 1920});
        Image* img = cover->AddComponent<Image>();
        img->color = {0, 0, 0, 0};  // invisible still covers
        img->raycastTarget = r.raycastTarget;
        cover->AddComponent<CanvasGroup>()->blocksRaycasts = r.groupBlocks;
        EXPECT_EQ(UISystem::ButtonAt(scene, {270, 480}), r.presses ? b : nullptr);
        Tap(frame);
        EXPECT_EQ(presses, r.presses);
        scene.DestroyImmediate(cover);
        scene.DestroyImmediate(b->GetGameObject());
    }
}

TEST_F(HitTest, AnImageOnTheButtonPassesTheTapToTheButton) {
    int presses = 0;
    Button* b = MakeButton(canvas, presses);
    Rect("Icon", b->GetGameObject(), {100, 100})->AddComponent<Image>();
    EXPECT_EQ(UISystem::RaycastAt(scene, {270, 480})->name, "Icon");
    Tap(frame);
    EXPECT_EQ(presses, 1);
}

TEST_F(HitTest, AButtonThatMayNotActStillCoversTheOneBelow) {
    int below = 0, above = 0;
    MakeButton(canvas, below);
    MakeButton(canvas, above)->interactable = false;
    Tap(frame);
    EXPECT_EQ(below, 0);
    EXPECT_EQ(above, 0);
}

// The hit test follows the drawing order: sort order first, creation order among equals.
TEST_F(HitTest, ACanvasOfAHigherSortOrderLiesOverOneCreatedLater) {
    int under = 0, over = 0;
    GameObject* top = MakeCanvas("Top", 3);
    GameObject* bottom = MakeCanvas("Bottom", 1);
    MakeButton(top, over);
    MakeButton(bottom, under);
    Tap(frame);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    // With the top one gone, the canvas of sort order 1 lies over the main one of order 0.
    int main = 0;
    MakeButton(canvas, main);
    top->SetActive(false);
    Tap(frame);
    EXPECT_EQ(under, 1);
    EXPECT_EQ(main, 0);
}

TEST_F(HitTest, AButtonShowsPressedWhileTheFingerHoldsItOverTheButton) {
    int presses = 0;
    Button* b = MakeButton(canvas, presses);
    struct Step {
        InputEvent::Kind kind;
        Vector2 at;
        bool pressed;
        int presses;
    };
    // Down on it, held, slid off (it lets up), back over (a finger that left stays let up), up.
    const Step steps[] = {{InputEvent::Down, {270, 480}, true, 0}, {InputEvent::Move, {280, 470}, true, 0},
                          {InputEvent::Move, {20, 20}, false, 0},   {InputEvent::Move, {270, 480}, false, 0},
                          {InputEvent::Up, {270, 480}, false, 1}};
    long f = frame;
    taps.events.clear();
    for (const Step& s : steps) taps.events.push_back({f++, {s.kind, s.at, {}}});
    for (const Step& s : steps) {
        scene.Frame(1 / 60.f);
        EXPECT_EQ(b->IsPressed(), s.pressed) << "after event " << static_cast<int>(s.kind) << " at " << s.at.x;
        EXPECT_EQ(presses, s.presses);
    }
    // A finger that comes down elsewhere presses nothing into the pressed state.
    taps.events = {{f, {InputEvent::Down, {20, 20}, {}}}};
    scene.Frame(1 / 60.f);
    EXPECT_FALSE(b->IsPressed());
}

}  // namespace
}  // namespace tf
