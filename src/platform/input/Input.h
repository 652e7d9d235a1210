// The finger as the game sees it: the primary pointer pressed / held / released this frame and
// its position in pixels (origin bottom-left, y up), the secondary button, keys and the screen
// size. Whether events come from SDL, a script or the autoplay bot is invisible to game code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/math/Math.h"

namespace tf {

struct InputEvent {
    enum Kind { Down, Move, Up, SecondaryDown, Key, Click };
    Kind kind = Move;
    Vector2 position{0, 0};
    std::string key;   // Key: key name ("c", "5"); Click: button object name
};

// Feeds events for the frame about to run.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Poll(long frame, std::vector<InputEvent>& out) = 0;
};

class InputState {
public:
    void BeginFrame(long frame);
    void Apply(const InputEvent& e);
    void SetSource(InputSource* s) { source = s; }
    InputSource* Source() const { return source; }
    // Resolves "click NAME" to a screen point (the button's centre); set by the UI layer.
    std::function<bool(const std::string& name, Vector2& centre)> resolveClick;

    bool pointerPressed = false;
    bool pointerHeld = false;
    bool pointerReleased = false;
    bool secondaryPressed = false;
    Vector2 pointerPosition{0, 0};
    Vector2 pointerDelta{0, 0};
    Vector2 screenSize{540, 960};
    std::vector<std::string> keysPressed;

private:
    InputSource* source = nullptr;
    std::vector<InputEvent> pending;
    Vector2 lastPosition{0, 0};
};

class Input {
public:
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    static bool GetSecondaryDown();
    static Vector3 PointerPosition();  // z = 0
    static float ScreenWidth();
    static float ScreenHeight();
    static bool GetKeyDown(const std::string& key);
    static Vector2 PointerDelta();
};

}  // namespace tf
