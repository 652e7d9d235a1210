// Holds the game while the app is in the background: no frames run, so game time, tweens and
// delayed steps stand still, and the sound waits where it was. Progress needs no saving here, as
// every change is committed when it is made. The sound's own pause (an advert holding the screen)
// is kept as it was on return.
#pragma once

namespace tf {

class AudioService;

class AppPause {
public:
    // Called once a frame with whether the app is in the background; true while frames are held.
    bool Hold(bool background, AudioService* audio);
    bool Holding() const { return holding; }

private:
    bool holding = false;
    bool audioWasPaused = false;
};

}  // namespace tf
