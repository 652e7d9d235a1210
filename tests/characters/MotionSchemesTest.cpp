// The touch motion schemes: each body and transform variant against finger paths worked out by
// hand on a 540×960 screen (54 pixels across or 96 up is 100 screen units), the press point rule,
// the limits, the vertical factor, an unknown force type; the test rig; the on-screen joystick.
#include <cmath>

#include "CharacterKit.h"
#include "characters/FingerDirection.h"
#include "characters/PlayerControlTypes.h"
#include "characters/TestMotion.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tf::characters_test {
namespace {

using Force = PlayerControlTypes::ForceApplyType;
using Motion = PlayerControlTypes::MotionType;

constexpr Vector2 kPress{270, 480};
// Up and right: drag (100, 100) units from the press point; the last frame's movement is (50, 50).
constexpr Vector2 kHalfway{297, 528};
constexpr Vector2 kUpRight{324, 576};
// Down and left: drag (−100, −100); the last frame's movement (−50, −50).
constexpr Vector2 kHalfwayBack{243, 432};
constexpr Vector2 kDownLeft{216, 384};
// A frame longer than the physics step, so that the two clocks can be told apart.
constexpr float kFrame = 0.025f;

enum class Scheme { SwipeVertical, SwipeHorizontal, SwipeFree, MoveHorizontal, MoveVertical, Joystick };

struct Params {
    Force force = Force::DependsOnSwipe;
    Motion motion = Motion::Infinitely;
    float limitX = 10, limitY = 10, limitZ = 10;
    float gravity = 0.5f;  // the factor for bodies, the drift for transforms (set per table)
};

class MotionSchemesTest : public CharacterTest {
protected:
    void SetUp() override {
        GameObject* o = scene->CreateGameObject("Rig");
        rig = o->AddComponent<TestMotion>();
        GameObject* b = scene->CreateGameObject("Ball");
        b->SetActiveFlag(false);
        rb = b->AddComponent<Rigidbody>();
        rb->freezeRotation = true;
        b->AddComponent<SphereCollider>()->radius = 0.25f;
        b->transform.SetLocalPosition({0, 5, 0});
        b->SetActive(true);
        mover = scene->CreateGameObject("Mover");
        mover->transform.SetLocalPosition({1, 2, 3});
    }

    // The finger goes down at the press point, then moves in two frames to `to` through `via`.
    void Drag(Vector2 via, Vector2 to) {
        Down(kPress);
        Frames(1, kFrame);
        Move(via);
        Frames(1, kFrame);
        Move(to);
        Frames(1, kFrame);
    }

    // Calls the body variant right after the frame, on a known velocity.
    Vector3 RunBody(Scheme s, const Params& p, Vector2& pressPos) {
        rb->SetVelocity({1, -4, 7});
        const float f = 2, g = p.gravity;
        switch (s) {
            case Scheme::SwipeVertical: rig->SwipeVertical(rb, f, p.limitY, p.limitZ, g, 1); break;
            case Scheme::SwipeHorizontal: rig->SwipeHorizontal(rb, f, p.limitX, p.limitY, g, 1); break;
            case Scheme::SwipeFree: rig->SwipeFree(rb, f, p.limitX, p.limitY, p.limitZ, g, 1); break;
            case Scheme::MoveHorizontal:
                rig->MoveHorizontal(rb, f, pressPos, p.force, p.motion, p.limitX, p.limitY, g, 1);
                break;
            case Scheme::MoveVertical:
                rig->MoveVertical(rb, f, pressPos, p.force, p.motion, p.limitY, p.limitZ, g, 1);
                break;
            case Scheme::Joystick:
                rig->Joystick(rb, 3, f, pressPos, p.force, p.motion, p.limitX, p.limitY, p.limitZ, g, 1);
                break;
        }
        return rb->GetVelocity();
    }

    // Calls the transform variant right after the frame; returns the displacement.
    Vector3 RunTransform(Scheme s, const Params& p, Vector2& pressPos) {
        const Vector3 before = mover->transform.GetPosition();
        const float f = 2, g = p.gravity;
        switch (s) {
            case Scheme::SwipeVertical: rig->SwipeVertical(mover, f, p.limitY, p.limitZ, g, 1); break;
            case Scheme::SwipeHorizontal: rig->SwipeHorizontal(mover, f, p.limitX, p.limitY, g, 1); break;
            case Scheme::SwipeFree: rig->SwipeFree(mover, f, p.limitX, p.limitY, p.limitZ, g, 1); break;
            case Scheme::MoveHorizontal:
                rig->MoveHorizontal(mover, f, pressPos, p.force, p.motion, p.limitX, p.limitY, g, 1);
                break;
            case Scheme::MoveVertical:
                rig->MoveVertical(mover, f, pressPos, p.force, p.motion, p.limitY, p.limitZ, g, 1);
                break;
            case Scheme::Joystick:
                rig->Joystick(mover, 3, f, pressPos, p.force, p.motion, p.limitX, p.limitY, p.limitZ, g, 1);
                break;
        }
        return mover->transform.GetPosition() - before;
    }

