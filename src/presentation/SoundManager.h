// The game's sounds by what happens: one call per game event (a splash, a coin, the countdown's
// last seconds, a win...), the runner's footstep loop, the menu and level music, and the player's
// two sound settings — effects on or off, music on or off — each kept in the store under its key.
// Switched off, a sound is not played at all (and the audio service records nothing of it).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/audio/AudioService.h"

namespace tf {

class SoundManager : public Singleton<SoundManager> {
public:
    // Stored as 1 (on) or 0 (off); a player who never chose has both on.
    static constexpr const char* SOUND_EFFECTS_KEY = "SoundEffectsOn";
    static constexpr const char* MUSIC_KEY = "MusicOn";

    enum class Cue {
        Step, Dissolve, Splash, Coin, Right, Wrong, Tick, Win, Lose, Button,
        WheelTick, WheelStop, ChestOpen, SkinReveal, MenuMusic, LevelMusic, Count
    };
    // The scene's sound service for game events; null (and no warning) once it is torn down,
    // so an event during the scene's own teardown stays quiet.
    static SoundManager* Get() { return IsShuttingDown() ? nullptr : Instance(); }

    // The asset name of each cue ("splash" → content/sounds/splash.wav).
    static const char* SoundName(Cue cue);
    // Every sound the game plays, for the content check.
    static std::vector<std::string> SoundNames();

    // Scales every effect, and the music, on top of the mixer's own levels.
    float effectsVolume = 1;
    float musicVolume = 1;

    const char* TypeName() const override { return "SoundManager"; }
    void Reflect(FieldReader& f) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void PlayDissolve();
    void PlaySplash();
    void PlayCoin();
    void PlayRight();
    void PlayWrong();
    // The player touched a task tile (a letter of the word, an answer of the sum) on the level
    // `level`: a right one always sounds; of a run of wrong ones only the first does, so running
    // across wrong tiles on the way to the right one is one buzz, not one per tile.
    void PlayTileTouched(bool right, GameObject* level);
    void PlayCountdownTick();
    // Told the countdown as the HUD shows it, every frame: ticks as it falls to 3, 2 and 1.
    void CountdownAt(float seconds, float minutes);
    void PlayWin();
    void PlayLose();
    void PlayButton();
    void PlayWheelTick();
    void PlayWheelStop();
    void PlayChestOpen();
    void PlaySkinReveal();
    // The footstep loop plays while `running` holds; cheap to call every frame.
    void SetRunning(bool running);
    bool IsRunningLoopPlaying() const;

    void PlayMenuMusic();
    void PlayLevelMusic();
    void StopMusic();

    bool EffectsOn() const { return effectsOn; }
    void SetEffectsOn(bool on);
    bool MusicOn() const { return musicOn; }
    void SetMusicOn(bool on);
    void ToggleEffects() { SetEffectsOn(!effectsOn); }
    void ToggleMusic() { SetMusicOn(!musicOn); }

private:
    void Play(Cue cue);
    void ApplyMusic();
    std::shared_ptr<const Sound> Find(Cue cue);
    PlayStamp Now() const;

    bool effectsOn = true;
    bool musicOn = true;
    bool pausedByGame = false;
    Cue wantedMusic = Cue::Count;  // the track the screen asked for, kept while music is off
    VoiceId runningVoice = 0;
    Ref<GameObject> wrongHeardOn;  // the level whose last touched task tile was a wrong one, once buzzed
    long shownCountdown = -1;  // whole seconds on the HUD last time; -1 before any
    std::array<long, static_cast<size_t>(Cue::Count)> lastFrame{};
    std::array<bool, static_cast<size_t>(Cue::Count)> reportedMissing{};
};

}  // namespace tf
