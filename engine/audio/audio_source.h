#pragma once
// A sound emitter on a scene object. Its gain each frame is
//   volume x (mixer group gains up to the root) x (mute ? 0 : 1) x lerp(1, roll-off, spatialBlend)
//   x AudioListener::volume,
// with roll-off from the distance to the listener (see DistanceRolloff), and its pitch is
// pitch x (mixer group pitches). Changes reach the device at the end of the frame; Play applies them at once.

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/audio/audio_rolloff.h"
#include "engine/scene/behaviour.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioSubsystem;

class AudioSource : public Behaviour {
public:
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback-rate factor, > 0
    bool loop = false;
    bool playOnAwake = true;  // plays each time the source becomes enabled on an active object
    bool mute = false;
    float spatialBlend = 0.0f;  // 0 = 2D (no roll-off, no panning) .. 1 = fully 3D
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    float minDistance = 1.0f;    // metres
    float maxDistance = 500.0f;  // metres
    float dopplerLevel = 1.0f;   // 0 = no pitch shift from motion
    float spread = 0.0f;         // degrees; kept for content, the devices here render point sources
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    // Plays clip from the start, or from the time set since the last Play (also while playing: set the time,
    // then Play, to restart there). Ignored with no clip or while the source is disabled or its object is
    // inactive (warning line).
    void Play();
    // Plays another clip once over whatever plays, scaled by volumeScale; not affected by loop or time.
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    void Stop();  // also stops the one-shots
    void Pause();
    void UnPause();
    // The main clip is playing (not paused, not finished).
    bool isPlaying() const;
    // Play position of the main clip in seconds.
    float time() const;
    void SetTime(float seconds);

    // Gain and pitch last sent to the device for the main clip.
    float EffectiveGain() const { return params_.gain; }
    float EffectivePitch() const { return params_.pitch; }
    VoiceId voice() const { return voice_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSubsystem;
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };

    AudioBackend* Backend() const;
    // Works out the gain, pitch and placement for this frame; dt for the Doppler velocity.
    void Sync(float dt);
    void ReleaseVoices();

    AudioSubsystem* registeredWith_ = nullptr;
    VoiceId voice_ = kNoVoice;
    std::vector<OneShot> oneShots_;
    VoiceParams params_;
    float pendingTime_ = 0.0f;  // start of the next Play, when hasPendingTime_
    bool hasPendingTime_ = false;
    Vector3 lastPosition_;
    bool hasLastPosition_ = false;
};

}  // namespace engine
