// The tutorial overlay and the finger cursor: where the hand is and what shows at chosen moments of
// each hint, that hints loop, that a touch or a switch-off takes them away, that one hint replaces
// another, the delayed figure-eight and the idle loop, the configuration switches, and the cursor
// following a press.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameConfig.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/tween/Scheduler.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/Cursor.h"
#include "presentation/PresentationKit.h"
#include "presentation/TutorialCursor.h"

namespace tf::presentation_test {
namespace {

// Exact in binary, so frame counts add up to whole seconds: 16 frames make one second.
constexpr float kFrame = 1.0f / 16;
constexpr int kPerSecond = 16;

// Events for the next frame, as a finger gives them.
class Finger : public InputSource {
public:
    void Poll(long, std::vector<InputEvent>& out) override {
        out.insert(out.end(), queued.begin(), queued.end());
        queued.clear();
    }
    void Down(Vector2 at = {270, 480}) { queued.push_back({InputEvent::Down, at, {}}); }
    void Up(Vector2 at = {270, 480}) { queued.push_back({InputEvent::Up, at, {}}); }
    void Move(Vector2 at) { queued.push_back({InputEvent::Move, at, {}}); }

private:
    std::vector<InputEvent> queued;
};

float TurnZ(const Transform& t) {
    float z = t.GetLocalEulerAngles().z;
    return z > 180 ? z - 360 : z;
}

// Hooks up the shared configuration asset and puts it back afterwards.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        TheKit();
        config = GameConfig::Instance();
        ASSERT_NE(config, nullptr);
        savedTutorial = config->TutorialSettings;
        savedOther = config->Other;
        config->TutorialSettings.isTutorialEnabled = true;
        scene.input.screenSize = {540, 960};
        scene.input.SetSource(&finger);
    }
    void TearDown() override {
        config->TutorialSettings = savedTutorial;
        config->Other = savedOther;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    // Runs until `seconds` have passed since the hint began (counted from `began`, in frames).
    void RunTo(float seconds) {
        const int target = static_cast<int>(seconds * kPerSecond + 0.5f);
        Run(target - framesRun);
        framesRun = target;
    }

    Scene scene;
    Finger finger;
    GameConfig* config = nullptr;
    TutorialSettings savedTutorial;
    Other savedOther;
    int framesRun = 0;
};

// An overlay canvas like the game's: backdrops, two arrows, two trails of three dots, and the
// hand (a rectangle with its tap ring), with short straight paths whose positions are easy to
// work out: constant speed along a line means distance travelled = fraction of the time.
class TutorialCursorTest : public ConfigTest {
protected:
    static constexpr float kTapX = 60, kTapY = -590;

    void SetUp() override {
        ConfigTest::SetUp();
        GameObject* root = scene.CreateGameObject("Overlay");
        root->SetActive(false);
        root->AddComponent<RectTransform>()->sizeDelta = {1080, 1920};
        root->AddComponent<Canvas>();
        t = root->AddComponent<TutorialCursor>();
        auto widget = [&](const char* name, GameObject* parent, bool on) {
            GameObject* o = scene.CreateGameObject(name, parent);
            o->AddComponent<RectTransform>();
            o->AddComponent<Image>();
            o->SetActive(on);
            return o;
        };
        clickBack = widget("ClickBackground", root, false)->GetComponent<RectTransform>();
        eightBack = widget("InfinitiveBackground", root, false)->GetComponent<RectTransform>();
        for (int i = 0; i < 2; ++i) arrows.push_back(widget("Arrow", root, false));
        trailEight = widget("TrailInfinitive", root, false);
        trailSwipe = widget("TrailUpDown", root, false);
        for (GameObject* trail : {trailEight, trailSwipe})
            for (int i = 0; i < 3; ++i) widget("Dot", trail, false);
        GameObject* handObject = widget("Hand", root, true);
        hand = handObject->GetComponent<RectTransform>();
        ring = widget("Ring", handObject, false)->GetComponent<Image>();

        t->handCursor = hand;
        t->click = ring;
        t->clickCursorBackground = clickBack;
        t->infinitiveCursorBackground = eightBack;
        t->trailInfinitive = trailEight;
        t->trailUpDown = trailSwipe;
        for (GameObject* a : arrows) t->arrows.push_back(a);
        t->clickTutorialPos = {kTapX, kTapY, 0};
        t->infinitiveMotion = {{120, -330, 0}, {0, -330, 0}};  // out to the right and back
        t->downMotion = {{0, -200, 0}, {0, -520, 0}};
        t->upMotion = {{0, -520, 0}, {0, -200, 0}};
        t->rightMotion = {{-260, -330, 0}, {260, -330, 0}};
        t->leftMotion = {{260, -330, 0}, {-260, -330, 0}};
        t->rightLeftMotion = {{100, -330, 0}, {-100, -330, 0}, {0, -330, 0}};
        t->trailSpacing = 10;
        root->SetActive(true);
    }