    TestMotion* rig = nullptr;
    Rigidbody* rb = nullptr;
    GameObject* mover = nullptr;
};

struct Case {
    const char* name;
    Scheme scheme;
    bool back;  // the down-left path instead of the up-right one
    Params params;
    Vector3 expected;
    bool pressFollows;  // the press point is at the finger afterwards
};

Params With(Force force, Motion motion = Motion::Infinitely) {
    Params p;
    p.force = force;
    p.motion = motion;
    return p;
}
Params Limits(float x, float y, float z, float gravity) {
    Params p;
    p.limitX = x;
    p.limitY = y;
    p.limitZ = z;
    p.gravity = gravity;
    return p;
}

// Body at velocity (1, −4, 7), motion force 2 (joystick: vertical 3, horizontal 2), step 0.02 s,
// vertical factor 0.5 unless the case sets it: the vertical velocity becomes −2.
TEST_F(MotionSchemesTest, BodyVariantsWriteTheVelocityOfEachFingerPath) {
    const Force bogus = static_cast<Force>(7);
    const Case cases[] = {
        {"swipe vertical: z from the frame's movement, x kept", Scheme::SwipeVertical, false, {}, {1, -2, 2}, false},
        {"swipe horizontal: x from the movement, z kept", Scheme::SwipeHorizontal, false, {}, {2, -2, 7}, false},
        {"swipe free: both", Scheme::SwipeFree, false, {}, {2, -2, 2}, false},
        {"swipe free back: both negative", Scheme::SwipeFree, true, {}, {-2, -2, -2}, false},
        {"swipe free: limits cut each axis, 0 freezes", Scheme::SwipeFree, true, Limits(1, 0.5f, 0, 0.5f),
         {-1, -0.5f, 0}, false},
        {"vertical factor 1 passes the fall through", Scheme::SwipeFree, false, Limits(10, 10, 10, 1), {2, -4, 2}, false},
        {"vertical factor 0 cancels it", Scheme::SwipeFree, false, Limits(10, 10, 10, 0), {2, 0, 2}, false},
        {"drag horizontal, farther is faster", Scheme::MoveHorizontal, false, With(Force::DependsOnSwipe), {4, -2, 7},
         false},
        {"drag horizontal, permanent length, press point follows", Scheme::MoveHorizontal, false,
         With(Force::PermanentLength, Motion::DependsOnFingerMotion), {0.04f, -2, 7}, true},
        {"drag horizontal, unknown force type: no drag, drift stays", Scheme::MoveHorizontal, false, With(bogus),
         {0, -2, 7}, false},
        {"drag vertical, farther is faster", Scheme::MoveVertical, false, With(Force::DependsOnSwipe), {1, -2, 4}, false},
        {"drag vertical back, permanent length", Scheme::MoveVertical, true, With(Force::PermanentLength), {1, -2, -0.04f},
         false},
        {"joystick body: a push along its facing, nothing else", Scheme::Joystick, true, With(Force::DependsOnSwipe),
         {1, -4, 7.04f}, false},
        {"joystick body, press point follows", Scheme::Joystick, false,
         With(Force::PermanentLength, Motion::DependsOnFingerMotion), {1, -4, 7.04f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.back) Drag(kHalfwayBack, kDownLeft);
        else Drag(kHalfway, kUpRight);
        Vector2 pressPos = kPress;
        ExpectNear(RunBody(c.scheme, c.params, pressPos), c.expected, 1e-4f, c.name);
        EXPECT_EQ(pressPos, c.pressFollows ? (c.back ? kDownLeft : kUpRight) : kPress);
        Up(kPress);
        Frames(1, kFrame);
    }
}

Params Drift(Params p) {
    p.gravity = -4;
    return p;
}

// Transform at frame time 0.025 s, drift −4 per second (a step of −0.1), motion force 2
// (joystick: vertical 3, horizontal 2).
TEST_F(MotionSchemesTest, TransformVariantsMoveTheObjectForEachFingerPath) {
    const Force bogus = static_cast<Force>(-1);
    const Case cases[] = {
        {"swipe vertical", Scheme::SwipeVertical, false, Drift({}), {0, -0.1f, 2.5f}, false},
        {"swipe horizontal", Scheme::SwipeHorizontal, false, Drift({}), {2.5f, -0.1f, 0}, false},
        {"swipe free back", Scheme::SwipeFree, true, Drift({}), {-2.5f, -0.1f, -2.5f}, false},
        {"swipe free, limits, 0 freezes", Scheme::SwipeFree, false, Limits(1, 0.05f, 0, -4), {1, -0.05f, 0}, false},
        {"drag horizontal", Scheme::MoveHorizontal, false, Drift(With(Force::DependsOnSwipe)), {5, -0.1f, 0}, false},
        {"drag horizontal back, permanent length, press point follows", Scheme::MoveHorizontal, true,
         Drift(With(Force::PermanentLength, Motion::DependsOnFingerMotion)), {-0.05f, -0.1f, 0}, true},
        // The one member whose drag term runs on the physics step, its drift on the frame time.
        {"drag vertical", Scheme::MoveVertical, false, Drift(With(Force::DependsOnSwipe)), {0, -0.1f, 4}, false},
        {"drag vertical, unknown force type: only the drift", Scheme::MoveVertical, false, Drift(With(bogus)),
         {0, -0.1f, 0}, false},
        {"joystick, farther is faster", Scheme::Joystick, false, Drift(With(Force::DependsOnSwipe)), {5, -0.1f, 7.5f},
         false},
        {"joystick, permanent length normalises the pair", Scheme::Joystick, false, Drift(With(Force::PermanentLength)),
         {0.0353553f, -0.1f, 0.0530330f}, false},
        {"joystick, limits", Scheme::Joystick, true, Limits(1, 0.05f, 0, -4), {-1, -0.05f, 0}, false},
        {"joystick, unknown force type: only the drift", Scheme::Joystick, false, Drift(With(bogus)), {0, -0.1f, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.back) Drag(kHalfwayBack, kDownLeft);
        else Drag(kHalfway, kUpRight);
        Vector2 pressPos = kPress;
        ExpectNear(RunTransform(c.scheme, c.params, pressPos), c.expected, 1e-4f, c.name);
        EXPECT_EQ(pressPos, c.pressFollows ? (c.back ? kDownLeft : kUpRight) : kPress);
        Up(kPress);
        Frames(1, kFrame);
    }
}

TEST_F(MotionSchemesTest, PermanentLengthOnThePressPointGivesNoMotion) {
    Down(kPress);
    Frames(1, kFrame);
    Frames(1, kFrame);
    for (Scheme s : {Scheme::MoveHorizontal, Scheme::MoveVertical, Scheme::Joystick}) {
        Vector2 pressPos = kPress;
        const Vector3 moved = RunTransform(s, Limits(10, 10, 10, 0), pressPos);
        ExpectNear(moved, {0, 0, 0}, 1e-7f, "finger on its press point");
    }
    // Just past the threshold of direction the step is the whole force at once.
    Move({kPress.x + 0.01f, kPress.y});
    Frames(1, kFrame);
    Vector2 pressPos = kPress;
    ExpectNear(RunTransform(Scheme::MoveHorizontal, With(Force::PermanentLength), pressPos), {2 * kFrame, 0.5f * kFrame, 0},
               1e-6f);
}

// A finger that stops: with the press point following, the object stops at the next call; with
// the press point kept, it goes on.
TEST_F(MotionSchemesTest, AStoppedFingerStopsOnlyTheFingerMotionType) {
    for (Motion motion : {Motion::DependsOnFingerMotion, Motion::Infinitely}) {
        Drag(kHalfway, kUpRight);
        Vector2 pressPos = kPress;
        const Params p = With(Force::DependsOnSwipe, motion);
        EXPECT_NEAR(RunBody(Scheme::MoveHorizontal, p, pressPos).x, 4, 1e-4f);
        Frames(1, kFrame);  // held, not moved
        EXPECT_NEAR(RunBody(Scheme::MoveHorizontal, p, pressPos).x, motion == Motion::Infinitely ? 4 : 0, 1e-4f);
        Up(kUpRight);
        Frames(1, kFrame);
    }
}

TEST_F(MotionSchemesTest, TheRigRemembersThePressAndMovesNothing) {
    const Vector3 ball = rb->GetTransform().GetPosition();
    const Vector3 moverAt = mover->transform.GetPosition();
    rig->rb = Ref<Rigidbody>(rb);
    rig->objectToMove = Ref<GameObject>(mover);
    rig->forceTr = 5;
    rig->forceRb = 5;
    Drag(kHalfway, kUpRight);
    EXPECT_EQ(rig->pressPoint, kPress);
    EXPECT_EQ(mover->transform.GetPosition(), moverAt);
    Up(kUpRight);
    Frames(1, kFrame);
    Down({10, 20});
    Frames(1, kFrame);
    EXPECT_EQ(rig->pressPoint, Vector2(10, 20));
    // The ball only falls: nothing pushed it sideways.
    const Vector3 now = rb->GetTransform().GetPosition();
    EXPECT_NEAR(now.x, ball.x, 1e-5f);
    EXPECT_NEAR(now.z, ball.z, 1e-5f);
}

// ---- the on-screen joystick -------------------------------------------------------------------

class FingerDirectionTest : public CharacterTest {
protected:
    void SetUp() override {
        GameObject* root = scene->CreateGameObject("Joystick");
        RectTransform* canvas = root->AddComponent<RectTransform>();
        canvas->anchor = {0, 0};
        canvas->pivot = {0, 0};
        canvas->sizeDelta = {1080, 1920};
        GameObject* ringObject = scene->CreateGameObject("Ring");
        ringObject->SetParent(root, false);
        ringObject->AddComponent<RectTransform>()->sizeDelta = {300, 300};
        ring = ringObject->AddComponent<Image>();
        GameObject* knobObject = scene->CreateGameObject("Knob");
        knobObject->SetParent(ringObject, false);
        knobObject->AddComponent<RectTransform>()->sizeDelta = {120, 120};
        knob = knobObject->AddComponent<Image>();
        root->SetActiveFlag(false);
        finger = root->AddComponent<FingerDirection>();
        finger->externalCircle = Ref<Image>(ring);
        finger->internalCircle = Ref<Image>(knob);
        finger->maxLengthFromCenter = 80;
        root->SetActive(true);
    }
    Vector2 RingAt() const { return ring->GetComponent<RectTransform>()->anchoredPosition; }
    Vector2 KnobAt() const { return knob->GetComponent<RectTransform>()->anchoredPosition; }

    FingerDirection* finger = nullptr;
    Image* ring = nullptr;
    Image* knob = nullptr;
};

// The screen is 540×960 pixels on a 1080×1920 canvas: a pixel is two canvas units.
TEST_F(FingerDirectionTest, TheRingAppearsUnderTheFingerAndTheKnobFollowsWithinItsRim) {
    EXPECT_FALSE(ring->GetGameObject()->activeSelf());
    Down({100, 200});
    Frames(1);
    ASSERT_TRUE(ring->GetGameObject()->activeSelf());
    // Centred anchor: the canvas point (200, 400) from the canvas centre (540, 960).
    EXPECT_EQ(RingAt(), Vector2(-340, -560));
    EXPECT_EQ(finger->RingScreenPosition(), Vector2(100, 200));
    EXPECT_EQ(KnobAt(), Vector2(0, 0));

    Move({130, 240});  // 50 pixels out: inside the rim
    Frames(1);
    EXPECT_EQ(finger->KnobOffset(), Vector2(30, 40));
    EXPECT_EQ(KnobAt(), Vector2(60, 80));

    Move({160, 280});  // 100 pixels out: held on the rim at 80, the same way
    Frames(1);
    EXPECT_NEAR(finger->KnobOffset().x, 48, 1e-4f);
    EXPECT_NEAR(finger->KnobOffset().y, 64, 1e-4f);
    EXPECT_EQ(RingAt(), Vector2(-340, -560)) << "the ring stays where the finger went down";

    Up({160, 280});
    Frames(1);
    EXPECT_FALSE(ring->GetGameObject()->activeSelf());
    EXPECT_EQ(KnobAt(), Vector2(0, 0));
}

TEST_F(FingerDirectionTest, SwitchedOffItNeverShowsAndHidesAtOnce) {
    Down({100, 200});
    Frames(1);
    ASSERT_TRUE(finger->IsShown());
    finger->SetUse(false);
    EXPECT_FALSE(finger->IsShown());
    Move({130, 240});
    Frames(1);
    Up({130, 240});
    Frames(1);
    Down({300, 300});
    Frames(1);
    EXPECT_FALSE(finger->IsShown());
    EXPECT_EQ(KnobAt(), Vector2(0, 0));
}

}  // namespace
}  // namespace tf::characters_test
