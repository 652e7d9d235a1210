// Reading WAV files: the forms the game takes, the ones it refuses with a reason, and headers that
// lie about their lengths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/audio/Sound.h"
#include "platform/audio/WavFile.h"

namespace tf {
namespace {

// The defaults are a form the decoder accepts, so a test changes one field and knows that field
// caused the outcome.
struct WavLayout {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = Sound::kSampleRate;
    uint16_t bits = 16;
};

// Low byte first, as RIFF wants on any host: 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(v & 0xFF);
    b.push_back(v >> 8);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xFF);
}
// Copies exactly four characters and no terminator, so a shorter name needs its padding, as in
// "fmt ".
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(tag[i]));
}

// A RIFF file of the given form around `data`; `dataLength` overrides the data chunk's stated length.
std::vector<uint8_t> Wav(const WavLayout& layout, const std::vector<uint8_t>& data, int64_t dataLength = -1,
                         bool withFormat = true, bool extraChunk = false) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // readers do not rely on it; neither do we
    PutTag(b, "WAVE");
    if (extraChunk) {
        PutTag(b, "LIST");
        // The stated length leaves out the pad byte. A reader that moves on by 3 instead of 4
        // lands on the pad and misreads the next tag.
        Put32(b, 3);
        b.insert(b.end(), {'a', 'b', 'c', 0});  // odd length, padded
    }
    if (withFormat) {
        PutTag(b, "fmt ");
        Put32(b, 16);
        Put16(b, layout.format);
        Put16(b, layout.channels);
        Put32(b, layout.rate);
        // Bytes per second, then bytes per frame across all channels: 16-bit stereo has 2 * 16 / 8
        // = 4 per frame.
        Put32(b, layout.rate * layout.channels * layout.bits / 8);
        Put16(b, static_cast<uint16_t>(layout.channels * layout.bits / 8));
        Put16(b, layout.bits);
    }
    PutTag(b, "data");
    // The parameter is 64 bits wide so that a huge 32-bit length such as 0xFFFFFFF0 stays positive
    // and is not taken for the -1 that means "use the real size".
    Put32(b, dataLength < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(dataLength));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The cast keeps the two's complement bits: -32768 is stored as 00 80.
std::vector<uint8_t> Pcm16(std::initializer_list<int16_t> values) {
    std::vector<uint8_t> b;
    for (int16_t v : values) Put16(b, static_cast<uint16_t>(v));
    return b;
}

TEST(WavFile, ReadsMono16BitSamplesPastOtherChunks) {
    Sound s;
    std::string error;
    ASSERT_TRUE(DecodeWav(Wav({}, Pcm16({0, 1000, -32768, 32767}), -1, true, true), s, error)) << error;
    EXPECT_EQ(s.samples, (std::vector<int16_t>{0, 1000, -32768, 32767}));
}

TEST(WavFile, FoldsStereoToMonoAndWidens8BitSamples) {
    Sound stereo;
    std::string error;
    WavLayout two;
    two.channels = 2;
    ASSERT_TRUE(DecodeWav(Wav(two, Pcm16({1000, 3000, -200, -400})), stereo, error)) << error;
    // Each pair is averaged, not summed: (1000 + 3000) / 2 = 2000 and (-200 - 400) / 2 = -300.
    EXPECT_EQ(stereo.samples, (std::vector<int16_t>{2000, -300}));

    Sound bytes;
    WavLayout eight;
    eight.bits = 8;
    ASSERT_TRUE(DecodeWav(Wav(eight, {128, 255, 0}), bytes, error)) << error;
    // 8-bit WAV samples are unsigned with silence at 128, so 255 becomes (255 - 128) * 256 and 0
    // becomes the lowest 16-bit value.
    EXPECT_EQ(bytes.samples, (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
}

TEST(WavFile, ADataLengthPastTheEndTakesWhatIsThere) {
    Sound s;
    std::string error;
    // A writer killed before it filled in the length; and an odd byte left over.
    std::vector<uint8_t> data = Pcm16({5, 6, 7});
    // Seven bytes are now present: three whole samples and half of a fourth, which must be
    // dropped.
    data.push_back(0x11);
    ASSERT_TRUE(DecodeWav(Wav({}, data, 0xFFFFFFF0), s, error)) << error;
    EXPECT_EQ(s.samples, (std::vector<int16_t>{5, 6, 7}));
}

TEST(WavFile, RefusesWhatItCannotPlayAndSaysWhy) {
    WavLayout hiRate;
    hiRate.rate = 44100;
    WavLayout deep;
    deep.bits = 24;
    WavLayout floats;
    floats.format = 3;
    WavLayout surround;
    surround.channels = 6;
    // Thirteen bytes are more than the 12 of a RIFF header, so it is the tags that must give this
    // one away, not its length.
    std::vector<uint8_t> garbage = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> truncatedFormat = Wav({}, {});
    // 12 bytes of file header and 8 of chunk header remain: the chunk promises 16 bytes and has
    // none.
    truncatedFormat.resize(20);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"another format", garbage, "is not a WAV file"},
        {"empty", {}, "is not a WAV file"},
        {"no format chunk", Wav({}, Pcm16({1}), -1, false), "has no format chunk"},
        {"cut inside the format", truncatedFormat, "has a damaged format chunk"},
        {"44.1 kHz", Wav(hiRate, Pcm16({1})), "sample rate of 44100 Hz"},
        {"24-bit", Wav(deep, {1, 2, 3}), "24-bit samples"},
        {"float samples", Wav(floats, {0, 0, 0, 0}), "not plain PCM"},
        {"six channels", Wav(surround, Pcm16({1, 2, 3, 4, 5, 6})), "6 channels"},
    };
    // The sound and the message are new for each case, so a reason left by an earlier case cannot
    // satisfy a later one.
    for (const auto& c : cases) {
        Sound s;
        std::string error;
        EXPECT_FALSE(DecodeWav(c.bytes, s, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(WavFile, AMissingFileIsAnErrorNotACrash) {
    Sound s;
    std::string error;
    EXPECT_FALSE(ReadWavFile("/nonexistent/tilefall/none.wav", s, error));
    EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

}  // namespace
}  // namespace tf
