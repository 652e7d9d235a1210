// The settings screen driven by taps on its buttons: each switch stores its choice under its key at
// once, shows it, and reads it back on the next start of the game; the steering scheme goes round
// its three values and an unknown stored value reads as the game's own steering.
#include <gtest/gtest.h>

#include <memory>

#include "characters/PlayerControl.h"
#include "platform/audio/AudioService.h"
#include "platform/scene/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/Widgets.h"
#include "presentation/SettingsScreen.h"
#include "presentation/SoundManager.h"
#include "support/TempDir.h"

namespace tf {
namespace {

class SettingsScreenTest : public ::testing::Test {
public:
    void SetUp() override {
        store = KeyValueStore::Open(dir.Path(), nullptr);
        ASSERT_TRUE(store);
        Prefs::Attach(store.get());
        audio = std::make_shared<AudioService>();
        AudioService::Install(audio);
        NewStart();
    }
    void TearDown() override {
        scene.reset();
        store.reset();
        AudioService::Install(nullptr);
        Prefs::Attach(nullptr);
    }

    struct Switch {
        Button* button = nullptr;
        Text* label = nullptr;
    };
    Switch MakeSwitch(const std::string& name) {
        GameObject* o = scene->CreateGameObject(name);
        o->AddComponent<RectTransform>();
        o->AddComponent<Image>();
        Switch s;
        s.button = o->AddComponent<Button>();
        GameObject* l = scene->CreateGameObject(name + "Label");
        l->SetParent(o, false);
        s.label = l->AddComponent<Text>();
        return s;
    }

    // A new start of the game on the same store: the sound service and the screen, bound.
    void NewStart() {
        scene.reset();
        // The store reopened from its file, so that what is read back is what reached the disk.
        Prefs::Attach(nullptr);
        store.reset();
        store = KeyValueStore::Open(dir.Path(), nullptr);
        Prefs::Attach(store.get());
        scene = std::make_unique<Scene>();
        sounds = scene->CreateGameObject("Sounds")->AddComponent<SoundManager>();
        scheme = MakeSwitch("Scheme");
        effects = MakeSwitch("Effects");
        music = MakeSwitch("Music");
        symbols = MakeSwitch("Symbols");
        GameObject* o = scene->CreateGameObject("Settings");
        o->SetActiveFlag(false);
        screen = o->AddComponent<SettingsScreen>();
        screen->schemeButton = Ref<Button>(scheme.button);
        screen->schemeLabel = Ref<Text>(scheme.label);
        screen->effectsButton = Ref<Button>(effects.button);
        screen->effectsLabel = Ref<Text>(effects.label);
        screen->musicButton = Ref<Button>(music.button);
        screen->musicLabel = Ref<Text>(music.label);
        screen->colourBlindButton = Ref<Button>(symbols.button);
        screen->colourBlindLabel = Ref<Text>(symbols.label);
        o->SetActive(true);
    }
    Color Face(const Switch& s) const { return s.button->GetComponent<Image>()->color; }

