/*
 * Mixes effect voices and a music track into mono 16-bit samples, one Tick for each sample. Play,
 * Stop and the music calls only set up or mark voices; Tick then moves positions and fades on and
 * drops what has ended. A stopped voice or a replaced track stays in its list while it fades out.
 * Skip moves the same state on without producing sound. Nothing here locks, so callers on several
 * threads must take turns.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tf {

namespace {

constexpr size_t kMusicTails = 3;  // tracks still fading out after quick changes of screen

// NaN and infinity become 0, so a volume that is not a number is silent and not loud.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

// Gentle saturation above 0.8 of full scale: many voices at once get louder, never a hard clip.
float SoftClip(float x) {
    // At x = 1 the part above the knee is 0.2, tanh(1) is about 0.76, and the result is about
    // 0.95. It never passes 1, so Mix can scale it to 16 bits.
    constexpr float knee = 0.8f;
    const float a = std::fabs(x);
    if (a <= knee) return x;
    const float shaped = knee + (1 - knee) * std::tanh((a - knee) / (1 - knee));
    return x < 0 ? -shaped : shaped;
}

}  // namespace

MixerSettings MixerSettings::Sanitized() const {
    MixerSettings s = *this;
    s.maxVoices = std::clamp(maxVoices, 0, 64);
    s.masterVolume = Clamp01(masterVolume);
    s.effectsVolume = Clamp01(effectsVolume);
    s.musicVolume = Clamp01(musicVolume);
    s.duckLevel = Clamp01(duckLevel);
    s.duckAttack = NonNegative(duckAttack);
    s.duckRelease = NonNegative(duckRelease);
    s.musicFade = NonNegative(musicFade);
    s.stopFade = NonNegative(stopFade);
    return s;
}

// The reserved room is a limit too: Play makes space before push_back would grow the vector.
Mixer::Mixer(const MixerSettings& s) : settings(s.Sanitized()) {
    // Voices fading out after a stop or a steal take extra slots for a few milliseconds.
    voices.reserve(static_cast<size_t>(settings.maxVoices) * 2);
    fadingMusic.reserve(kMusicTails);
}

// The change in fade for each sample: a fade of 100 samples gives 0.01. One shorter than a sample
// gives 1, done in a single step, with no division by zero.
float Mixer::FadeStep(float seconds) const {
    const float samples = seconds * Sound::kSampleRate;
    return samples < 1 ? 1.0f : 1.0f / samples;
}

void Mixer::BeginStop(Voice& v) {
    v.stopping = true;
    v.fadeStep = -FadeStep(settings.stopFade);
}

VoiceId Mixer::Play(std::shared_ptr<const Sound> sound, const PlayOptions& options) {
    if (!sound || sound->samples.empty() || settings.maxVoices == 0) return 0;
    // At the limit, the voice of lowest priority makes way, the oldest among equals, and never one
    // above the new sound's priority. With priorities 2, 1, 1 and a new 1, the older 1 is stopped.
    // If none qualifies, nothing is changed and 0 is returned.
    if (ActiveVoices() >= settings.maxVoices) {
        Voice* victim = nullptr;
        for (Voice& v : voices) {
            if (v.stopping || v.priority > options.priority) continue;
            if (!victim || v.priority < victim->priority || (v.priority == victim->priority && v.order < victim->order))
                victim = &v;
        }
        if (!victim) return 0;
        BeginStop(*victim);
    }
    if (voices.size() >= voices.capacity()) {
        // Every spare slot still holds a fading voice: cut the quietest, it is nearly silent anyway.
        auto quietest = std::min_element(voices.begin(), voices.end(), [](const Voice& a, const Voice& b) {
            return a.stopping != b.stopping ? a.stopping : a.fade < b.fade;
        });
        *quietest = std::move(voices.back());
        voices.pop_back();
    }
    Voice v;
    v.sound = std::move(sound);
    v.volume = Clamp01(options.volume);
    v.loop = options.loop;
    v.ducks = options.ducksMusic;
    v.priority = options.priority;
    v.order = ++nextOrder;
    // 0 means no voice, so the counter steps over it.
    if (++nextId == 0) ++nextId;
    v.id = nextId;
    voices.push_back(std::move(v));
    return nextId;
}

void Mixer::Stop(VoiceId id) {
    for (Voice& v : voices)
        if (v.id == id && !v.stopping) BeginStop(v);
}

void Mixer::StopEffects() {
    for (Voice& v : voices)
        if (!v.stopping) BeginStop(v);
}

bool Mixer::IsPlaying(VoiceId id) const {
    if (id == 0) return false;
    return std::any_of(voices.begin(), voices.end(), [id](const Voice& v) { return v.id == id && !v.stopping; });
}

int Mixer::ActiveVoices() const {
    return static_cast<int>(std::count_if(voices.begin(), voices.end(), [](const Voice& v) { return !v.stopping; }));
}

// A track already playing goes on untouched. Otherwise the old track moves to fadingMusic and the
// new one starts at fade 0, so the two overlap.
void Mixer::PlayMusic(std::shared_ptr<const Sound> sound) {
    if (!sound || sound->samples.empty()) return StopMusic();
    if (music.sound == sound && music.fadeStep >= 0) return;
    StopMusic();
    music = MusicVoice{std::move(sound), 0, 0, FadeStep(settings.musicFade)};
}

void Mixer::StopMusic() {
    if (!music.sound) return;
    if (fadingMusic.size() >= kMusicTails) {
        auto quietest = std::min_element(fadingMusic.begin(), fadingMusic.end(),
                                         [](const MusicVoice& a, const MusicVoice& b) { return a.fade < b.fade; });
        // The quietest tail is cut to keep the list within its reserved room.
        fadingMusic.erase(quietest);
    }
    music.fadeStep = -FadeStep(settings.musicFade);
    fadingMusic.push_back(std::move(music));
    music = MusicVoice{};
}

const Sound* Mixer::Music() const { return music.sound.get(); }

// One sample of time. With Hear false the positions, fades and ducking move just the same, and
// only the sound is left out.
template <bool Hear>
float Mixer::Tick(float duckDown, float duckUp) {
    auto musicSample = [](MusicVoice& m) {
        const auto& s = m.sound->samples;
        if (m.position >= s.size()) m.position = 0;
        const float v = Hear ? s[m.position] * m.fade : 0.0f;
        ++m.position;
        m.fade = std::clamp(m.fade + m.fadeStep, 0.0f, 1.0f);
        return v;
    };
    float effects = 0;
    bool ducking = false;
    bool anyEnded = false;
    for (Voice& v : voices) {
        const auto& s = v.sound->samples;
        // A voice is found finished on the tick after its last sample, and `continue` keeps it
        // from ducking the music.
        if (v.position >= s.size()) {
            if (!v.loop) {
                anyEnded = true;
                v.fade = 0;
                continue;
            }
            v.position = 0;
        }
        if constexpr (Hear) effects += s[v.position] * v.volume * v.fade;
        ++v.position;
        if (v.fadeStep != 0) v.fade = std::clamp(v.fade + v.fadeStep, 0.0f, 1.0f);
        if (v.stopping && v.fade <= 0) anyEnded = true;
        ducking = ducking || (v.ducks && !v.stopping);
    }
    if (anyEnded)
        std::erase_if(voices, [](const Voice& v) {
            return (v.stopping && v.fade <= 0) || (!v.loop && v.position >= v.sound->samples.size());
        });

    duckGain = ducking ? std::max(settings.duckLevel, duckGain - duckDown) : std::min(1.0f, duckGain + duckUp);
    float tracks = 0;
    if (music.sound) tracks += musicSample(music);
    bool tailEnded = false;
    for (MusicVoice& m : fadingMusic) {
        tracks += musicSample(m);
        tailEnded = tailEnded || m.fade <= 0;
    }
    if (tailEnded) std::erase_if(fadingMusic, [](const MusicVoice& m) { return m.fade <= 0; });
    if constexpr (!Hear) return 0;
    return settings.masterVolume * (effects * settings.effectsVolume + tracks * settings.musicVolume * duckGain) /
           32768.0f;
}

void Mixer::Mix(int16_t* out, size_t frames) {
    // The ducking range spread over the attack time: with duckLevel 0.4 and an attack of 100
    // samples, 0.6 * 0.01 = 0.006 comes off for each sample.
    const float duckDown = (1 - settings.duckLevel) * FadeStep(settings.duckAttack);
    const float duckUp = (1 - settings.duckLevel) * FadeStep(settings.duckRelease);
    for (size_t i = 0; i < frames; ++i)
        out[i] = static_cast<int16_t>(std::lround(SoftClip(Tick<true>(duckDown, duckUp)) * 32767.0f));
}

// How many ticks in a row would move nothing but positions. 0 means the next tick must be run; the
// largest size_t means nothing sets a limit.
size_t Mixer::SteadySamples(float duckDown, float duckUp) const {
    // A fade is at rest when one more step leaves it where it is; the same holds for every later
    // step, since each is the same computation on the same value.
    auto still = [](float fade, float step) { return std::clamp(fade + step, 0.0f, 1.0f) == fade; };
    size_t steady = std::numeric_limits<size_t>::max();
    bool ducking = false;
    for (const Voice& v : voices) {
        if (v.stopping && v.fade <= 0) return 0;
        if (v.fadeStep != 0 && !still(v.fade, v.fadeStep)) return 0;
        const size_t size = v.sound->samples.size();
        // A voice that will not loop ends on the sample after its last one.
        if (!v.loop) steady = std::min(steady, v.position >= size ? 0 : size - v.position);
        ducking = ducking || (v.ducks && !v.stopping);
    }
    const float nextDuck =
        ducking ? std::max(settings.duckLevel, duckGain - duckDown) : std::min(1.0f, duckGain + duckUp);
    if (nextDuck != duckGain) return 0;
    if (music.sound && !still(music.fade, music.fadeStep)) return 0;
    for (const MusicVoice& m : fadingMusic)
        if (m.fade <= 0 || !still(m.fade, m.fadeStep)) return 0;
    return steady;
}

// Ends in the state that `frames` ticks would give, but jumps over steady stretches. Each pass
// uses up at least one frame, so the loop ends.
void Mixer::Skip(size_t frames) {
    const float duckDown = (1 - settings.duckLevel) * FadeStep(settings.duckAttack);
    const float duckUp = (1 - settings.duckLevel) * FadeStep(settings.duckRelease);
    // Where a looping voice is after n > 0 samples from `position`: it wraps to the start on the
    // sample after its last one.
    auto looped = [](size_t position, size_t size, size_t n) {
        // With size 100, position 90 and n = 25, (90 + 24) % 100 + 1 = 15: ten samples to the end,
        // then fifteen. With n = 10 it gives 100, the end itself, where Tick also leaves it.
        const size_t from = position >= size ? 0 : position;
        return (from + n - 1) % size + 1;
    };
    while (frames > 0) {
        const size_t n = std::min(frames, SteadySamples(duckDown, duckUp));
        if (n == 0) {
            Tick<false>(duckDown, duckUp);
            --frames;
            continue;
        }
        // A voice that does not loop cannot run past its end here, as SteadySamples returns no
        // more than it has left.
        for (Voice& v : voices)
            v.position = v.loop ? looped(v.position, v.sound->samples.size(), n) : v.position + n;
        if (music.sound) music.position = looped(music.position, music.sound->samples.size(), n);
        for (MusicVoice& m : fadingMusic) m.position = looped(m.position, m.sound->samples.size(), n);
        frames -= n;
    }
}

}  // namespace tf
