// The level countdown: how minutes roll over into seconds and on which frame it ends.
#include <gtest/gtest.h>

#include "core/LevelManager.h"
#include "core/Singleton.h"
#include "platform/scene/Scene.h"

namespace tf {
namespace {

// A controller that only counts the time-outs, so the countdown can be watched alone.
struct CountingLevelManager : LevelManager {
    void Start() override {}
    void Update() override {}
};

TEST(TimerTest, CountdownEndsAfterItsSecondsAndMinutes) {
    struct Case {
        float seconds, minutes, expectedSeconds;
    } cases[] = {{3, 0, 3}, {0, 1, 60}, {10, 1, 70}, {0.5f, 0, 0.5f}};
    for (const auto& c : cases) {
        Scene scene;
        scene.CreateGameObject("Level")->AddComponent<CountingLevelManager>();
        Timer* timer = scene.CreateGameObject("Timer")->AddComponent<Timer>();
        timer->SetTimer(c.seconds, c.minutes);
        timer->TimerCondition(true);
        int frames = 0;
        while (timer->isTimerActive && frames < 10000) {
            scene.Frame(1 / 60.f);
            ++frames;
        }
        // It ends on the frame after the seconds reach zero with no minute left.
        EXPECT_NEAR(frames / 60.0, c.expectedSeconds, 2.5 / 60) << c.seconds << " s " << c.minutes << " min";
        EXPECT_EQ(timer->secondsTimer, 0);
        EXPECT_EQ(timer->minutesTimer, 0);
    }
}

TEST(TimerTest, AMinuteRollsOverToSixtySecondsLessTheFrame) {
    Scene scene;
    scene.CreateGameObject("Level")->AddComponent<CountingLevelManager>();
    Timer* timer = scene.CreateGameObject("Timer")->AddComponent<Timer>();
    timer->SetTimer(0, 2);
    timer->TimerCondition(true);
    scene.Frame(0.1f);
    EXPECT_FLOAT_EQ(timer->minutesTimer, 1);
    EXPECT_NEAR(timer->secondsTimer, 59.9f, 1e-4);
}

TEST(TimerTest, ResetStopsAndZeroes) {
    Scene scene;
    Timer* timer = scene.CreateGameObject("Timer")->AddComponent<Timer>();
    timer->SetTimer(12, 1);
    timer->TimerCondition(true);
    timer->TimerToDefault();
    EXPECT_FALSE(timer->isTimerActive);
    EXPECT_EQ(timer->secondsTimer, 0);
    EXPECT_EQ(timer->minutesTimer, 0);
    scene.Frame(1 / 60.f);
    EXPECT_EQ(timer->secondsTimer, 0);
}

}  // namespace
}  // namespace tf
