#include "platform/ui/UIEventSystem.h"

#include "platform/ui/UISystem.h"

namespace tf {

void UIEventSystem::AfterInput() {
    pressed = nullptr;
    const InputState& in = scene.input;
    if (in.pointerPressed) held = Ref<Button>(UISystem::ButtonAt(scene, in.pointerPosition));
    if (in.pointerReleased) {
        held = nullptr;
        if (Button* b = UISystem::ButtonAt(scene, in.pointerPosition)) {
            pressed = Ref<Button>(b);
            b->Press();
        }
        return;
    }
    // A finger that slides off its button lets it up; one that lifts elsewhere presses nothing.
    if (held && (!in.pointerHeld || UISystem::ButtonAt(scene, in.pointerPosition) != held.Get())) held = nullptr;
}

}  // namespace tf
