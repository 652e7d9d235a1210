#include "platform/audio/WavFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/audio/Sound.h"

namespace tf {

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

bool Decode(const uint8_t* b, size_t size, Sound& out, std::string& error) {
    if (size < 12 || std::string(reinterpret_cast<const char*>(b), 4) != "RIFF" ||
        std::string(reinterpret_cast<const char*>(b + 8), 4) != "WAVE") {
        error = "is not a WAV file";
        return false;
    }
    bool haveFormat = false;
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    // Chunks are walked with bounds checked against the file, so a truncated or lying header
    // cannot send the reader past the end.
    size_t at = 12;
    while (at + 8 <= size) {
        const std::string id(reinterpret_cast<const char*>(b + at), 4);
        const size_t length = U32(b + at + 4);
        const size_t body = at + 8;
        const size_t available = size - body;
        if (id == "fmt ") {
            if (length < 16 || length > available) {
                error = "has a damaged format chunk";
                return false;
            }
            format = U16(b + body);
            channels = U16(b + body + 2);
            rate = U32(b + body + 4);
            bits = U16(b + body + 14);
            if (format == kFormatExtensible && length >= 26) format = U16(b + body + 24);
            haveFormat = true;
        } else if (id == "data") {
            data = b + body;
            // A writer that never came back to fill in the length leaves it too long: take what is there.
            dataSize = length > available ? available : length;
        }
        if (length > available) break;
        at = body + length + (length & 1);  // chunks are padded to an even length
    }
    if (!haveFormat) {
        error = "has no format chunk";
        return false;
    }
    if (!data) {
        error = "has no sample data";
        return false;
    }
    if (format != kFormatPcm) {
        error = "is not plain PCM (format " + std::to_string(format) + ")";
        return false;
    }
    if (bits != 8 && bits != 16) {
        error = "has " + std::to_string(bits) + "-bit samples; 8 or 16 bits are read";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = "has " + std::to_string(channels) + " channels; mono or stereo are read";
        return false;
    }
    if (rate != static_cast<uint32_t>(Sound::kSampleRate)) {
        error = "has a sample rate of " + std::to_string(rate) + " Hz; the game's sounds are " +
                std::to_string(Sound::kSampleRate) + " Hz";
        return false;
    }
    const size_t bytesPerFrame = static_cast<size_t>(bits / 8) * channels;
    const size_t frames = dataSize / bytesPerFrame;
    out.samples.assign(frames, 0);
    // The content's own form, mono 16-bit, is the samples as they lie in the file.
    if constexpr (std::endian::native == std::endian::little) {
        if (bits == 16 && channels == 1) {
            if (frames > 0) std::memcpy(out.samples.data(), data, frames * sizeof(int16_t));
            return true;
        }
    }
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* f = data + i * bytesPerFrame;
        int sum = 0;
        for (int c = 0; c < channels; ++c)
            sum += bits == 16 ? static_cast<int16_t>(U16(f + c * 2)) : (static_cast<int>(f[c]) - 128) * 256;
        out.samples[i] = static_cast<int16_t>(sum / channels);
    }
    return true;
}

}  // namespace

bool DecodeWav(const std::vector<uint8_t>& bytes, Sound& out, std::string& error) {
    return Decode(bytes.data(), bytes.size(), out, error);
}

bool ReadWavFile(const std::filesystem::path& file, Sound& out, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot be read (missing or not permitted)";
        return false;
    }
    // One buffer of the file's size, read whole; a file that grows meanwhile is read to its end,
    // and a read that fails ends the bytes there, as a stream's would.
    struct stat st {};
    size_t room = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    room = room < 4096 ? 4096 : room + 1;
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[room]);
    size_t size = 0;
    for (;;) {
        if (size == room) {
            std::unique_ptr<uint8_t[]> more(new uint8_t[room * 2]);
            std::memcpy(more.get(), bytes.get(), size);
            bytes = std::move(more);
            room *= 2;
        }
        const ssize_t n = ::read(fd, bytes.get() + size, room - size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += static_cast<size_t>(n);
    }
    ::close(fd);
    return Decode(bytes.get(), size, out, error);
}

}  // namespace tf
