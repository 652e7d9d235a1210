/*
 * Counts minutes and seconds down by the frame time while active, pushes them to the level UI, and
 * tells the level manager once when both run out.
 */
#include "core/Timer.h"

#include "core/LevelManager.h"
#include "core/Singleton.h"
#include "platform/time/Time.h"
#include "presentation/LvlUI.h"

namespace tf {

void Timer::SetTimer(float seconds, float minutes) {
    secondsTimer = seconds;
    minutesTimer = minutes;
    Singleton<LvlUI>::Instance()->RenewTimerInf(secondsTimer, minutesTimer);
}

void Timer::TimerCondition(bool doesItWork) { isTimerActive = doesItWork; }

void Timer::TimerToDefault() {
    isTimerActive = false;
    SetTimer(0, 0);
}

void Timer::Update() {
    if (!isTimerActive) return;
    float dt = Time::DeltaTime();
    if (secondsTimer > 0) {
        secondsTimer -= dt;
    } else if (minutesTimer >= 1) {
        // Borrows a minute: 1:00 with a 0.02 s frame becomes 0 minutes 59.98 seconds.
        secondsTimer = 60 - dt;
        minutesTimer -= 1;
    } else {
        secondsTimer = 0;
        minutesTimer = 0;
        // Cleared before the call, so TimeIsOut may start the timer again.
        isTimerActive = false;
        if (LevelManager* lm = Singleton<LevelManager>::Instance()) lm->TimeIsOut();
    }
    Singleton<LvlUI>::Instance()->RenewTimerInf(secondsTimer, minutesTimer);
}

}  // namespace tf
