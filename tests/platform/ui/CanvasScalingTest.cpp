// The canvas on screens of every shape: the 1080×1920 reference is scaled uniformly to fit, the
// longer side gains room, and rectangles anchored to an edge of the canvas sit on that edge of
// the screen — also right after the screen changes size.
#include <gtest/gtest.h>

#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"

namespace tf {
namespace {

struct Shape {
    float w, h;
};
constexpr Shape kShapes[] = {{540, 960}, {1080, 1920}, {1080, 2340}, {1080, 2520}, {1170, 2532},
                             {1536, 2048}, {768, 1024}, {1920, 1080}};

TEST(CanvasScaling, TheReferenceFitsWholeAndTheLongerSideGrows) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
        const Vector2 screen{s.w, s.h};
        const float k = UISystem::CanvasScale(screen);
        const Vector2 canvas = UISystem::CanvasSize(screen);
        EXPECT_GE(canvas.x, 1080 - 0.01f);
        EXPECT_GE(canvas.y, 1920 - 0.01f);
        EXPECT_TRUE(std::abs(canvas.x - 1080) < 0.01f || std::abs(canvas.y - 1920) < 0.01f)
            << "one side matches the reference";
        EXPECT_NEAR(canvas.x * k, s.w, 0.01f);
        EXPECT_NEAR(canvas.y * k, s.h, 0.01f);
        // The same scale both ways: the mapping round-trips and keeps squares square.
        Vector2 c, back;
        ASSERT_TRUE(UISystem::ScreenToCanvas({s.w * 0.3f, s.h * 0.8f}, screen, c));
        ASSERT_TRUE(UISystem::CanvasToScreen(c, screen, back));
        EXPECT_NEAR(back.x, s.w * 0.3f, 0.01f);
        EXPECT_NEAR(back.y, s.h * 0.8f, 0.01f);
        EXPECT_NEAR(c.x / (s.w * 0.3f), c.y / (s.h * 0.8f), 1e-5f);
    }
    Vector2 c;
    EXPECT_FALSE(UISystem::ScreenToCanvas({1, 1}, {0, 960}, c)) << "a screen of no size maps nothing";
    EXPECT_FALSE(UISystem::CanvasToScreen({1, 1}, {540, -1}, c));
    EXPECT_EQ(UISystem::CanvasSize({0, 0}), Vector2(1080, 1920));
}

class CanvasAnchors : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* c = scene.CreateGameObject("Canvas");
        auto* rt = c->AddComponent<RectTransform>();
        rt->sizeDelta = {1080, 1920};  // as authored; the canvas overrides it with the screen's shape
        rt->anchor = {0, 0};
        rt->pivot = {0, 0};
        c->AddComponent<Canvas>();
        canvas = c;
    }
    // A 200×200 button pinned by anchor and pivot to a point of the canvas, 20 units inside.
    GameObject* Pinned(const std::string& name, Vector2 anchor) {
        GameObject* o = scene.CreateGameObject(name, canvas);
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = {200, 200};
        rt->anchor = anchor;
        rt->pivot = anchor;
        rt->anchoredPosition = (Vector2(0.5f, 0.5f) - anchor) * 40.0f;
        o->AddComponent<Image>();
        o->AddComponent<Button>();
        return o;
    }
    // The button's rectangle in screen pixels.
    void ScreenRect(GameObject* o, Vector2& lo, Vector2& hi) {
        Vector2 min, size;
        o->GetComponent<RectTransform>()->CanvasRect(min, size);
        ASSERT_TRUE(UISystem::CanvasToScreen(min, scene.input.screenSize, lo));
        ASSERT_TRUE(UISystem::CanvasToScreen(min + size, scene.input.screenSize, hi));
    }
    Scene scene;
    GameObject* canvas = nullptr;
};

TEST_F(CanvasAnchors, CornerButtonsSitInTheScreenCornersAndStaySquare) {
    GameObject* topRight = Pinned("TopRight", {1, 1});
    GameObject* bottomLeft = Pinned("BottomLeft", {0, 0});
    GameObject* top = Pinned("Top", {0.5f, 1});
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
        scene.input.screenSize = {s.w, s.h};
        const float k = UISystem::CanvasScale(scene.input.screenSize);
        Vector2 lo, hi;
        ScreenRect(topRight, lo, hi);
        EXPECT_NEAR(hi.x, s.w - 20 * k, 0.05f);
        EXPECT_NEAR(hi.y, s.h - 20 * k, 0.05f);
        EXPECT_NEAR(hi.x - lo.x, hi.y - lo.y, 0.05f) << "a square button stays square";
        ScreenRect(bottomLeft, lo, hi);
        EXPECT_NEAR(lo.x, 20 * k, 0.05f);
        EXPECT_NEAR(lo.y, 20 * k, 0.05f);
        ScreenRect(top, lo, hi);
        EXPECT_NEAR((lo.x + hi.x) / 2, s.w / 2, 0.05f) << "centred on the top edge";
        // A touch on the drawn button reaches it.
        Vector2 centre;
        ASSERT_TRUE(UISystem::ButtonCentre(scene, "TopRight", centre));
        EXPECT_EQ(UISystem::ButtonAt(scene, centre), topRight->GetComponent<Button>());
        EXPECT_NEAR(centre.x, s.w - 120 * k, 0.05f);
    }
}

TEST_F(CanvasAnchors, AResizedScreenReLaysAtOnceWithoutAFrame) {
    GameObject* topRight = Pinned("TopRight", {1, 1});
    scene.input.screenSize = {540, 960};
    Vector2 centre;
    ASSERT_TRUE(UISystem::ButtonCentre(scene, "TopRight", centre));
    EXPECT_NEAR(centre.y, 960 - 60, 0.05f);
    scene.input.screenSize = {540, 1170};  // the window pulled taller
    ASSERT_TRUE(UISystem::ButtonCentre(scene, "TopRight", centre));
    EXPECT_NEAR(centre.y, 1170 - 60, 0.05f) << "the top button follows the top edge";
    EXPECT_EQ(UISystem::ButtonAt(scene, centre), topRight->GetComponent<Button>());
    // Where it was before the resize nothing catches the touch any more.
    EXPECT_EQ(UISystem::ButtonAt(scene, {540 - 30, 960 - 60 - 100}), nullptr);
    // A child rectangle stretched by its parent canvas: the canvas's own size is the screen's.
    EXPECT_NEAR(canvas->GetComponent<RectTransform>()->Size().y, 1170 * 2, 0.05f);
}

}  // namespace
}  // namespace tf
