// The bot's hand on the result screens: once a level is decided it presses, like a finger would,
// the button the screen offers next — decline the offer, then continue or retry.
#pragma once

#include <vector>

#include "platform/input/Input.h"

namespace tf {

class Scene;

class ResultScreenBot {
public:
    // Adds a click to `out` when a result button is ready to be pressed; returns whether it did.
    bool Poll(Scene& scene, long frame, std::vector<InputEvent>& out);

    // Frames a button must have been pressable before the bot presses it, as a player looks first.
    int readFrames = 20;

private:
    long readySince = -1;
    std::string readyButton;
};

}  // namespace tf
