/*
 * Converts SDL's events into the game's input events and keeps the quit and background flags.
 * Pump, called once a frame, passes each waiting event to Translate, which changes a flag, queues
 * one InputEvent or ignores it; Poll then moves the queue to the caller. One touch at a time acts
 * as the pointer, remembered by its id until it lifts. Queued events last until the next Pump at
 * most, whereas the flags and the held touch carry over.
 */
#include "app/SdlInput.h"

#include <cctype>
#include <string>

#include "app/InputScript.h"

namespace tf {

namespace {
Vector2 FromWindow(int x, int y, const Vector2& windowSize, const Vector2& drawableSize) {
    // A window size of 0 falls back to a scale of 1 rather than dividing by zero.
    const float sx = windowSize.x > 0 ? drawableSize.x / windowSize.x : 1.0f;
    const float sy = windowSize.y > 0 ? drawableSize.y / windowSize.y : 1.0f;
    // SDL counts y down from the top, the game up from the bottom. With a 400x300 window on an
    // 800x600 drawable, (100, 50) becomes (200, 600 - 100) = (200, 500).
    return {static_cast<float>(x) * sx, drawableSize.y - static_cast<float>(y) * sy};
}

// Touch positions come normalised to [0, 1] from the top-left.
Vector2 FromTouch(float x, float y, const Vector2& drawableSize) {
    // A touch at (0.25, 0.25) on an 800x600 drawable lands at (200, 450).
    return {x * drawableSize.x, (1.0f - y) * drawableSize.y};
}
}  // namespace

void SdlInput::Pump(const Vector2& windowSize, const Vector2& drawableSize) {
    queued.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e, windowSize, drawableSize);
}

void SdlInput::Translate(const SDL_Event& e, const Vector2& windowSize, const Vector2& drawableSize) {
    InputEvent out;
    // A case that returns queues nothing; one that breaks goes on to the push_back at the end.
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    background = true;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    background = false;
                    break;
                default:
                    break;
            }
            return;
        // A phone sends these around its own app switcher, whatever the window events say.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            background = true;
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            background = false;
            return;
        case SDL_APP_TERMINATING:
            quit = true;
            return;
        case SDL_KEYDOWN: {
            // Holding a key makes SDL repeat the press; only the first one counts.
            if (e.key.repeat) return;
            if (e.key.keysym.sym == SDLK_ESCAPE) {
                quit = true;
                return;
            }
            // The phone's back button, by the one name scripts and recordings know it as.
            std::string name = e.key.keysym.sym == SDLK_AC_BACK ? kBackKey : SDL_GetKeyName(e.key.keysym.sym);
            if (name.empty()) return;
            // "Left Shift" becomes "left shift". The cast to unsigned char is needed because
            // tolower is undefined for negative values, which bytes outside ASCII can have.
            for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            out.kind = InputEvent::Key;
            out.key = name;
            break;
        }
        // SDL also reports touches as a mouse; those copies are skipped, the finger events count.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            out.position = FromWindow(e.button.x, e.button.y, windowSize, drawableSize);
            if (e.button.button == SDL_BUTTON_RIGHT) {
                // A right click is one event, sent on the press; its release is dropped.
                if (e.type != SDL_MOUSEBUTTONDOWN) return;
                out.kind = InputEvent::SecondaryDown;
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                out.kind = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Down : InputEvent::Up;
            } else {
                return;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            out.kind = InputEvent::Move;
            out.position = FromWindow(e.motion.x, e.motion.y, windowSize, drawableSize);
            break;
        case SDL_FINGERDOWN:
            if (fingerDown) return;  // a second finger does not steal the pointer
            fingerDown = true;
            finger = e.tfinger.fingerId;
            out.kind = InputEvent::Down;
            out.position = FromTouch(e.tfinger.x, e.tfinger.y, drawableSize);
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown || e.tfinger.fingerId != finger) return;
            out.kind = InputEvent::Move;
            out.position = FromTouch(e.tfinger.x, e.tfinger.y, drawableSize);
            break;
        case SDL_FINGERUP:
            if (!fingerDown || e.tfinger.fingerId != finger) return;
            // From here a new touch can become the pointer. A finger that was already down cannot:
            // its motion finds fingerDown false and is ignored until it lifts and lands again.
            fingerDown = false;
            out.kind = InputEvent::Up;
            out.position = FromTouch(e.tfinger.x, e.tfinger.y, drawableSize);
            break;
        default:
            return;
    }
    queued.push_back(out);
}

void SdlInput::Poll(long frame, std::vector<InputEvent>& out) {
    out.insert(out.end(), queued.begin(), queued.end());
    // Emptied so that a second Poll before the next Pump does not deliver the same events again.
    queued.clear();
}

}  // namespace tf
