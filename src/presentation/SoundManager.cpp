/*
 * Turns game events into requests to the audio service, using one table row per cue for the asset
 * name, loudness, priority and ducking. One-shot effects all pass through Play, which drops them
 * when effects are off or the cue has already sounded in this frame. The footstep loop has its own
 * path in SetRunning, which keeps the voice id so that it can stop the loop, and music goes
 * through ApplyMusic, which weighs the wanted track against the music switch. Update pauses and
 * resumes the audio service along with game time.
 */
#include "presentation/SoundManager.h"

#include <cmath>

#include "platform/assets/FieldReader.h"
#include "platform/storage/Prefs.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"

namespace tf {

namespace {

// The volume is relative and is multiplied by effectsVolume when an effect is played.
struct CueSound {
    const char* name;
    float volume;
    int priority;  // under the voice limit: stings over feedback over ambience
    bool ducksMusic;
};

// In the table below, the stings are the cues that duck the music. Rows are found by position, so
// a new cue needs its row at the same place as in the enum; a missing row still compiles and
// leaves the last entry with a null name.
constexpr int kAmbience = 0;
constexpr int kFeedback = 1;
constexpr int kSting = 2;

// In Cue order. The loudness of each sound is set here, against the others, rather than in the
// files, which are all normalised to their peak.
constexpr std::array<CueSound, static_cast<size_t>(SoundManager::Cue::Count)> kCues{{
    {"step", 0.35f, kAmbience, false},
    {"dissolve", 0.55f, kAmbience, false},
    {"splash", 0.9f, kFeedback, false},
    {"coin", 0.6f, kAmbience, false},
    {"right", 0.8f, kFeedback, false},
    {"wrong", 0.7f, kFeedback, false},
    {"tick", 0.85f, kFeedback, false},
    {"win", 1.0f, kSting, true},
    {"lose", 1.0f, kSting, true},
    {"button", 0.6f, kFeedback, false},
    {"wheel-tick", 0.5f, kAmbience, false},
    {"wheel-stop", 0.9f, kSting, true},
    {"chest-open", 0.9f, kSting, true},
    {"skin-reveal", 1.0f, kSting, true},
    {"music-menu", 1.0f, kAmbience, false},
    {"music-play", 1.0f, kAmbience, false},
}};

// The cue must be below Count, which is one past the last row.
const CueSound& Of(SoundManager::Cue cue) { return kCues[static_cast<size_t>(cue)]; }

}  // namespace

const char* SoundManager::SoundName(Cue cue) { return cue < Cue::Count ? Of(cue).name : ""; }

std::vector<std::string> SoundManager::SoundNames() {
    std::vector<std::string> out;
    for (const CueSound& c : kCues) out.emplace_back(c.name);
    return out;
}

void SoundManager::Reflect(FieldReader& f) {
    f.Field("effectsVolume", effectsVolume);
    f.Field("musicVolume", musicVolume);
}

void SoundManager::Awake() {
    effectsOn = Prefs::GetInt(SOUND_EFFECTS_KEY, 1) != 0;
    musicOn = Prefs::GetInt(MUSIC_KEY, 1) != 0;
    // The hook captures nothing and asks for the service at each press, so a press during teardown
    // is silent.
    Button::anyPress = [] {
        if (SoundManager* s = SoundManager::Get()) s->PlayButton();
    };
}

void SoundManager::Update() {
    // A game-time rate of 0 means an advert (or the app's own pause) holds the screen: the game's
    // sounds wait with it instead of playing over it.
    AudioService* audio = AudioService::Current();
    if (!audio) return;
    const bool hold = Time::TimeScale() == 0;
    // Only a change is passed on, so the audio service is not told the same thing every frame.
    if (hold != pausedByGame) {
        pausedByGame = hold;
        audio->SetPaused(hold);
    }
}

void SoundManager::OnDestroy() {
    if (AudioService* audio = AudioService::Current()) {
        audio->Stop(runningVoice);
        audio->StopMusic();
        // A pause set by this object is lifted here, because its Update will not run again to do
        // it.
        if (pausedByGame) audio->SetPaused(false);
    }
    runningVoice = 0;
    // Only the current instance clears the hook, so destroying another copy does not silence the
    // buttons. The test runs before the base class's teardown and so does not depend on what that
    // does to the instance.
    if (Instance() == this) Button::anyPress = nullptr;
    Singleton<SoundManager>::OnDestroy();
}

PlayStamp SoundManager::Now() const { return {Time::FrameCount(), Time::GameTime()}; }

// Returns null for a sound that is not found, and the callers then play nothing. The warning is
// given once per cue, or a missing footstep would fill the log.
std::shared_ptr<const Sound> SoundManager::Find(Cue cue) {
    Assets* assets = Assets::Current();
    std::shared_ptr<const Sound> sound = assets ? assets->FindSound(Of(cue).name) : nullptr;
    const auto i = static_cast<size_t>(cue);
    if (!sound && !reportedMissing[i]) {
        reportedMissing[i] = true;
        Log::Warning(std::string("SoundManager - no sound \"") + Of(cue).name + "\" in the content; it stays silent");
    }
    return sound;
}

void SoundManager::Play(Cue cue) {
    AudioService* audio = AudioService::Current();
    if (!effectsOn || !audio) return;
    // Twenty tiles dissolving in one frame are one sound, not twenty stacked into a roar.
    const auto i = static_cast<size_t>(cue);
    const long frame = Time::FrameCount();
    // The stored value is the frame plus one, so the array's initial 0 means "not played yet" even
    // on frame 0. Playing on frame 0 stores 1, and a second call in that frame finds 0 + 1 and
    // returns.
    if (lastFrame[i] == frame + 1) return;
    std::shared_ptr<const Sound> sound = Find(cue);
    if (!sound) return;
    lastFrame[i] = frame + 1;
    const CueSound& c = Of(cue);
    PlayOptions options;
    // Splash at 0.9 with effectsVolume at 0.5 plays at 0.45.
    options.volume = c.volume * effectsVolume;
    options.priority = c.priority;
    options.ducksMusic = c.ducksMusic;
    audio->Play(sound, options, Now());
}

void SoundManager::PlayDissolve() { Play(Cue::Dissolve); }
void SoundManager::PlaySplash() { Play(Cue::Splash); }
void SoundManager::PlayCoin() { Play(Cue::Coin); }
void SoundManager::PlayRight() { Play(Cue::Right); }
void SoundManager::PlayWrong() { Play(Cue::Wrong); }
void SoundManager::PlayTileTouched(bool right, GameObject* level) {
    if (right) {
        // A right tile clears the memory, so the next wrong one buzzes again on the same level.
        wrongHeardOn = Ref<GameObject>();
        PlayRight();
        return;
    }
    // A new level (or a new copy of the same level) starts with a clean slate.
    if (level && wrongHeardOn.Get() == level) return;
    wrongHeardOn = Ref<GameObject>(level);
    PlayWrong();
}
void SoundManager::PlayCountdownTick() { Play(Cue::Tick); }
void SoundManager::CountdownAt(float seconds, float minutes) {
    // Only a fall counts: setting the countdown up (or back to zero) is not the time running out.
    const long shown = minutes >= 1 ? 60 : std::lround(seconds);
    // Falling from 3.6 to 3.4 rounds to 4 and then 3 and ticks; 3.3 is still 3 and stays quiet.
    // The starting value of -1 keeps the first call silent, and reaching 0 makes no tick.
    if (shownCountdown >= 0 && shown < shownCountdown && shown >= 1 && shown <= 3) PlayCountdownTick();
    shownCountdown = shown;
}

void SoundManager::PlayWin() { Play(Cue::Win); }
void SoundManager::PlayLose() { Play(Cue::Lose); }
void SoundManager::PlayButton() { Play(Cue::Button); }
void SoundManager::PlayWheelTick() { Play(Cue::WheelTick); }
void SoundManager::PlayWheelStop() { Play(Cue::WheelStop); }
void SoundManager::PlayChestOpen() { Play(Cue::ChestOpen); }
void SoundManager::PlaySkinReveal() { Play(Cue::SkinReveal); }

// Asks the audio service whether the loop still plays instead of relying on the id, so a loop that
// ended elsewhere starts again on the next call while running holds. It does not use Play, which
// gives back no voice id to stop later.
void SoundManager::SetRunning(bool running) {
    AudioService* audio = AudioService::Current();
    if (!audio) return;
    const bool playing = audio->IsPlaying(runningVoice);
    if (running && effectsOn && !playing) {
        std::shared_ptr<const Sound> sound = Find(Cue::Step);
        if (!sound) return;
        PlayOptions options;
        options.volume = Of(Cue::Step).volume * effectsVolume;
        options.loop = true;
        options.priority = Of(Cue::Step).priority;
        runningVoice = audio->Play(sound, options, Now());
    } else if (!running && playing) {
        audio->Stop(runningVoice);
        runningVoice = 0;
    }
}

bool SoundManager::IsRunningLoopPlaying() const {
    AudioService* audio = AudioService::Current();
    return audio && audio->IsPlaying(runningVoice);
}

// The track is noted even when music is off or there is no audio service, so a later ApplyMusic
// can start it.
void SoundManager::PlayMenuMusic() {
    wantedMusic = Cue::MenuMusic;
    ApplyMusic();
}

void SoundManager::PlayLevelMusic() {
    wantedMusic = Cue::LevelMusic;
    ApplyMusic();
}

void SoundManager::StopMusic() {
    // Count stands for no track. It has no table row, so ApplyMusic tests for it before calling
    // Find.
    wantedMusic = Cue::Count;
    ApplyMusic();
}

void SoundManager::ApplyMusic() {
    AudioService* audio = AudioService::Current();
    if (!audio) return;
    if (!musicOn || wantedMusic == Cue::Count) return audio->StopMusic();
    if (std::shared_ptr<const Sound> sound = Find(wantedMusic)) audio->PlayMusic(sound, Now());
}

// The choice is kept and stored even without an audio service.
void SoundManager::SetEffectsOn(bool on) {
    effectsOn = on;
    Prefs::SetInt(SOUND_EFFECTS_KEY, on ? 1 : 0);
    if (AudioService* audio = AudioService::Current(); audio && !on) {
        // Off means silent now, not after the sounds already started have run out.
        audio->StopEffects();
        // The footstep loop was stopped with the other effects, so its id is dropped; SetRunning
        // starts a new one once effects are on again.
        runningVoice = 0;
    }
}

void SoundManager::SetMusicOn(bool on) {
    musicOn = on;
    Prefs::SetInt(MUSIC_KEY, on ? 1 : 0);
    // Serves both directions: it stops the music when switched off and starts the wanted track
    // when switched on.
    ApplyMusic();
}

}  // namespace tf
