#pragma once
// Sample data of a sound: loaded from a WAV file or filled in code. Samples are floats in [-1, 1],
// interleaved by channel. Clips are shared assets (std::shared_ptr); sources keep the clip they play alive.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    static constexpr int kMaxChannels = 2;
    static constexpr int kMaxFrequency = 384000;

    // A silent clip of lengthSamples frames; null when a size is out of range (channels 1..2,
    // frequency 1..384000 Hz, length >= 1).
    static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels,
                                             int frequency);
    // WAV: PCM 8/16/24/32-bit or 32-bit float, mono or stereo, also in the extensible header form. Null on
    // a read or format error, with the reason in error.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path, std::string* error = nullptr);
    static std::shared_ptr<AudioClip> FromWavBytes(std::span<const std::uint8_t> bytes, std::string name,
                                                   std::string* error = nullptr);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }  // frames per second
    int channels() const { return channels_; }
    int samples() const { return samples_; }  // frames (samples per channel)
    float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }  // seconds

    // Writes interleaved samples from frame offsetSamples on; false (nothing written) when they do not fit.
    bool SetData(std::span<const float> data, int offsetSamples);
    bool GetData(std::span<float> out, int offsetSamples) const;
    const std::vector<float>& data() const { return data_; }

    // Identity and a counter bumped by SetData, so backends can cache uploaded buffers.
    std::uint64_t id() const { return id_; }
    std::uint32_t version() const { return version_; }

private:
    AudioClip() = default;

    std::string name_;
    int frequency_ = 44100;
    int channels_ = 1;
    int samples_ = 0;
    std::vector<float> data_;
    std::uint64_t id_ = 0;
    std::uint32_t version_ = 0;
};

}  // namespace engine
