// What the game asks of the speaker: play effects and music through one mixer, fed by an audio
// device in a window run. Without a device (headless runs, tests, a machine with no sound card)
// time still passes for the voices, so sounds end as they would on a speaker, and every sound the
// service is asked to play is recorded (name, frame, game time) for tests to read.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"

namespace tf {

// When a sound was asked for, as the caller's clock tells it.
struct PlayStamp {
    long frame = 0;
    double time = 0;
};

struct PlayedSound {
    std::string name;
    long frame = 0;
    double time = 0;
    bool music = false;
    bool loop = false;
};

class AudioService {
public:
    explicit AudioService(const MixerSettings& settings = {});

    // The service the game's components reach; null when none is installed (they then stay quiet).
    static void Install(std::shared_ptr<AudioService> service);
    static AudioService* Current();

    VoiceId Play(const std::shared_ptr<const Sound>& sound, const PlayOptions& options, const PlayStamp& when = {});
    void Stop(VoiceId id);
    void StopEffects();
    bool IsPlaying(VoiceId id) const;
    int ActiveVoices() const;
    void PlayMusic(const std::shared_ptr<const Sound>& sound, const PlayStamp& when = {});
    void StopMusic();
    // The current track's name, empty when no music plays.
    std::string MusicName() const;
    float MusicDuck() const;

    // The device's side, from its own thread: the next `frames` mono samples.
    void Render(int16_t* out, size_t frames);
    // The device's side: while one is open it pulls the samples and Advance does nothing.
    void SetDeviceOpen(bool open);
    bool DeviceOpen() const;
    // With no device, lets `seconds` of sound go by unheard, so voices end and fades complete.
    void Advance(double seconds);
    // Paused, the device gets silence and every voice keeps its place (the app lost its focus).
    void SetPaused(bool paused);
    bool Paused() const;

    std::vector<PlayedSound> Played() const;
    void ClearPlayed();

private:
    void Record(const std::string& name, const PlayStamp& when, bool music, bool loop);

    mutable std::mutex lock;  // the device's thread mixes while the game thread plays and stops
    Mixer mixer;
    bool deviceOpen = false;
    bool paused = false;
    double pendingSeconds = 0;
    std::vector<PlayedSound> played;
    bool recordFull = false;
};

}  // namespace tf
