// Presses the topmost interactable button under a pointer release, once per frame, right after
// the frame's input arrives — so a button reacts in the same frame the finger lifts.
#pragma once

#include "platform/scene/Scene.h"
#include "platform/ui/Button.h"

namespace tf {

class UIEventSystem : public SceneSystem {
public:
    explicit UIEventSystem(Scene& s) : scene(s) {}
    void AfterInput() override;
    // The button a release pressed in this frame, if any: the rest of the frame can tell that the
    // touch was a button's (a tap's press and release may come in one frame).
    Button* PressedThisFrame() const { return pressed.Get(); }
    // The button a held finger came down on, while it is still over it.
    Button* HeldDown() const { return held.Get(); }

private:
    Scene& scene;
    Ref<Button> pressed;
    Ref<Button> held;
};

}  // namespace tf
