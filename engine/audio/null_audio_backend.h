#pragma once
// A silent backend that keeps each voice's play state and moves its play position by frame time
// (dt x pitch), stopping or wrapping at the clip's end. Tests read the voices back.

#include <map>

#include "engine/audio/audio_backend.h"

namespace engine {

class NullAudioBackend : public AudioBackend {
public:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceState state = VoiceState::Stopped;
        float offset = 0.0f;  // seconds
        VoiceParams params;
    };

    std::string_view Name() const override { return "null"; }
    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override { voices_.erase(voice); }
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

    const Voice* Find(VoiceId voice) const;
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    // Voices playing clip now.
    int PlayingCount(const AudioClip* clip) const;
    Vector3 listenerPosition() const { return listenerPosition_; }

private:
    std::map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    Vector3 listenerPosition_;
};

}  // namespace engine
