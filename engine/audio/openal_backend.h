#pragma once
// OpenAL Soft output. Distance roll-off is worked out by the audio subsystem, so OpenAL runs with no
// distance model and only pans positional voices by direction. World positions are left-handed (z forward);
// OpenAL's frame is right-handed, so z is negated at this boundary.

#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/audio_backend.h"

struct ALCdevice_struct;  // OpenAL's ALCdevice and ALCcontext
struct ALCcontext_struct;

namespace engine {

class OpenAlBackend : public AudioBackend {
public:
    // The default output device; null when the system has none.
    static std::unique_ptr<OpenAlBackend> OpenDefault();
    // A loopback device: nothing reaches a speaker, RenderSamples mixes on demand. Deterministic; null when
    // the ALC_SOFT_loopback extension is missing.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int frequency = 44100);
    ~OpenAlBackend() override;
    OpenAlBackend(const OpenAlBackend&) = delete;
    OpenAlBackend& operator=(const OpenAlBackend&) = delete;

    // Mixes out.size() / 2 frames of interleaved stereo floats; loopback devices only.
    bool RenderSamples(std::span<float> out);

    std::string_view Name() const override { return loopback_ ? "openal-loopback" : "openal"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds) override;
    void Stop(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetParams(VoiceId voice, const VoiceParams& params) override;
    VoiceState State(VoiceId voice) const override;
    float Offset(VoiceId voice) const override;
    void Seek(VoiceId voice, float seconds) override;
    void SetListener(Vector3 position, Quaternion rotation, Vector3 velocity) override;
    void Update(float dt) override;

private:
    struct Voice {
        unsigned source = 0;
        unsigned buffer = 0;
        std::shared_ptr<const AudioClip> clip;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned version = 0;
        unsigned name = 0;
    };

    OpenAlBackend(ALCdevice_struct* device, bool loopback);
    bool MakeContext(const int* attributes);
    void MakeCurrent() const;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void PurgeBuffers();
    bool InUse(unsigned buffer) const;
    const Voice* Find(VoiceId voice) const;

    ALCdevice_struct* device_ = nullptr;
    ALCcontext_struct* context_ = nullptr;
    bool loopback_ = false;
    bool floatFormat_ = false;
    void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT
    std::map<VoiceId, Voice> voices_;
    std::map<std::uint64_t, Buffer> buffers_;  // by clip id
    std::vector<unsigned> orphans_;            // replaced buffers still attached to a voice
    VoiceId next_ = 1;
};

// The default device when there is one, else the silent backend (with one log line saying so).
std::unique_ptr<AudioBackend> CreateAudioBackend();

}  // namespace engine
