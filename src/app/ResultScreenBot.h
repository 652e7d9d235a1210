// The bot's hand on the result screens: once a level is decided it presses, like a finger would,
// the button the screen offers next — on some win screens the advert offer (x5 COINS or CLAIM
// SKIN), otherwise or after it the decline, then continue or retry. It keeps its hands still while
// an advert covers the screen.
#pragma once

#include <string>
#include <string_view>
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
    // A skin offer is always taken. The coin multiplier is taken on the first `coinOffersPerCycle`
    // result screens of every `coinOfferCycle` (0: never), leaving runs of screens without a rewarded
    // advert, whose cooldown would otherwise hold back every interstitial.
    int coinOfferCycle = 8;
    int coinOffersPerCycle = 2;
    bool WantsOffer(std::string_view offer) const;

    int ScreensDone() const { return screensDone; }

private:
    long readySince = -1;
    std::string readyButton;
    long lastPoll = -1;
    int screensDone = 0;      // result screens before this one
    bool offerTried = false;  // on this screen
};

}  // namespace tf
