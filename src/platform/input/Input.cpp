/*
 * Gathers a frame's input events into flags, keys and a pointer position, which the static queries
 * read from the current scene. BeginFrame has to run before the frame's queries: it drops the last
 * frame's presses, polls the source and applies its events in order.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/scene/Scene.h"

namespace tf {

void InputState::BeginFrame(long frame) {
    pointerPressed = false;
    pointerReleased = false;
    secondaryPressed = false;
    keysPressed.clear();
    pending.clear();
    if (source) source->Poll(frame, pending);
    // Taken before the events, so the delta spans the whole frame: moves from (100, 50) through
    // (110, 50) to (130, 60) give (30, 10).
    lastPosition = pointerPosition;
    for (const InputEvent& e : pending) Apply(e);
    pointerDelta = pointerPosition - lastPosition;
}

void InputState::Apply(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Down:
            pointerPosition = e.position;
            pointerPressed = true;
            pointerHeld = true;
            break;
        case InputEvent::Move:
            pointerPosition = e.position;
            break;
        case InputEvent::Up:
            pointerPosition = e.position;
            // A release counts only after a press. Down and Up in one frame leave both flags set
            // and the pointer not held.
            if (pointerHeld) pointerReleased = true;
            pointerHeld = false;
            break;
        case InputEvent::SecondaryDown:
            secondaryPressed = true;
            break;
        case InputEvent::Key:
            keysPressed.push_back(e.key);
            break;
        case InputEvent::Click: {
            Vector2 centre;
            // A name that does not resolve changes nothing; otherwise press and release fall in
            // the same frame.
            if (resolveClick && resolveClick(e.key, centre)) {
                pointerPosition = centre;
                pointerPressed = true;
                pointerReleased = true;
                pointerHeld = false;
            }
            break;
        }
    }
}

namespace {
InputState& State() { return Scene::Current()->input; }
}  // namespace

bool Input::GetPointerDown() { return State().pointerPressed; }
bool Input::GetPointer() { return State().pointerHeld; }
bool Input::GetPointerUp() { return State().pointerReleased; }
bool Input::GetSecondaryDown() { return State().secondaryPressed; }
Vector3 Input::PointerPosition() { return {State().pointerPosition.x, State().pointerPosition.y, 0}; }
float Input::ScreenWidth() { return State().screenSize.x; }
float Input::ScreenHeight() { return State().screenSize.y; }
bool Input::GetKeyDown(const std::string& key) {
    const auto& k = State().keysPressed;
    return std::find(k.begin(), k.end(), key) != k.end();
}
Vector2 Input::PointerDelta() { return State().pointerDelta; }

}  // namespace tf
