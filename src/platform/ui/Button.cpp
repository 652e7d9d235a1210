#include "platform/ui/Button.h"

#include "platform/assets/FieldReader.h"
#include "platform/ui/UIEventSystem.h"

namespace tf {

void Button::Reflect(FieldReader& f) {
    f.Field("interactable", interactable);
    f.Field("pressedColor", pressedColor);
}

bool Button::IsPressed() const {
    if (!IsActiveAndEnabled()) return false;
    return GetScene().System<UIEventSystem>().HeldDown() == this;
}

void Button::OnEnable() { GetScene().System<UIEventSystem>(); }

std::function<void()> Button::anyPress;

void Button::Press() {
    if (!interactable || !IsActiveAndEnabled()) return;
    if (anyPress) anyPress();
    // A listener may add or remove listeners; call the ones present at the press.
    auto listeners = onClick;
    for (auto& l : listeners)
        if (l) l();
}

}  // namespace tf
