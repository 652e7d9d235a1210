/*
 * Turns the presses of four buttons into stored choices and shows those choices on the buttons. A
 * press goes through a setter or the sound service, and Refresh then reads the state back and
 * redraws every button, so the handlers themselves set no label or colour. The steering scheme and
 * the colour-blind mode are read from the store on each question, while the two sound switches are
 * held by SoundManager.
 */
#include "presentation/SettingsScreen.h"

#include "characters/PlayerControl.h"
#include "platform/assets/FieldReader.h"
#include "platform/scene/Scene.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "presentation/SoundManager.h"

namespace tf {

void SettingsScreen::Reflect(FieldReader& f) {
    f.Field("schemeButton", schemeButton);
    f.Field("schemeLabel", schemeLabel);
    f.Field("effectsButton", effectsButton);
    f.Field("effectsLabel", effectsLabel);
    f.Field("musicButton", musicButton);
    f.Field("musicLabel", musicLabel);
    f.Field("colourBlindButton", colourBlindButton);
    f.Field("colourBlindLabel", colourBlindLabel);
    f.Field("onColor", onColor);
    f.Field("offColor", offColor);
}

bool SettingsScreen::ColourBlindMode() { return Prefs::GetInt(COLOUR_BLIND_MODE_KEY, 0) != 0; }

void SettingsScreen::SetColourBlindMode(bool on) { Prefs::SetInt(COLOUR_BLIND_MODE_KEY, on ? 1 : 0); }

int32_t SettingsScreen::ControlScheme() { return static_cast<int32_t>(PlayerControl::StoredSteeringScheme()); }

void SettingsScreen::SetControlScheme(int32_t scheme) {
    // Only a scheme the runner knows is stored: anything else would read back as the default anyway.
    if (scheme < 0 || scheme >= PlayerControl::SteeringSchemeCount) return;
    Prefs::SetInt(PlayerControl::CONTROL_SCHEME_KEY, scheme);
}

const char* SettingsScreen::SchemeName(int32_t scheme) {
    switch (static_cast<PlayerControl::SteeringScheme>(scheme)) {
        case PlayerControl::SteeringScheme::Own: return "DRAG";
        case PlayerControl::SteeringScheme::Joystick: return "JOYSTICK";
        case PlayerControl::SteeringScheme::Swipe: return "SWIPE";
    }
    // Reached by a number that matches no case; it gets the same word as the game's own scheme.
    return "DRAG";
}

// Each listener holds a Ref and looks the screen up at the press, so a press that finds no screen
// does nothing. A button that is not set is skipped.
void SettingsScreen::Awake() {
    Ref<SettingsScreen> self(this);
    auto bind = [&self](const Ref<Button>& button, void (SettingsScreen::*answer)()) {
        if (Button* b = button.Get())
            b->AddListener([self, answer] {
                if (SettingsScreen* s = self.Get()) (s->*answer)();
            });
    };
    bind(schemeButton, &SettingsScreen::NextControlScheme);
    bind(effectsButton, &SettingsScreen::ToggleEffects);
    bind(musicButton, &SettingsScreen::ToggleMusic);
    bind(colourBlindButton, &SettingsScreen::ToggleColourBlindMode);
    Refresh();
}

// The static setters can change a choice while the screen is closed, so the labels are read afresh
// each time it opens.
void SettingsScreen::OnEnable() { Refresh(); }

void SettingsScreen::NextControlScheme() {
    // The remainder wraps the last scheme to the first: with three schemes, 2 gives 3 % 3 = 0. The
    // choice must be stored before the runner is told below, because ChooseSteeringScheme is
    // handed no scheme.
    SetControlScheme((ControlScheme() + 1) % PlayerControl::SteeringSchemeCount);
    // The level under the menu is already set up: its runner takes the new scheme now rather
    // than one level late.
    if (PlayerControl* player = GetScene().FindObjectOfType<PlayerControl>()) player->ChooseSteeringScheme();
    Refresh();
}

void SettingsScreen::ToggleEffects() {
    if (SoundManager* sound = SoundManager::Get()) sound->ToggleEffects();
    Refresh();
}

void SettingsScreen::ToggleMusic() {
    if (SoundManager* sound = SoundManager::Get()) sound->ToggleMusic();
    Refresh();
}

void SettingsScreen::ToggleColourBlindMode() {
    SetColourBlindMode(!ColourBlindMode());
    Refresh();
}

void SettingsScreen::Refresh() {
    if (Text* label = schemeLabel.Get()) label->text = SchemeName(ControlScheme());
    const SoundManager* sound = SoundManager::Get();
    // Without a sound service both switches read ON, the same as for a player who never chose.
    ShowSwitch(effectsButton.Get(), effectsLabel.Get(), sound ? sound->EffectsOn() : true);
    ShowSwitch(musicButton.Get(), musicLabel.Get(), sound ? sound->MusicOn() : true);
    ShowSwitch(colourBlindButton.Get(), colourBlindLabel.Get(), ColourBlindMode());
}

// The label and the button may each be absent on their own. The tint goes to the Image on the
// button's own object.
void SettingsScreen::ShowSwitch(Button* button, Text* label, bool on) const {
    if (label) label->text = on ? "ON" : "OFF";
    if (Image* face = button ? button->GetComponent<Image>() : nullptr) face->color = on ? onColor : offColor;
}

}  // namespace tf
