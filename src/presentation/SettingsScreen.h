// The settings screen, opened from the menu: the steering scheme (the game's own drag, an
// on-screen joystick or a swipe), sound effects and music on or off, and symbols on the colours
// for players who cannot tell them apart. Every choice is stored at once under its own key; the
// static readers let the rest of the game ask without finding the screen.
#pragma once

#include <cstdint>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"

namespace tf {

class Button;
class Image;
class Text;

class SettingsScreen : public Component {
public:
    // 1: draw a symbol on every colour; 0 or never chosen: colours only.
    static constexpr const char* COLOUR_BLIND_MODE_KEY = "ColourBlindMode";

    Ref<Button> schemeButton;
    Ref<Text> schemeLabel;
    Ref<Button> effectsButton;
    Ref<Text> effectsLabel;
    Ref<Button> musicButton;
    Ref<Text> musicLabel;
    Ref<Button> colourBlindButton;
    Ref<Text> colourBlindLabel;
    // The toggles' faces: switched on, switched off.
    Color onColor{0.26f, 0.63f, 0.28f, 1};
    Color offColor{0.47f, 0.53f, 0.55f, 1};

    const char* TypeName() const override { return "SettingsScreen"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void OnEnable() override;

    static bool ColourBlindMode();
    static void SetColourBlindMode(bool on);
    // The steering scheme as stored (0 the game's own, 1 joystick, 2 swipe); the runner takes it
    // up at every level start, and at once when it is chosen on this screen.
    static int32_t ControlScheme();
    static void SetControlScheme(int32_t scheme);
    // What the scheme button reads for each scheme.
    static const char* SchemeName(int32_t scheme);

    // The buttons' answers: the next steering scheme, and the three switches.
    void NextControlScheme();
    void ToggleEffects();
    void ToggleMusic();
    void ToggleColourBlindMode();
    // Shows the stored state on every button.
    void Refresh();

private:
    void ShowSwitch(Button* button, Text* label, bool on) const;
};

}  // namespace tf
