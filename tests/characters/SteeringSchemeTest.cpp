// The runner under the steering scheme the player chose: the joystick runs where the knob points
// and stops when it is back in the middle, the swipe moves with the finger's movement and stops
// when the finger rests, the on-screen joystick is up only while the joystick steers, and an
// unknown stored value leaves the game's own steering.
#include <cmath>

#include "CharacterKit.h"
#include "characters/FingerDirection.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace tf::characters_test {
namespace {

constexpr Vector2 kPress{270, 480};

Vector3 Horizontal(const Vector3& v) { return {v.x, 0, v.z}; }

class SteeringSchemeTest : public CharacterTest {
protected:
    ~SteeringSchemeTest() override { Prefs::DeleteKey(PlayerControl::CONTROL_SCHEME_KEY); }

    void SetUpRunner(PlayerControl::SteeringScheme scheme) {
        Prefs::SetInt(PlayerControl::CONTROL_SCHEME_KEY, static_cast<int32_t>(scheme));
        kit.config->InputSystem.speedMotion = 150;
        MakeFloor();
        MakeCamera();
        GameObject* joystick = scene->CreateGameObject("Joystick");
        joystick->AddComponent<RectTransform>();
        GameObject* ring = scene->CreateGameObject("Ring");
        ring->SetParent(joystick, false);
        ring->AddComponent<RectTransform>();
        finger = joystick->AddComponent<FingerDirection>();
        finger->externalCircle = Ref<Image>(ring->AddComponent<Image>());
        finger->maxLengthFromCenter = 60;
        finger->useFingerDirection = false;
        MakeRunner();
        player->ResetPlayer();
        Steps(5);
    }
    // The push of one physics step with the finger held away.
    float Speed() const { return player->speedMotion * kStep; }

    FingerDirection* finger = nullptr;
};

TEST_F(SteeringSchemeTest, TheJoystickRunsWhereTheKnobPointsAndStopsInTheMiddle) {
    SetUpRunner(PlayerControl::SteeringScheme::Joystick);
    ASSERT_EQ(player->steeringScheme, PlayerControl::SteeringScheme::Joystick);
    EXPECT_TRUE(finger->useFingerDirection);
    Down(kPress);
    Steps(1);
    EXPECT_TRUE(finger->IsShown());
    ExpectNear(Horizontal(body->GetVelocity()), {0, 0, 0}, 1e-4f, "pressed, not moved");

    // Knob pulled down the screen: at once facing world −z, at the full push.
    Move({kPress.x, kPress.y - 100});
    Steps(1);
    ExpectNear(body->GetTransform().Forward(), {0, 0, -1}, 1e-3f, "facing the knob");
    ExpectNear(Horizontal(body->GetVelocity()), {0, 0, -Speed()}, 0.05f, "running down");
    EXPECT_TRUE(player->isPlayerRun);

    // Knob to the right, a little off the axis does not matter to the speed.
    Move({kPress.x + 300, kPress.y});
    Steps(1);
    ExpectNear(body->GetTransform().Forward(), {1, 0, 0}, 1e-3f, "facing right");
    ExpectNear(Horizontal(body->GetVelocity()), {Speed(), 0, 0}, 0.05f, "as fast as near the middle");

    // Back in the middle: the runner stands, where the game's own steering would keep going.
    Move(kPress);
    Steps(1);
    ExpectNear(Horizontal(body->GetVelocity()), {0, 0, 0}, 0.05f, "stick let go");
    EXPECT_FALSE(player->isPlayerRun);

    Up(kPress);
    Steps(1);
    EXPECT_FALSE(finger->IsShown());
}

TEST_F(SteeringSchemeTest, TheSwipeMovesWithTheFingerAndStopsWhenItRests) {
    SetUpRunner(PlayerControl::SteeringScheme::Swipe);
    Down(kPress);
    Steps(1);
    ExpectNear(Horizontal(body->GetVelocity()), {0, 0, 0}, 1e-4f, "the landing of the finger is no swipe");
    // 5.4 pixels of 540 is 10 screen units: 10 × sensitivity × speedMotion × step.
    Move({kPress.x + 5.4f, kPress.y});
    Steps(1);
    const float expected = 10 * PlayerControl::SwipeSensitivity * player->speedMotion * kStep;
    // Read after the step has run: the floor's friction has taken a little off.
    ExpectNear(Horizontal(body->GetVelocity()), {expected, 0, 0}, 0.1f, "moving with the finger");
    ExpectNear(body->GetTransform().Forward(), {1, 0, 0}, 1e-3f, "facing its way");
    // A fast swipe is held to the game's own top speed.
    Move({kPress.x + 200, kPress.y + 200});
    Steps(1);
    ExpectNear(Horizontal(body->GetVelocity()), {Speed(), 0, Speed()}, 0.05f, "at most the push on each axis");
    // The finger rests: so does the runner.
    Steps(1);
    ExpectNear(Horizontal(body->GetVelocity()), {0, 0, 0}, 0.02f, "finger at rest");
    EXPECT_FALSE(player->isPlayerRun);
    EXPECT_FALSE(finger->useFingerDirection) << "no joystick on screen for the swipe";
}

// The stored value is read at level start; anything unknown is the game's own steering, which
// keeps pushing with the finger back on its press point.
TEST_F(SteeringSchemeTest, TheOwnSteeringStaysForTheDefaultAndUnknownValues) {
    for (int32_t stored : {0, 7, -2}) {
        SCOPED_TRACE(stored);
        FreshScene();
        SetUpRunner(PlayerControl::SteeringScheme::Own);
        Prefs::SetInt(PlayerControl::CONTROL_SCHEME_KEY, stored);
        player->ResetPlayer();
        EXPECT_EQ(player->steeringScheme, PlayerControl::SteeringScheme::Own);
        EXPECT_FALSE(finger->useFingerDirection);
        Down(kPress);
        Steps(1);
        Move({kPress.x, kPress.y - 100});
        Steps(3);
        Move(kPress);
        Steps(1);
        EXPECT_GT(std::sqrt(SqrLength(Horizontal(body->GetVelocity()))), Speed() * 0.9f) << "still pushed";
        Up(kPress);
        Steps(1);
    }
}

TEST_F(SteeringSchemeTest, TheJoystickGoesWithTheControls) {
    SetUpRunner(PlayerControl::SteeringScheme::Joystick);
    Down(kPress);
    Steps(1);
    ASSERT_TRUE(finger->IsShown());
    player->DeactivatePlayerControl(false);
    Steps(1);
    EXPECT_FALSE(finger->IsShown()) << "time is up: the ring goes at once";
    EXPECT_FALSE(finger->useFingerDirection);
    player->ResetPlayer();
    EXPECT_TRUE(finger->useFingerDirection) << "back for the next level";
}

}  // namespace
}  // namespace tf::characters_test
