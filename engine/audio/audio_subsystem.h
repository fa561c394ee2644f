#pragma once
// Owns the audio device and the live sources and listeners. At the end of each frame it sends every
// source's gain, pitch and placement to the device and moves the device's clock by the unscaled frame time
// (audio keeps playing under time scale 0). The first audio component of an engine adds one with the silent
// backend when none was added; the game adds its own with CreateAudioBackend() at start-up.
// Also registers the asset loaders for clips (.wav), mixers (.json) and mixer groups ("mixer.json#Group").

#include <memory>
#include <vector>

#include "engine/audio/audio_backend.h"
#include "engine/scene/engine_subsystem.h"

namespace engine {

class AudioListener;
class AudioSource;

class AudioSubsystem : public EngineSubsystem {
public:
    // Null gives the silent backend.
    explicit AudioSubsystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSubsystem() override;
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;

    // The running engine's subsystem, added (silent) if missing; null when no engine runs or when it is
    // missing during a subsystem phase of the frame (it cannot be added then; an error line says so).
    static AudioSubsystem* Get();

    AudioBackend& backend() { return *backend_; }
    void EndFrame() override;
    // Sends all parameters and the listener now and advances the device by dt seconds.
    void Update(float dt);

    void Register(AudioSource* source);
    void Unregister(AudioSource* source);
    void Register(AudioListener* listener);
    void Unregister(AudioListener* listener);
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
    // Listener position for roll-off.
    Vector3 ListenerPosition() const;

private:
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
};

}  // namespace engine
