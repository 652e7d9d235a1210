// The game's software mixer: effect voices up to a fixed limit, one music track (with a cross-fade
// when it changes) stepped back under stings, summed to mono 16-bit at the sounds' own rate. It
// knows no device: the audio service feeds a speaker or a scratch buffer from it, tests a plain array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/Sound.h"

namespace tf {

using VoiceId = uint32_t;  // 0 is no voice

struct PlayOptions {
    float volume = 1;
    bool loop = false;
    // Stings (win, loss, reveals): the music steps back while one plays.
    bool ducksMusic = false;
    // With every voice busy, a new sound takes the place of the lowest-ranked voice (the oldest
    // among equals) if that ranks no higher than itself; when all of them rank higher, it is not played.
    int priority = 0;
};

struct MixerSettings {
    int maxVoices = 8;
    float masterVolume = 0.9f;
    float effectsVolume = 1.0f;
    float musicVolume = 0.55f;
    float duckLevel = 0.3f;     // the music's gain under a sting
    float duckAttack = 0.06f;   // seconds to step back
    float duckRelease = 0.6f;   // seconds to come back after the last sting
    float musicFade = 0.5f;     // seconds of cross-fade between tracks, and of fading out
    float stopFade = 0.012f;    // a stopped or displaced voice fades this long rather than clicking

    // The same settings with every value in its range (negative times as 0, gains in [0, 1]...).
    MixerSettings Sanitized() const;
};

class Mixer {
public:
    explicit Mixer(const MixerSettings& settings = {});

    VoiceId Play(std::shared_ptr<const Sound> sound, const PlayOptions& options = {});
    void Stop(VoiceId id);
    void StopEffects();
    // A voice is playing from Play until it ends or is stopped (its short fade-out does not count).
    bool IsPlaying(VoiceId id) const;
    // Effect voices that count against the limit.
    int ActiveVoices() const;

    // Starts `sound` as the looping music, cross-fading from the track before; the same track
    // again changes nothing, so a screen that asks on every visit does not restart it.
    void PlayMusic(std::shared_ptr<const Sound> sound);
    void StopMusic();
    const Sound* Music() const;
    float MusicDuck() const { return duckGain; }

    void Mix(int16_t* out, size_t frames);
    // Lets `frames` samples go by unheard: every voice, fade, end and the duck level come out
    // exactly as Mix would leave them, without producing a sample. Stretches where nothing but
    // the voices' places changes go by in one step.
    void Skip(size_t frames);
    const MixerSettings& Settings() const { return settings; }

private:
    struct Voice {
        std::shared_ptr<const Sound> sound;
        size_t position = 0;
        float volume = 1;
        float fade = 1;
        float fadeStep = 0;
        bool loop = false;
        bool ducks = false;
        bool stopping = false;
        int priority = 0;
        uint64_t order = 0;
        VoiceId id = 0;
    };
    struct MusicVoice {
        std::shared_ptr<const Sound> sound;
        size_t position = 0;
        float fade = 0;
        float fadeStep = 0;
    };
    void BeginStop(Voice& v);
    // One sample of Mix, with its value when `Hear`; both paths share it so they cannot drift apart.
    template <bool Hear>
    float Tick(float duckDown, float duckUp);
    // How many samples from now on nothing but the voices' places can change (fades and the duck
    // level at rest, no voice about to end); 0 when the next sample must be stepped one by one.
    size_t SteadySamples(float duckDown, float duckUp) const;
    float FadeStep(float seconds) const;

    MixerSettings settings;
    std::vector<Voice> voices;        // room reserved once: mixing never allocates
    std::vector<MusicVoice> fadingMusic;
    MusicVoice music;                 // the current track; no sound when none
    float duckGain = 1;
    uint64_t nextOrder = 0;
    VoiceId nextId = 0;
};

}  // namespace tf
