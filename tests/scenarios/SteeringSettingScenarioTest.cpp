// The steering chosen on the settings screen, in a whole game: OPTIONS on the menu, the steering
// switch to the joystick, CLOSE, a tap to start; the runner then runs where the finger pulls the knob, the
// ring is on screen, and a knob back in the middle stops it. The choice is kept in the store.
#include <cmath>

#include "characters/FingerDirection.h"
#include "characters/PlayerControl.h"
#include "core/FirstStartManager.h"
#include "core/Singleton.h"
#include "platform/ui/Widgets.h"
#include "platform/physics/Physics.h"
#include "scenarios/GameRun.h"

namespace tf::testing {
namespace {

// 2026-12-24T10:00:00 UTC.
constexpr int64_t kDay = 1798106400;

struct Finger : InputSource {
    std::vector<InputEvent> next;
    void Poll(long, std::vector<InputEvent>& out) override {
        out = next;
        next.clear();
    }
    void Stage(InputEvent::Kind kind, Vector2 at) { next.push_back(InputEvent{kind, at, {}}); }
};

float HorizontalSpeed(const Rigidbody& rb) {
    const Vector3 v = rb.GetVelocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

TEST(SteeringSettingScenarioTest, TheJoystickChosenInTheSettingsSteersTheRunner) {
    TempDir dir;
    const std::string data = (dir.Path() / "data").string();
    {
        GameRun run(data, kDay);
        run.Click("SettingsButton");
        ASSERT_TRUE(run.Shown("CanvasSettings"));
        EXPECT_FALSE(run.Shown("CanvasMenu"));
        EXPECT_EQ(run.TextOf("SteeringSwitch/Label"), "DRAG");
        run.Click("SteeringSwitch");
        EXPECT_EQ(run.TextOf("SteeringSwitch/Label"), "JOYSTICK");
        run.Click("SettingsClose");
        ASSERT_TRUE(run.Shown("CanvasMenu"));
        EXPECT_FALSE(run.Shown("CanvasSettings"));
        PlayerControl* player = Singleton<PlayerControl>::Instance();
        ASSERT_NE(player, nullptr);
        ASSERT_EQ(player->steeringScheme, PlayerControl::SteeringScheme::Joystick) << "taken up at once";

        // A tap on the menu's open floor starts the level, as a player's does.
        Finger finger;
        run.game.GetScene().input.SetSource(&finger);
        const Vector2 press{270, 400};
        finger.Stage(InputEvent::Down, press);
        run.Frames(1);
        finger.Stage(InputEvent::Up, press);
        run.Frames(180);
        ASSERT_FALSE(Singleton<FirstStartManager>::Instance()->isItFirstStart) << "the level has begun";
        ASSERT_TRUE(player->isPlayerControlActive);
        Rigidbody& rb = *player->playerRb.Get();

        finger.Stage(InputEvent::Down, press);
        run.Frames(1);
        const Vector3 start = rb.GetTransform().GetPosition();
        finger.Stage(InputEvent::Move, {press.x + 120, press.y});
        run.Frames(30);
        FingerDirection* joystick = run.game.GetScene().FindObjectOfType<FingerDirection>();
        ASSERT_NE(joystick, nullptr);
        EXPECT_TRUE(joystick->externalCircle->GetGameObject()->activeInHierarchy())
            << "the joystick is on screen under the finger";
        const Vector3 moved = rb.GetTransform().GetPosition() - start;
        EXPECT_GT(moved.x, 0.5f) << "pulled right, the runner runs right";
        EXPECT_LT(std::fabs(moved.z), 0.2f * moved.x);
        EXPECT_NEAR(HorizontalSpeed(rb), player->speedMotion * 0.02f, 0.3f);

        finger.Stage(InputEvent::Move, press);
        run.Frames(3);
        EXPECT_LT(HorizontalSpeed(rb), 0.05f) << "the knob back in the middle stops the runner";
        finger.Stage(InputEvent::Up, press);
        run.Frames(2);
        EXPECT_FALSE(joystick->IsShown());
        run.game.GetScene().input.SetSource(&run.clicks);
    }
    // The next start of the game: still the joystick.
    {
        GameRun run(data, kDay + 60);
        EXPECT_EQ(Singleton<PlayerControl>::Instance()->steeringScheme, PlayerControl::SteeringScheme::Joystick);
        run.Click("SettingsButton");
        EXPECT_EQ(run.TextOf("SteeringSwitch/Label"), "JOYSTICK");
    }
}

}  // namespace
}  // namespace tf::testing
