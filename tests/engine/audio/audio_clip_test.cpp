/*
 * Checks WAV decoding and clips built in code. The helpers assemble WAV files byte by byte, so a
 * test can choose the format, channel count, rate and bit depth and feed the result to
 * AudioClip::FromWavBytes. Decoded samples are compared as interleaved floats in the range -1 to
 * 1, and malformed input must give no clip and an exact error text. The last test covers writing
 * and reading sample data, where offsets count frames rather than single floats.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cstring>

namespace engine {
namespace {

// WAV numbers are little-endian, so the low byte goes first: 0x1234 becomes 34 12. The casts drop
// the higher bits.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, unsigned v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A WAV file with the given fmt fields and raw sample bytes; extensible writes the 40-byte fmt form.
std::vector<std::uint8_t> Wav(int format, int channels, int rate, int bits,
                              const std::vector<std::uint8_t>& samples, bool extensible = false) {
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // size is not checked
    PutTag(b, "WAVE");
    PutTag(b, "LIST");  // an unknown chunk with odd size and its pad byte is skipped
    // The chunk size counts the three data bytes without the pad byte; a reader that skips just 3
    // would land one byte early and miss the next tag.
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
    PutTag(b, "fmt ");
    // The longer form is the 16 basic bytes, a 2-byte extension size and the 22 bytes it
    // announces: 2 for valid bits, 4 for the channel mask and 16 for the subformat.
    Put32(b, extensible ? 40 : 16);
    // 0xFFFE marks the extensible form, in which the real format code moves to the first two bytes
    // of the subformat written below.
    Put16(b, extensible ? 0xFFFE : static_cast<unsigned>(format));
    Put16(b, static_cast<unsigned>(channels));
    Put32(b, static_cast<unsigned>(rate));
    Put32(b, static_cast<unsigned>(rate * channels * bits / 8));
    Put16(b, static_cast<unsigned>(channels * bits / 8));
    Put16(b, static_cast<unsigned>(bits));
    if (extensible) {
        Put16(b, 22);
        Put16(b, static_cast<unsigned>(bits));
        Put32(b, 3);
        Put16(b, static_cast<unsigned>(format));
        b.insert(b.end(), 14, 0);
    }
    PutTag(b, "data");
    Put32(b, static_cast<unsigned>(samples.size()));
    b.insert(b.end(), samples.begin(), samples.end());
    return b;
}

std::vector<std::uint8_t> Floats(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (float f : values) {
        unsigned u;
        // Copying the bytes gives the float's bit pattern without breaking the aliasing rules,
        // which a pointer cast would do.
        std::memcpy(&u, &f, 4);
        Put32(out, u);
    }
    return out;
}

TEST(AudioClip, ReadsPcm16AndFloatWav) {
    std::vector<std::uint8_t> pcm;
    // Masking the converted value keeps its 16-bit two's complement pattern: -32768 becomes
    // 0x8000.
    for (int v : {0, 16384, -32768, 32767})
        Put16(pcm, static_cast<unsigned>(v) & 0xffff);
    std::string error;
    auto clip = AudioClip::FromWavBytes(Wav(1, 2, 22050, 16, pcm), "beep", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    // Samples are counted per channel: four values over two channels are 2 frames, which also sets
    // the length.
    EXPECT_EQ(clip->samples(), 2);
    EXPECT_FLOAT_EQ(clip->length(), 2.0f / 22050.0f);
    // The divisor is 32768, so the lowest value maps to exactly -1 and the highest stays just
    // below 1.
    EXPECT_EQ(clip->data(), (std::vector<float>{0.0f, 0.5f, -1.0f, 32767.0f / 32768.0f}));

    // 8-bit samples are unsigned around 128; 24-bit ones are signed and must be sign-extended.
    auto u8 = AudioClip::FromWavBytes(Wav(1, 1, 8000, 8, {128, 192, 0}), "u8", &error);
    ASSERT_TRUE(u8) << error;
    EXPECT_EQ(u8->data(), (std::vector<float>{0.0f, 0.5f, -1.0f}));
    auto s24 = AudioClip::FromWavBytes(Wav(1, 1, 8000, 24, {0, 0, 0x40, 0, 0, 0x80, 0xff, 0xff, 0xff}), "s24",
                                       &error);
    ASSERT_TRUE(s24) << error;
    // Bytes 00 00 40 make 0x400000, half of 8388608, hence 0.5. Bytes ff ff ff are -1 once
    // sign-extended, the smallest negative step.
    EXPECT_EQ(s24->data(), (std::vector<float>{0.5f, -1.0f, -1.0f / 8388608.0f}));

    for (bool extensible : {false, true}) {
        auto f = AudioClip::FromWavBytes(Wav(3, 1, 48000, 32, Floats({0.25f, -0.75f, 3.0f}), extensible), "f",
                                         &error);
        ASSERT_TRUE(f) << error;
        EXPECT_EQ(f->data(), (std::vector<float>{0.25f, -0.75f, 1.0f}));  // out-of-range samples are clamped
    }
}

TEST(AudioClip, RejectsMalformedWav) {
    std::vector<std::uint8_t> two;
    // Two bytes are one whole 16-bit mono sample, but just half of a stereo frame.
    Put16(two, 1);
    const struct {
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        {{'R', 'I', 'F', 'F'}, "not a WAVE file"},
        {Wav(2, 1, 8000, 4, two), "unsupported sample format"},  // ADPCM
        {Wav(1, 6, 8000, 16, two), "unsupported channel count"},
        {Wav(1, 1, 0, 16, two), "unsupported sample rate"},
        {Wav(1, 2, 8000, 16, two), "no samples"},  // half a frame
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(AudioClip::FromWavBytes(c.bytes, "x", &error));
        EXPECT_EQ(error, c.error);
    }
    // A data chunk that claims more than the file holds keeps what is there.
    auto cut = Wav(1, 1, 8000, 16, two);
    // The file ends with the 4-byte data size and 2 sample bytes, so the size starts 6 from the
    // end. Its low byte goes from 2 to 255 while the sample bytes stay.
    cut[cut.size() - 6] = 0xff;  // data size low byte
    EXPECT_TRUE(AudioClip::FromWavBytes(cut, "cut"));
    std::string error;
    EXPECT_FALSE(AudioClip::LoadWav("/nonexistent.wav", &error));
    EXPECT_EQ(error, "cannot read /nonexistent.wav");
}

TEST(AudioClip, CodeMadeClipData) {
    // A clip needs at least one frame, and three channels are not supported; both calls return
    // null.
    EXPECT_FALSE(AudioClip::Create("bad", 0, 1, 44100));
    EXPECT_FALSE(AudioClip::Create("bad", 10, 3, 44100));
    auto clip = AudioClip::Create("tone", 4, 2, 8000);
    ASSERT_TRUE(clip);
    EXPECT_FLOAT_EQ(clip->length(), 0.0005f);
    const float part[] = {0.1f, 0.2f, 0.3f, 0.4f};
    const auto v0 = clip->version();
    // The array holds 4 floats, which is 2 stereo frames. Written at frame 2 they end exactly at
    // frame 4; at frame 3 they would need a fifth.
    EXPECT_TRUE(clip->SetData(part, 2));   // the last two frames
    EXPECT_FALSE(clip->SetData(part, 3));  // would run past the end
    // The refused write must not raise the version; one successful write raises it by one.
    EXPECT_EQ(clip->version(), v0 + 1);
    float out[4];
    ASSERT_TRUE(clip->GetData(out, 2));
    EXPECT_EQ(std::vector<float>(out, out + 4), std::vector<float>(part, part + 4));
    EXPECT_NE(AudioClip::Create("other", 1, 1, 8000)->id(), clip->id());
}

}  // namespace
}  // namespace engine
