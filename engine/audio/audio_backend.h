#pragma once
// What the audio subsystem asks of a device: voices that play one clip each with a final gain, pitch and
// placement worked out by the subsystem (mixer groups, mute and distance roll-off are already applied).

#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

namespace engine {

class AudioClip;

using VoiceId = std::uint32_t;
inline constexpr VoiceId kNoVoice = 0;

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceParams {
    float gain = 1.0f;   // linear, >= 0
    float pitch = 1.0f;  // playback-rate factor, > 0
    bool loop = false;
    bool positional = false;  // false: heard in the middle of the head, no panning
    Vector3 position;         // world, for positional voices
    Vector3 velocity;         // world m/s, already scaled by the source's Doppler level
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;

    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Starts clip from offsetSeconds (clamped into the clip); a voice plays one clip at a time.
    virtual void Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip, float offsetSeconds) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Pause(VoiceId voice) = 0;
    virtual void Resume(VoiceId voice) = 0;
    virtual void SetParams(VoiceId voice, const VoiceParams& params) = 0;
    virtual VoiceState State(VoiceId voice) const = 0;
    // Play position in seconds of the clip; 0 when stopped.
    virtual float Offset(VoiceId voice) const = 0;
    virtual void Seek(VoiceId voice, float seconds) = 0;

    virtual void SetListener(Vector3 position, Quaternion rotation, Vector3 velocity) = 0;
    // Called once a frame after the parameters are set; dt is unscaled seconds.
    virtual void Update(float dt) = 0;
};

}  // namespace engine
