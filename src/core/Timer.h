// The level countdown: whole minutes plus seconds, shown by the HUD every frame it runs; running
// out hands the level to its controller.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class Timer : public Component {
public:
    float secondsTimer = 0;
    float minutesTimer = 0;
    bool isTimerActive = false;

    const char* TypeName() const override { return "Timer"; }
    void Update() override;
    void SetTimer(float seconds, float minutes);
    void TimerCondition(bool doesItWork);
    void TimerToDefault();
};

}  // namespace tf