    testing::TempDir dir;
    std::unique_ptr<KeyValueStore> store;
    std::shared_ptr<AudioService> audio;
    std::unique_ptr<Scene> scene;
    SoundManager* sounds = nullptr;
    SettingsScreen* screen = nullptr;
    Switch scheme, effects, music, symbols;
};

TEST_F(SettingsScreenTest, ANewPlayerSeesTheDefaults) {
    EXPECT_EQ(scheme.label->text, "DRAG");
    EXPECT_EQ(effects.label->text, "ON");
    EXPECT_EQ(music.label->text, "ON");
    EXPECT_EQ(symbols.label->text, "OFF");
    EXPECT_EQ(Face(symbols), screen->offColor);
    EXPECT_EQ(Face(music), screen->onColor);
    EXPECT_FALSE(SettingsScreen::ColourBlindMode());
    EXPECT_EQ(SettingsScreen::ControlScheme(), 0);
    EXPECT_FALSE(Prefs::HasKey(PlayerControl::CONTROL_SCHEME_KEY)) << "looking stores nothing";
    EXPECT_FALSE(Prefs::HasKey(SettingsScreen::COLOUR_BLIND_MODE_KEY));
}

// Each switch: a tap flips it, the store holds it at once, the next start reads it back, and a
// second tap flips it back.
TEST_F(SettingsScreenTest, EachSwitchStoresItsChoiceAndReadsItBack) {
    struct Case {
        const char* key;
        Switch SettingsScreenTest::*which;
        int32_t defaultStored;  // what the store reads before any choice
    };
    const Case cases[] = {
        {SoundManager::SOUND_EFFECTS_KEY, &SettingsScreenTest::effects, 1},
        {SoundManager::MUSIC_KEY, &SettingsScreenTest::music, 1},
        {SettingsScreen::COLOUR_BLIND_MODE_KEY, &SettingsScreenTest::symbols, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const int32_t flipped = 1 - c.defaultStored;
        (this->*c.which).button->Press();
        EXPECT_EQ(Prefs::GetInt(c.key, c.defaultStored), flipped);
        EXPECT_EQ((this->*c.which).label->text, flipped ? "ON" : "OFF");
        NewStart();
        EXPECT_EQ((this->*c.which).label->text, flipped ? "ON" : "OFF") << "read back on the next start";
        EXPECT_EQ(Face(this->*c.which), flipped ? screen->onColor : screen->offColor);
        (this->*c.which).button->Press();
        EXPECT_EQ(Prefs::GetInt(c.key, -1), c.defaultStored);
        NewStart();
        EXPECT_EQ((this->*c.which).label->text, c.defaultStored ? "ON" : "OFF");
    }
    EXPECT_TRUE(sounds->EffectsOn());
    EXPECT_TRUE(sounds->MusicOn());
    EXPECT_FALSE(SettingsScreen::ColourBlindMode());
}

TEST_F(SettingsScreenTest, SoundSwitchesSilenceTheSoundService) {
    effects.button->Press();
    EXPECT_FALSE(sounds->EffectsOn());
    EXPECT_TRUE(sounds->MusicOn()) << "the two sound settings are apart";
    music.button->Press();
    EXPECT_FALSE(sounds->MusicOn());
}

TEST_F(SettingsScreenTest, TheSteeringSchemeGoesRoundItsThreeValues) {
    const struct {
        int32_t stored;
        const char* shown;
    } steps[] = {{1, "JOYSTICK"}, {2, "SWIPE"}, {0, "DRAG"}, {1, "JOYSTICK"}};
    for (const auto& step : steps) {
        scheme.button->Press();
        EXPECT_EQ(Prefs::GetInt(PlayerControl::CONTROL_SCHEME_KEY, -1), step.stored);
        EXPECT_EQ(scheme.label->text, step.shown);
    }
    NewStart();
    EXPECT_EQ(scheme.label->text, "JOYSTICK");
    EXPECT_EQ(PlayerControl::StoredSteeringScheme(), PlayerControl::SteeringScheme::Joystick);
}

TEST_F(SettingsScreenTest, AnUnknownStoredSchemeIsTheGamesOwnSteering) {
    for (int32_t bad : {-1, 3, 1 << 30}) {
        Prefs::SetInt(PlayerControl::CONTROL_SCHEME_KEY, bad);
        EXPECT_EQ(SettingsScreen::ControlScheme(), 0) << bad;
        EXPECT_EQ(PlayerControl::StoredSteeringScheme(), PlayerControl::SteeringScheme::Own) << bad;
    }
    // From there a tap moves on to the joystick, as from the default.
    scheme.button->Press();
    EXPECT_EQ(Prefs::GetInt(PlayerControl::CONTROL_SCHEME_KEY, -1), 1);
    // Nothing outside the three is ever written.
    SettingsScreen::SetControlScheme(5);
    EXPECT_EQ(Prefs::GetInt(PlayerControl::CONTROL_SCHEME_KEY, -1), 1);
}

}  // namespace
}  // namespace tf
