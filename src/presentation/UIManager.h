// Shows the player's money on the menu and puts the menu canvases into their default state (menu
// shown; shop, fortune wheel and random chest hidden). The menu belongs to the wait for the first
// touch: once that touch starts the level, the menu is put away.
#pragma once

#include "platform/scene/Component.h"

namespace tf {

class Text;
class Button;
class FirstStartManager;

class UIManager : public Component {
public:
    Ref<Text> moneyCount;
    Ref<GameObject> canvasMenu;
    Ref<GameObject> canvasShop;
    Ref<GameObject> canvasFortune;
    Ref<GameObject> chestRandom;
    // The menu's Play button: a press puts the menu away (the touch itself starts the level).
    Ref<Button> playButton;

    const char* TypeName() const override { return "UIManager"; }
    void Reflect(FieldReader& f) override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    void RenewMoneyCount();
    void HideMenu();
    // The default state again, as at a start of the game: the menu shown, its screens hidden.
    void ShowMenu();
    // Whether a press at `screen` (pixels) may start the level waiting under the menu: not while a
    // screen of the menu is open instead of it, and not on one of the menu's other buttons.
    bool PressStartsLevel(const Vector2& screen) const;

private:
    Ref<FirstStartManager> firstStart;
};

}  // namespace tf
