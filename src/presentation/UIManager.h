// Shows the player's money on the menu and puts the menu canvases into their default state (menu
// shown; shop, fortune wheel and random chest hidden). The menu belongs to the wait for the first
// touch: once that touch starts the level, the menu is put away.
#pragma once

#include <functional>

#include "platform/scene/Component.h"

namespace tf {

class Text;
class Button;
class FirstStartManager;

class UIManager : public Component {
public:
    // The key name the phone's back button arrives as.
    static constexpr const char* BACK_KEY = "back";
    // Leaves the game, as closing its window does; installed by whatever runs the frames, empty
    // when nothing does (the back button on the main menu then only logs).
    static std::function<void()> leaveGame;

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
    // The phone's back button: closes the open screen of the menu as its close button would (and
    // does nothing while that button is locked, as the wheel's is while it turns); on the main
    // menu with nothing open it leaves the game. In a level it does nothing.
    void Back();

private:
    Ref<FirstStartManager> firstStart;
};

}  // namespace tf
