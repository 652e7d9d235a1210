#include "platform/audio/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstring>

#include "platform/audio/AudioService.h"
#include "platform/audio/Sound.h"

namespace tf {

namespace {
// About 23 ms at 22050 Hz: short enough that a tap's sound feels immediate, long enough for
// a busy frame not to starve the device.
constexpr Uint16 kBufferFrames = 512;
void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

// With no sound card, ALSA prints a dozen lines of its own to stderr while SDL tries it; the game
// says what happened once, in its log. ALSA's own switch for that is set on the copy SDL loaded.
void QuietAlsa() {
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "alsa") != 0) return;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&SilentAlsa);
    dlclose(alsa);  // only the reference taken here; SDL keeps the library loaded
}

}  // namespace

void SdlAudioDevice::Pull(void* self, uint8_t* stream, int length) {
    auto* d = static_cast<SdlAudioDevice*>(self);
    d->service->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(length) / sizeof(int16_t));
}

bool SdlAudioDevice::Open(AudioService& target, std::string& error) {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL cannot start its audio: ") + SDL_GetError();
        return false;
    }
    audioStarted = true;
    QuietAlsa();
    service = &target;
    SDL_AudioSpec want{};
    want.freq = Sound::kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Pull;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts our mono 22050 Hz to whatever the hardware takes.
    device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        error = SDL_GetError();
        if (error.empty()) error = "no audio device";
        Close();
        return false;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    description = std::string(driver ? driver : "?") + ", " + std::to_string(have.freq) + " Hz";
    service->SetDeviceOpen(true);
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (device != 0) {
        // Closing waits for the callback to return, so the service is never mixed after this.
        SDL_CloseAudioDevice(device);
        device = 0;
        if (service) service->SetDeviceOpen(false);
    }
    service = nullptr;
    if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioStarted = false;
}

}  // namespace tf
