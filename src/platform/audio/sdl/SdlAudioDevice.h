// The speaker: an SDL audio device that pulls mono 16-bit samples from an audio service on SDL's
// own thread. Only the app links it, so the game and its tests never need a sound card.
#pragma once

#include <cstdint>
#include <string>

namespace tf {

class AudioService;

class SdlAudioDevice {
public:
    SdlAudioDevice() = default;
    ~SdlAudioDevice() { Close(); }
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // False with a one-line reason when no device can be had; the service then plays on unheard.
    bool Open(AudioService& service, std::string& error);
    void Close();
    bool IsOpen() const { return device != 0; }
    // "pulseaudio, 48000 Hz", for the log.
    const std::string& Description() const { return description; }

private:
    static void Pull(void* self, uint8_t* stream, int length);

    uint32_t device = 0;
    bool audioStarted = false;
    AudioService* service = nullptr;
    std::string description;
};

}  // namespace tf
