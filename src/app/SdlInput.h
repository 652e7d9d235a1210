// The real finger: SDL's mouse and touch events turned into the game's pointer events (pixels of
// the drawable, origin bottom-left), plus keys, and the player's wish to quit (window close, Escape).
#pragma once

#include <SDL2/SDL.h>

#include <vector>

#include "platform/input/Input.h"

namespace tf {

class SdlInput : public InputSource {
public:
    // Drains SDL's queue once a frame. Events not handed over by the next Poll are dropped, so a
    // scripted finger can run in the window while SDL still reports the close button.
    void Pump(const Vector2& windowSize, const Vector2& drawableSize);
    // One SDL event. Window sizes map mouse coordinates (window points) onto drawable pixels.
    void Translate(const SDL_Event& e, const Vector2& windowSize, const Vector2& drawableSize);
    void Poll(long frame, std::vector<InputEvent>& out) override;
    bool QuitRequested() const { return quit; }
    // The window lost its focus or was minimised (or, on a phone, the app went to the background)
    // and has not come back yet.
    bool InBackground() const { return background; }

private:
    std::vector<InputEvent> queued;
    bool quit = false;
    bool background = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;  // the touch that acts as the pointer while it is down
};

}  // namespace tf