    bool Shown(const Component* c) const { return c->GetGameObject()->activeSelf(); }
    bool Shown(const GameObject* o) const { return o->activeSelf(); }
    bool HandShown() const { return Shown(hand); }
    Vector2 HandAt() const { return hand->anchoredPosition; }
    int DotsShown(GameObject* trail) const {
        int n = 0;
        for (GameObject* d : trail->Children()) n += d->activeSelf();
        return n;
    }
    void ExpectAtRest() {
        EXPECT_FALSE(t->isTutorialActive);
        EXPECT_FALSE(HandShown());
        EXPECT_FLOAT_EQ(HandAt().x, 0);
        EXPECT_FLOAT_EQ(HandAt().y, TutorialCursor::kRestY);
        EXPECT_FALSE(Shown(ring));
        EXPECT_FALSE(Shown(clickBack));
        EXPECT_FALSE(Shown(eightBack));
        for (GameObject* a : arrows) EXPECT_FALSE(a->activeSelf());
    }

    TutorialCursor* t = nullptr;
    RectTransform* hand = nullptr;
    Image* ring = nullptr;
    RectTransform* clickBack = nullptr;
    RectTransform* eightBack = nullptr;
    std::vector<GameObject*> arrows;
    GameObject* trailEight = nullptr;
    GameObject* trailSwipe = nullptr;
};

TEST_F(TutorialCursorTest, CreatedWithTheHandHiddenAndNothingOnScreen) {
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(t->isTutorialActive);
    ASSERT_NE(t->sequence, nullptr);
}

// The tap hint: a second's pause, the hand appears and tilts, the ring shows for half a second,
// the hand tilts back and goes — then all of it again, every 2.1 s.
TEST_F(TutorialCursorTest, TapHintShowsHandThenRingThenLoops) {
    t->ActivateTutorial();
    t->ClickTutorial();
    EXPECT_TRUE(t->isTutorialActive);
    EXPECT_EQ(t->tutorialIndex, TutorialCursor::Click);
    EXPECT_TRUE(Shown(clickBack));
    EXPECT_FALSE(Shown(trailEight));
    EXPECT_FALSE(Shown(trailSwipe));
    struct Moment {
        float at;
        bool hand, ring;
        float minTurn, maxTurn;
    };
    const Moment moments[] = {
        {0.5f, false, false, -0.01f, 0.01f},  // waiting
        {1.2f, true, false, 1.0f, 9.99f},     // tilting towards 10°
        {1.55f, true, true, 9.9f, 10.01f},    // pressed: tilted, ring on
        {1.95f, true, false, -0.01f, 0.01f},  // lifted: snapped upright, ring off
        {2.5f, false, false, -0.01f, 0.01f},  // the next round's pause
        {3.3f, true, false, 1.0f, 9.99f},     // tilting again
        {3.65f, true, true, 9.9f, 10.01f},
    };
    for (const Moment& m : moments) {
        RunTo(m.at);
        SCOPED_TRACE("at " + std::to_string(m.at) + " s");
        EXPECT_EQ(HandShown(), m.hand);
        EXPECT_EQ(Shown(ring), m.ring);
        EXPECT_GE(TurnZ(hand->GetTransform()), m.minTurn);
        EXPECT_LE(TurnZ(hand->GetTransform()), m.maxTurn);
        EXPECT_FLOAT_EQ(HandAt().x, kTapX);
        EXPECT_FLOAT_EQ(HandAt().y, kTapY);
        EXPECT_TRUE(t->isTutorialActive);
        EXPECT_TRUE(Shown(clickBack));
    }
}

// The figure-eight starts shown at (0, -330) with its backdrop and trail, travels its path in two
// seconds at constant speed and starts over.
TEST_F(TutorialCursorTest, FigureEightTravelsItsPathInTwoSecondsAndLoops) {
    t->MoveInfinitiveTutorial();
    EXPECT_EQ(t->tutorialIndex, TutorialCursor::Infinitive);
    EXPECT_TRUE(t->isTutorialActive);
    EXPECT_TRUE(HandShown());
    EXPECT_FLOAT_EQ(HandAt().y, TutorialCursor::kMotionY);
    EXPECT_TRUE(Shown(eightBack));
    EXPECT_FLOAT_EQ(eightBack->anchoredPosition.y, TutorialCursor::kMotionY);
    EXPECT_TRUE(Shown(trailEight));
    EXPECT_FALSE(Shown(trailSwipe));
    // Out 120 and back 120: a quarter of the way by 0.5 s, the far end at 1 s. A lap restarts a
    // frame late at most, hence the tolerance of one frame's travel (7.5).
    const struct {
        float at, x;
    } moments[] = {{0.5f, 60}, {1.0f, 120}, {1.5f, 60}, {2.5f, 60}, {3.0f, 120}, {4.5f, 60}};
    for (const auto& m : moments) {
        RunTo(m.at);
        SCOPED_TRACE("at " + std::to_string(m.at) + " s");
        EXPECT_NEAR(HandAt().x, m.x, 7.6f);
        EXPECT_FLOAT_EQ(HandAt().y, TutorialCursor::kMotionY);
        EXPECT_TRUE(HandShown());
        EXPECT_TRUE(t->isTutorialActive);
    }
    // The trail has laid its dots along the way.
    EXPECT_EQ(DotsShown(trailEight), 3);
}

// The trail's dots lie where the hand has been, newest first and a spacing apart; a dot whose
// rectangle is replaced while the hint plays is placed by its new one.
TEST_F(TutorialCursorTest, TrailDotsLieWhereTheHandWasAndFollowANewRectangle) {
    t->MoveInfinitiveTutorial();
    auto dotAt = [&](size_t k) { return trailEight->Children()[k]->GetComponent<RectTransform>()->anchoredPosition; };
    auto expectTrailBehindHand = [&] {
        EXPECT_LE(glm::length(dotAt(0) - HandAt()), t->trailSpacing);
        for (size_t k = 1; k < 3; ++k) {
            EXPECT_FLOAT_EQ(dotAt(k).y, TutorialCursor::kMotionY) << k;
            EXPECT_GE(glm::length(dotAt(k) - dotAt(k - 1)), t->trailSpacing) << k;
        }
    };
    RunTo(0.5f);
    ASSERT_EQ(DotsShown(trailEight), 3);
    expectTrailBehindHand();

    GameObject* first = trailEight->Children()[0];
    scene.Destroy(first->GetComponent<RectTransform>());
    RunTo(0.6f);  // the old rectangle goes at the end of this frame
    RectTransform* fresh = first->AddComponent<RectTransform>();
    fresh->anchoredPosition = {0, 0};
    RunTo(0.8f);
    ASSERT_EQ(first->GetComponent<RectTransform>(), fresh);
    expectTrailBehindHand();
}

// Every swipe: placed at its path's start, hidden for a second, tilted with the ring on while it
// slides to the end (slowly first), then hidden and started again from the start.
TEST_F(TutorialCursorTest, SwipesSlideAlongTheirPathAndStartAgain) {
    struct Swipe {
        const char* name;
        int32_t index;
        Vector2 from, to;
    };
    const Swipe swipes[] = {
        {"down", TutorialCursor::DownSwipe, {0, -200}, {0, -520}},
        {"up", TutorialCursor::UpSwipe, {0, -520}, {0, -200}},
        {"right", TutorialCursor::RightSwipe, {-260, -330}, {260, -330}},
        {"left", TutorialCursor::LeftSwipe, {260, -330}, {-260, -330}},
    };
    for (const Swipe& s : swipes) {
        SCOPED_TRACE(s.name);
        framesRun = 0;
        t->DeactivateTutorial();
        t->ActivateTutorial();
        t->StartHint(s.index);
        EXPECT_EQ(t->tutorialIndex, s.index);
        EXPECT_TRUE(Shown(trailSwipe));
        EXPECT_FALSE(Shown(trailEight));
        auto along = [&] {  // how far along the swipe the hand is, 0 … 1
            const Vector2 d = s.to - s.from, p = HandAt() - s.from;
            return (p.x * d.x + p.y * d.y) / (d.x * d.x + d.y * d.y);
        };
        RunTo(0.5f);
        EXPECT_FALSE(HandShown());
        EXPECT_FLOAT_EQ(along(), 0);
        RunTo(1.25f);
        EXPECT_TRUE(HandShown());
        EXPECT_FALSE(Shown(ring));
        EXPECT_FLOAT_EQ(along(), 0);
        // 0.5 s into the 0.7 s slide: InQuad gives (5/7)² ≈ 0.51, far behind the linear 0.71.
        RunTo(1.8f);
        EXPECT_TRUE(Shown(ring));
        EXPECT_NEAR(along(), 0.51f, 0.09f);
        RunTo(2.125f);
        EXPECT_FALSE(Shown(ring));
        EXPECT_NEAR(along(), 1, 1e-4f);
        EXPECT_GT(DotsShown(trailSwipe), 0);
        RunTo(2.5f);  // a new round: back at the start, hidden, its trail cleared
        EXPECT_FALSE(HandShown());
        EXPECT_NEAR(along(), 0, 1e-4f);
        EXPECT_EQ(DotsShown(trailSwipe), 0);
        EXPECT_EQ(t->tutorialIndex, s.index);
        RunTo(4.0f);  // the second slide, 0.4 s in (a frame less at most)
        EXPECT_TRUE(Shown(ring));
        EXPECT_GT(along(), 0.15f);
        EXPECT_LT(along(), 0.4f);
    }
}

TEST_F(TutorialCursorTest, LeftRightHintGoesRightThenLeftWithRingAndArrowsAndLoops) {
    t->MoveRightLeftTutorial();
    EXPECT_EQ(t->tutorialIndex, TutorialCursor::RightLeft);
    EXPECT_TRUE(HandShown());
    EXPECT_TRUE(Shown(ring));
    EXPECT_NEAR(TurnZ(hand->GetTransform()), 10, 1e-3f);
    for (GameObject* a : arrows) EXPECT_TRUE(a->activeSelf());
    EXPECT_FALSE(Shown(trailEight));
    EXPECT_FALSE(Shown(trailSwipe));
    RunTo(0.5f);
    EXPECT_GT(HandAt().x, 50);
    RunTo(1.5f);
    EXPECT_LT(HandAt().x, -50);
    EXPECT_FLOAT_EQ(HandAt().y, TutorialCursor::kMotionY);
    RunTo(2.5f);  // the second lap is on its way right again
    EXPECT_GT(HandAt().x, 50);
    EXPECT_TRUE(Shown(ring));
    EXPECT_TRUE(t->isTutorialActive);
}

// A finger on the screen takes any hint away on the next frame, and the hand rests hidden.
TEST_F(TutorialCursorTest, AHeldTouchRemovesTheHintOnTheNextFrame) {
    for (int32_t kind = TutorialCursor::Click; kind <= TutorialCursor::RightLeft; ++kind) {
        SCOPED_TRACE("hint " + std::to_string(kind));
        t->StartHint(kind);
        Run(30);  // well into the hint
        ASSERT_TRUE(t->isTutorialActive);
        finger.Down();
        Run(1);
        ExpectAtRest();
        EXPECT_EQ(DotsShown(trailEight), 0);
        EXPECT_EQ(DotsShown(trailSwipe), 0);
        EXPECT_FLOAT_EQ(t->inputTimeCounter, kFrame);  // counting again from this frame
        Run(40);  // stays gone: no loop brings it back
        EXPECT_FALSE(HandShown());
        EXPECT_FALSE(t->isTutorialActive);
        finger.Up();
        Run(1);
    }
}

TEST_F(TutorialCursorTest, FigureEightStartedUnderAHeldFingerGoesOnTheNextFrame) {
    finger.Down();
    Run(1);
    t->MoveInfinitiveTutorial();
    EXPECT_TRUE(HandShown());
    Run(1);
    ExpectAtRest();
}

// Starting a hint while another is on screen takes the other away first: the figure-eight's path
// no longer moves the hand, its backdrop and trail are gone, and only the tap hint plays.
TEST_F(TutorialCursorTest, ANewHintReplacesTheOneOnScreen) {
    t->MoveRightLeftTutorial();
    Run(8);
    t->MoveInfinitiveTutorial();
    Run(8);
    t->ClickTutorial();
    EXPECT_FALSE(Shown(eightBack));
    EXPECT_FALSE(Shown(trailEight));
    EXPECT_FALSE(Shown(ring));
    for (GameObject* a : arrows) EXPECT_FALSE(a->activeSelf());
    for (int i = 0; i < 3 * kPerSecond; ++i) {
        Run(1);
        ASSERT_FLOAT_EQ(HandAt().x, kTapX) << "frame " << i;
        ASSERT_FLOAT_EQ(HandAt().y, kTapY) << "frame " << i;
    }
    EXPECT_EQ(t->tutorialIndex, TutorialCursor::Click);
}

TEST_F(TutorialCursorTest, DeactivateStopsEveryLoopAndLeavesTheHandAtRest) {
    for (int32_t kind = TutorialCursor::Click; kind <= TutorialCursor::RightLeft; ++kind) {
        SCOPED_TRACE("hint " + std::to_string(kind));
        t->ActivateTutorial();
        t->StartHint(kind);
        Run(20);
        t->DeactivateTutorial();
        EXPECT_TRUE(t->deactivateTutorial);
        EXPECT_FALSE(Shown(trailEight));
        EXPECT_FALSE(Shown(trailSwipe));
        ExpectAtRest();
        Run(5 * kPerSecond);
        ExpectAtRest();
    }
}

TEST_F(TutorialCursorTest, SwitchedOffInTheConfigurationNoHintShowsAndTheIdleCounterStands) {
    config->TutorialSettings.isTutorialEnabled = false;
    t->ActivateTutorial();
    for (int32_t kind = TutorialCursor::Click; kind <= TutorialCursor::RightLeft; ++kind) {
        t->StartHint(kind);
        EXPECT_FALSE(t->isTutorialActive) << kind;
        EXPECT_EQ(t->tutorialIndex, 0) << kind;
    }
    t->DelayBeforeInfinitiveMoveTutorial(0.5f);
    Run(3 * kPerSecond);
    EXPECT_FALSE(HandShown());
    EXPECT_FALSE(Shown(clickBack));
    EXPECT_FALSE(Shown(eightBack));
    EXPECT_FALSE(Shown(trailEight));
    EXPECT_FALSE(Shown(trailSwipe));
    EXPECT_FLOAT_EQ(t->inputTimeCounter, 0);
}

// The wait before the figure-eight: game time, owned by whoever asked, and void once the overlay
// has been switched off for the level.
TEST_F(TutorialCursorTest, DelayedFigureEightWaitsGameTimeAndDiesWithItsOwnerOrASwitchOff) {
    GameObject* level = scene.CreateGameObject("Level");
    Component* controller = level->AddComponent<QuietLevelManager>();
    t->ActivateTutorial();
    t->DelayBeforeInfinitiveMoveTutorial(1.5f, controller);
    Run(23);  // 1.4375 s
    EXPECT_FALSE(t->isTutorialActive);
    Run(2);
    EXPECT_TRUE(t->isTutorialActive);
    EXPECT_EQ(t->tutorialIndex, TutorialCursor::Infinitive);

    // Paused game time holds the wait.
    t->DeactivateTutorial();
    t->ActivateTutorial();
    t->DelayBeforeInfinitiveMoveTutorial(1.5f, controller);
    scene.time.timeScale = 0;
    Run(3 * kPerSecond);
    EXPECT_FALSE(t->isTutorialActive);
    scene.time.timeScale = 1;
    Run(2 * kPerSecond);
    EXPECT_TRUE(t->isTutorialActive);

    // The level is replaced during the wait: its hint goes with it.
    t->DeactivateTutorial();
    t->ActivateTutorial();
    t->DelayBeforeInfinitiveMoveTutorial(1.5f, controller);
    scene.DestroyImmediate(level);
    Run(2 * kPerSecond);
    EXPECT_FALSE(t->isTutorialActive);

    // The level is decided during the wait: nothing over its result screen.
    t->ActivateTutorial();
    t->DelayBeforeInfinitiveMoveTutorial(1.5f);
    Run(8);
    t->DeactivateTutorial();
    Run(2 * kPerSecond);
    EXPECT_FALSE(t->isTutorialActive);
    EXPECT_FALSE(HandShown());
}

TEST_F(TutorialCursorTest, IdleCounterRunsInGameTimeOnlyWhileNoHintIsShown) {
    t->ActivateTutorial();
    Run(kPerSecond);
    EXPECT_FLOAT_EQ(t->inputTimeCounter, 1.0f);
    t->MoveInfinitiveTutorial();
    EXPECT_FLOAT_EQ(t->inputTimeCounter, 0);
    Run(kPerSecond);
    EXPECT_FLOAT_EQ(t->inputTimeCounter, 0);
    t->RemoveTutorial();
    scene.time.timeScale = 0;
    Run(kPerSecond);
    EXPECT_FLOAT_EQ(t->inputTimeCounter, 0);
}

// The idle loop looks every repeatTime / 3 s of real time and shows the last hint again once none
// has been on screen for repeatTime; a finger on the screen only resets the count.
TEST_F(TutorialCursorTest, IdleLoopShowsTheLastHintAgainAfterRepeatTime) {
    config->TutorialSettings.repeatTime = 3;
    t->ActivateTutorial();
    t->MoveInfinitiveTutorial();
    finger.Down();
    Run(1);
    finger.Up();
    ASSERT_FALSE(t->isTutorialActive);
    t->RepeatTutorial();
    Run(2 * kPerSecond);  // looks at 1 s and 2 s: too early
    EXPECT_FALSE(t->isTutorialActive);
    Run(kPerSecond + 1);  // looks at 3 s: the counter has 3 s
    EXPECT_TRUE(t->isTutorialActive);
    EXPECT_EQ(t->tutorialIndex, TutorialCursor::Infinitive);

    // Due again while the finger is down: the count starts over and nothing shows.
    finger.Down();
    Run(1);
    ASSERT_FALSE(t->isTutorialActive);
    Run(5 * kPerSecond);  // the count passed 3 s during this and was started over
    EXPECT_FALSE(t->isTutorialActive);
    EXPECT_LT(t->inputTimeCounter, 3.0f);

    // Switched off, the loop ends: released and idle for long, still nothing.
    finger.Up();
    t->DeactivateTutorial();
    Run(10 * kPerSecond);
    EXPECT_FALSE(t->isTutorialActive);
    EXPECT_EQ(scene.Delays().PendingCount(), 0u);
}

// --- the finger cursor ---------------------------------------------------------------------------

class CursorTest : public ConfigTest {
protected:
    Cursor* Build(bool enabled, float coef = 1) {
        config->Other.enableTheCursor = enabled;
        config->Other.cursorAnimCoef = coef;
        GameObject* root = scene.CreateGameObject("Overlay");
        root->SetActive(false);
        RectTransform* canvas = root->AddComponent<RectTransform>();
        canvas->sizeDelta = {1080, 1920};
        canvas->anchor = canvas->pivot = {0, 0};
        root->AddComponent<Canvas>();
        Cursor* c = root->AddComponent<Cursor>();
        GameObject* h = scene.CreateGameObject("Hand", root);
        handRect = h->AddComponent<RectTransform>();
        handRect->anchor = {0, 0};
        GameObject* r = scene.CreateGameObject("Ring", h);
        r->transform.SetLocalScale({0, 0, 1});
        c->cursor = h;
        c->click = r;
        c->fixPosOnFinger = {10, -20, 0};
        hand = h;
        ring = r;
        root->SetActive(true);
        return c;
    }
    GameObject* hand = nullptr;
    GameObject* ring = nullptr;
    RectTransform* handRect = nullptr;
};

TEST_F(CursorTest, FollowsTheFingerAndDipsWithAGrowingRingOnAPress) {
    Cursor* c = Build(true);
    EXPECT_TRUE(c->cursorInUse);
    EXPECT_TRUE(hand->activeSelf());
    EXPECT_TRUE(ring->activeSelf());

    // Screen (135, 240) of 540×960 is canvas (270, 480); plus the offset.
    finger.Down({135, 240});
    Run(1);
    EXPECT_FLOAT_EQ(handRect->anchoredPosition.x, 280);
    EXPECT_FLOAT_EQ(handRect->anchoredPosition.y, 460);
    Run(4);  // 0.25 s: both 0.2 s moves are done
    EXPECT_NEAR(ring->transform.GetLocalScale().x, 1.5f, 1e-4f);
    EXPECT_NEAR(ring->transform.GetLocalScale().y, 1.5f, 1e-4f);
    EXPECT_NEAR(TurnZ(hand->transform), 20, 1e-3f);

    finger.Move({270, 480});
    Run(1);
    EXPECT_FLOAT_EQ(handRect->anchoredPosition.x, 550);
    EXPECT_FLOAT_EQ(handRect->anchoredPosition.y, 940);

    finger.Up({270, 480});
    Run(4);  // 0.25 s: the hand is upright, the ring still shrinking (0.5 s)
    EXPECT_NEAR(TurnZ(hand->transform), 0, 1e-3f);
    EXPECT_GT(ring->transform.GetLocalScale().x, 0.05f);
    EXPECT_LT(ring->transform.GetLocalScale().x, 1.0f);
    Run(5);
    EXPECT_NEAR(ring->transform.GetLocalScale().x, 0, 1e-4f);
}

TEST_F(CursorTest, AnimationCoefficientStretchesThePress) {
    Build(true, 2);
    finger.Down();
    Run(5);  // 0.3125 s of a 0.4 s press
    EXPECT_LT(ring->transform.GetLocalScale().x, 1.49f);
    EXPECT_GT(ring->transform.GetLocalScale().x, 1.0f);
    Run(2);
    EXPECT_NEAR(ring->transform.GetLocalScale().x, 1.5f, 1e-4f);
}

TEST_F(CursorTest, SwitchedOffItIsHiddenAndStaysPut) {
    Cursor* c = Build(false);
    EXPECT_FALSE(c->cursorInUse);
    EXPECT_FALSE(hand->activeSelf());
    EXPECT_FALSE(ring->activeSelf());
    const Vector2 before = handRect->anchoredPosition;
    finger.Down({100, 100});
    Run(5);
    EXPECT_EQ(handRect->anchoredPosition, before);
    EXPECT_FLOAT_EQ(ring->transform.GetLocalScale().x, 0);
}

}  // namespace
}  // namespace tf::presentation_test
