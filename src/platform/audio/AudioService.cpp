/*
 * Guards one Mixer with a mutex, so the game thread can start and stop sounds while the device's
 * thread renders them. Samples go by in one of two ways: Render when a device pulls them, or
 * Advance when none is open. Play and PlayMusic also note what was asked for, up to a fixed number
 * of entries.
 */
#include "platform/audio/AudioService.h"

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"

namespace tf {

namespace {

// A long headless run asking for a sound every frame still keeps its memory bounded.
constexpr size_t kMostRecorded = 50000;

std::shared_ptr<AudioService>& Slot() {
    static std::shared_ptr<AudioService> installed;
    return installed;
}

}  // namespace

// Room for a long session's sounds up front, so the record does not grow in the middle of play.
AudioService::AudioService(const MixerSettings& settings) : mixer(settings) { played.reserve(1024); }

// Drops the slot's share of the service installed before. A pointer taken from Current() does not
// own the service and must not be kept across this call.
void AudioService::Install(std::shared_ptr<AudioService> service) { Slot() = std::move(service); }

AudioService* AudioService::Current() { return Slot().get(); }

// The caller must hold `lock`, which one thread cannot take twice. Past the limit the sound still
// plays, and one warning is logged until ClearPlayed.
void AudioService::Record(const std::string& name, const PlayStamp& when, bool music, bool loop) {
    if (played.size() >= kMostRecorded) {
        if (!recordFull) Log::Warning("Audio - " + std::to_string(kMostRecorded) + " sounds recorded; later ones are not");
        recordFull = true;
        return;
    }
    played.push_back({name, when.frame, when.time, music, loop});
}

// Records before asking the mixer, so a sound it refuses for want of a voice is still in the
// record. A null sound gives 0 and no entry.
VoiceId AudioService::Play(const std::shared_ptr<const Sound>& sound, const PlayOptions& options,
                           const PlayStamp& when) {
    if (!sound) return 0;
    std::lock_guard<std::mutex> guard(lock);
    Record(sound->name, when, false, options.loop);
    return mixer.Play(sound, options);
}

void AudioService::Stop(VoiceId id) {
    std::lock_guard<std::mutex> guard(lock);
    mixer.Stop(id);
}

void AudioService::StopEffects() {
    std::lock_guard<std::mutex> guard(lock);
    mixer.StopEffects();
}

bool AudioService::IsPlaying(VoiceId id) const {
    std::lock_guard<std::mutex> guard(lock);
    return mixer.IsPlaying(id);
}

int AudioService::ActiveVoices() const {
    std::lock_guard<std::mutex> guard(lock);
    return mixer.ActiveVoices();
}

void AudioService::PlayMusic(const std::shared_ptr<const Sound>& sound, const PlayStamp& when) {
    std::lock_guard<std::mutex> guard(lock);
    if (!sound) return mixer.StopMusic();
    // The same track asked for again neither restarts nor gets a second entry.
    if (mixer.Music() == sound.get()) return;
    Record(sound->name, when, true, true);
    mixer.PlayMusic(sound);
}

void AudioService::StopMusic() {
    std::lock_guard<std::mutex> guard(lock);
    mixer.StopMusic();
}

std::string AudioService::MusicName() const {
    std::lock_guard<std::mutex> guard(lock);
    const Sound* s = mixer.Music();
    return s ? s->name : std::string();
}

float AudioService::MusicDuck() const {
    std::lock_guard<std::mutex> guard(lock);
    return mixer.MusicDuck();
}

void AudioService::Render(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> guard(lock);
    if (paused) {
        std::fill(out, out + frames, int16_t{0});
        return;
    }
    mixer.Mix(out, frames);
}

void AudioService::SetDeviceOpen(bool open) {
    std::lock_guard<std::mutex> guard(lock);
    deviceOpen = open;
    // A fraction of a sample left from before the change is forgotten.
    pendingSeconds = 0;
}

bool AudioService::DeviceOpen() const {
    std::lock_guard<std::mutex> guard(lock);
    return deviceOpen;
}

void AudioService::Advance(double seconds) {
    std::lock_guard<std::mutex> guard(lock);
    // Written as !(seconds > 0) so that NaN is turned away too.
    if (deviceOpen || paused || !(seconds > 0)) return;
    // Whole samples only; the remainder waits for the next call so no time is lost at 1/60 s frames.
    pendingSeconds += seconds;
    // If 0.4 of a sample was left over and this call brings 100.7, 101 go by now and 0.1 is kept.
    auto frames = static_cast<size_t>(std::floor(pendingSeconds * Sound::kSampleRate));
    pendingSeconds -= static_cast<double>(frames) / Sound::kSampleRate;
    // Nobody hears these samples: only the voices' bookkeeping moves on.
    mixer.Skip(frames);
}

void AudioService::SetPaused(bool p) {
    std::lock_guard<std::mutex> guard(lock);
    paused = p;
}

bool AudioService::Paused() const {
    std::lock_guard<std::mutex> guard(lock);
    return paused;
}

std::vector<PlayedSound> AudioService::Played() const {
    std::lock_guard<std::mutex> guard(lock);
    return played;
}

void AudioService::ClearPlayed() {
    std::lock_guard<std::mutex> guard(lock);
    played.clear();
    recordFull = false;
}

}  // namespace tf
