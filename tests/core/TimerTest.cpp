// The level countdown: how minutes roll over into seconds, on which frame it runs out, and that it
// tells the level controller exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "characters/PlayerControl.h"
#include "core/LevelManager.h"
#include "core/LevelPrefab.h"
#include "core/Singleton.h"
#include "core/Timer.h"
#include "platform/log/Log.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace tf {
namespace {

// A level controller that runs nothing of its own, so the countdown is the only thing that calls it.
struct QuietLevelManager : LevelManager {
    void Start() override {}
    void Update() override {}
};

// A time-out on a picture level takes the steering from the player. The probe notes the frame of
// each one and gives the steering back, so a second time-out would be seen too. It is created after
// the countdown, so it looks in the same frame, after the countdown's own update.
class TimeOutProbe : public Component {
public:
    Ref<PlayerControl> player;
    std::vector<long> timeOutFrames;
    void Update() override {
        PlayerControl* p = player.Get();
        if (!p || p->isPlayerControlActive) return;
        timeOutFrames.push_back(Time::FrameCount());
        p->isPlayerControlActive = true;
    }
};

// A picture level with its player, the countdown and the probe, in a scene of its own.
struct Countdown {
    Countdown() {
        Log::AddSink(quiet);
        GameObject* level = scene.CreateGameObject("Level");
        level->AddComponent<LevelPrefab>()->lvlType = LvlType::ImageTask;
        level->AddComponent<QuietLevelManager>();
        PlayerControl* player = scene.CreateGameObject("Player")->AddComponent<PlayerControl>();
        timer = scene.CreateGameObject("Timer")->AddComponent<Timer>();
        probe = scene.CreateGameObject("Probe")->AddComponent<TimeOutProbe>();
        probe->player = Ref<PlayerControl>(player);
    }
    // A quarter of a second is exact in binary, so every frame the countdown lands on is known.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) scene.Frame(dt);
    }

    ~Countdown() { Log::RemoveSink(quiet); }

    // Without a configuration the picture level's ending stops short (and says so in the log), so
    // the time-out's only trace is the steering it takes.
    std::shared_ptr<CaptureSink> quiet = std::make_shared<CaptureSink>();
    Scene scene;
    Timer* timer = nullptr;
    TimeOutProbe* probe = nullptr;
};

TEST(TimerTest, CountdownRunsOutOnceOnTheFrameAfterItsTimeIsUsedUp) {
    struct Case {
        float seconds, minutes;
        long timeOutFrame;  // at 0.25 s a frame
    } cases[] = {
        {3, 0, 13},      // 12 frames to zero, out on the next
        {0.5f, 0, 3},
        {0, 0, 1},       // nothing left: out on the first frame
        {0, 1, 241},     // the minute rolls over to 59.75 s on frame 1, zero on frame 240
        {10, 1, 281},    // 40 frames of seconds, the roll-over, 239 more
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.seconds << " s " << c.minutes << " min");
        Countdown fresh;
        fresh.timer->SetTimer(c.seconds, c.minutes);
        fresh.timer->TimerCondition(true);
        fresh.Frames(static_cast<int>(c.timeOutFrame) - 1);
        EXPECT_TRUE(fresh.timer->isTimerActive) << "still counting the frame before";
        EXPECT_TRUE(fresh.probe->timeOutFrames.empty());
        fresh.Frames(1 + 20);
        EXPECT_EQ(fresh.probe->timeOutFrames, std::vector<long>{c.timeOutFrame});
        EXPECT_FALSE(fresh.timer->isTimerActive);
        EXPECT_EQ(fresh.timer->secondsTimer, 0);
        EXPECT_EQ(fresh.timer->minutesTimer, 0);
    }
}

TEST(TimerTest, AMinuteRollsOverToSixtySecondsLessTheFrame) {
    Countdown c;
    c.timer->SetTimer(0, 2);
    c.timer->TimerCondition(true);
    c.Frames(1, 0.1f);
    EXPECT_FLOAT_EQ(c.timer->minutesTimer, 1);
    EXPECT_NEAR(c.timer->secondsTimer, 59.9f, 1e-4);
    EXPECT_TRUE(c.probe->timeOutFrames.empty());
}

TEST(TimerTest, ResetStopsAndZeroesAndNeverRunsOut) {
    Countdown c;
    c.timer->SetTimer(12, 1);
    c.timer->TimerCondition(true);
    c.Frames(2);
    c.timer->TimerToDefault();
    EXPECT_FALSE(c.timer->isTimerActive);
    EXPECT_EQ(c.timer->secondsTimer, 0);
    EXPECT_EQ(c.timer->minutesTimer, 0);
    c.Frames(400);
    EXPECT_EQ(c.timer->secondsTimer, 0);
    EXPECT_TRUE(c.probe->timeOutFrames.empty()) << "a stopped countdown tells nobody";
}

}  // namespace
}  // namespace tf
