// Opens a reward screen from the screen it was reached from and closes it back: the menu's SPIN
// and CHESTS buttons, the chest room's big-chest button. It lives on an object that stays active
// while both screens are hidden, so that its buttons are bound from the start.
#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace tf {

class Button;

class RewardScreenLink : public Component {
public:
    Ref<Button> openButton;
    Ref<GameObject> screen;
    Ref<GameObject> backTo;
    std::vector<Ref<Button>> closeButtons;

    const char* TypeName() const override { return "RewardScreenLink"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;

    void Open();
    void Close();

private:
    // Listens to the buttons found so far, each once. A screen built when first opened has its
    // buttons once it is built, and they are bound then, before anything on it wakes, as they
    // would have been at the start.
    void BindButtons();
    bool openBound = false;
    std::vector<bool> closeBound;
};

}  // namespace tf
