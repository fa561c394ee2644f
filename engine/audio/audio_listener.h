#pragma once
// The ears: positional sources are heard relative to the most recently enabled listener (from the world
// origin when there is none).

#include "engine/scene/behaviour.h"

namespace engine {

class AudioSubsystem;

class AudioListener : public Behaviour {
public:
    // Master gain on every source, 0..1.
    static float volume();
    static void SetVolume(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSubsystem;
    AudioSubsystem* registeredWith_ = nullptr;
};

}  // namespace engine
