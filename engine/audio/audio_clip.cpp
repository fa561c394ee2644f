/*
 * Builds sample buffers from silence or from WAV bytes and lets callers copy samples in and out.
 * LoadWav reads a file into memory and hands it to FromWavBytes, which walks the chunks, checks
 * the format and converts each sample to float in a clip made by Create. Both loaders report
 * failure as null plus a text, while SetData and GetData return false and copy nothing. Offsets
 * count frames but spans count single floats, so a stereo frame takes two.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>

namespace engine {
namespace {

// Starts at 1 so that created clips differ from the default id 0; atomic, so clips made on several
// threads still get distinct ids.
std::atomic<std::uint64_t> gNextClipId{1};

// Builds the value from single bytes, low byte first as WAV stores it, so neither host byte order
// nor alignment matters.
std::uint32_t U32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

std::shared_ptr<AudioClip> Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return nullptr;
}

// Expects a format and depth already checked by FromWavBytes, since an unlisted depth is read as a
// 32-bit integer. 8-bit samples are unsigned with silence at 128; the wider ones are signed, so
// 16-bit -32768 gives -1 and 16384 gives 0.5.
float DecodeSample(const std::uint8_t* p, int format, int bits) {
    if (format == 3) {
        float f;
        const std::uint32_t u = U32(p);
        std::memcpy(&f, &u, 4);
        return f;
    }
    switch (bits) {
        case 8:
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case 16:
            return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
        case 24: {
            std::int32_t v = static_cast<std::int32_t>(p[0] | p[1] << 8 | p[2] << 16);
            // Extends the sign from bit 23: 0xFFFFFF is 16777215, and taking off 16777216 gives
            // -1.
            if (v & 0x800000) v -= 0x1000000;
            return static_cast<float>(v) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int lengthSamples, int channels,
                                             int frequency) {
    if (lengthSamples < 1 || channels < 1 || channels > kMaxChannels || frequency < 1 ||
        frequency > kMaxFrequency)
        return nullptr;
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->samples_ = lengthSamples;
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->data_.assign(static_cast<size_t>(lengthSamples) * static_cast<size_t>(channels), 0.0f);
    clip->id_ = gNextClipId++;
    return clip;
}

bool AudioClip::SetData(std::span<const float> data, int offsetSamples) {
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    // Comparing with the room left avoids a sum that could overflow. In a stereo clip of 100
    // frames, offset 90 leaves 200 - 180 = 20 floats, so 21 are refused. A negative offset wraps
    // in start but is rejected before start is used.
    if (offsetSamples < 0 || start > data_.size() || data.size() > data_.size() - start) return false;
    std::copy(data.begin(), data.end(), data_.begin() + static_cast<std::ptrdiff_t>(start));
    ++version_;
    return true;
}

bool AudioClip::GetData(std::span<float> out, int offsetSamples) const {
    const size_t start = static_cast<size_t>(offsetSamples) * static_cast<size_t>(channels_);
    if (offsetSamples < 0 || start > data_.size() || out.size() > data_.size() - start) return false;
    std::copy_n(data_.begin() + static_cast<std::ptrdiff_t>(start), out.size(), out.begin());
    return true;
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return Fail(error, "cannot read " + path);
    // One read of the whole file: a byte-wise copy through stream iterators costs more than the decoding.
    const std::streamoff size = in.tellg();
    // An empty file reads zero bytes without error and is then refused by FromWavBytes for its
    // missing header.
    std::vector<std::uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Fail(error, "cannot read " + path);
    std::string name = path;
    if (const size_t slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    // The directory is cut first, so a dot in a folder name cannot shorten the result:
    // sounds/v1.2/idle.wav gives idle.
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name = name.substr(0, dot);
    return FromWavBytes(bytes, std::move(name), error);
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::span<const std::uint8_t> bytes, std::string name,
                                                   std::string* error) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return Fail(error, "not a WAVE file");
    int format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    const std::uint8_t* samples = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    // Ends when fewer than 8 bytes remain, too few for a chunk's tag and size. Unknown chunks are
    // skipped, and fmt and data may come in either order because decoding waits until after the
    // loop.
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        const size_t size = U32(chunk + 4);
        const size_t body = pos + 8;
        const size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) return Fail(error, "bad fmt chunk");
            format = U16(chunk + 8);
            channels = U16(chunk + 10);
            rate = U32(chunk + 12);
            bits = U16(chunk + 22);
            if (format == 0xFFFE) {
                if (size < 40) return Fail(error, "bad fmt chunk");
                format = U16(chunk + 32);  // first two bytes of the sub-format GUID
            }
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            samples = chunk + 8;
            dataSize = size < available ? size : available;  // a truncated file keeps what it has
        }
        // A chunk that claims more bytes than remain has no successor to find; a shortened data
        // chunk noted above is still used.
        if (size > available) break;
        // Chunks are padded to an even length: a size of 5 moves on by 6 bytes.
        pos = body + size + (size & 1);
    }
    if (format == 0) return Fail(error, "no fmt chunk");
    if (!samples) return Fail(error, "no data chunk");
    const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    const bool flt = format == 3 && bits == 32;
    if (!pcm && !flt) return Fail(error, "unsupported sample format");
    if (channels < 1 || channels > kMaxChannels) return Fail(error, "unsupported channel count");
    if (rate < 1 || rate > static_cast<std::uint32_t>(kMaxFrequency))
        return Fail(error, "unsupported sample rate");
    const size_t frameBytes = static_cast<size_t>(channels) * static_cast<size_t>(bits / 8);
    // Drops an incomplete last frame: 1003 bytes of 16-bit stereo, at 4 bytes a frame, give 250
    // frames.
    const size_t frames = dataSize / frameBytes;
    if (frames < 1 || frames > 0x7fffffff) return Fail(error, "no samples");

    // The checks above cover Create's own limits, so its range test cannot fail here.
    auto clip = Create(std::move(name), static_cast<int>(frames), channels, static_cast<int>(rate));
    const size_t count = frames * static_cast<size_t>(channels);
    const size_t step = static_cast<size_t>(bits / 8);
    for (size_t i = 0; i < count; ++i) {
        float v = DecodeSample(samples + i * step, format, bits);
        if (!(v >= -1.0f)) v = v != v ? 0.0f : -1.0f;  // NaN -> 0, clamp to [-1, 1]
        if (v > 1.0f) v = 1.0f;
        // Written straight into the buffer, so a freshly loaded clip still has version 0.
        clip->data_[i] = v;
    }
    return clip;
}

}  // namespace engine
