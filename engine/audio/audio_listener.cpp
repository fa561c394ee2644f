/*
 * Keeps one master gain shared by all listeners, which sources multiply into their own, and
 * registers each listener with the audio subsystem while it is enabled.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_subsystem.h"
#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"

namespace engine {
namespace {
float gVolume = 1.0f;
}

REFLECT(AudioListener);

float AudioListener::volume() {
    return gVolume;
}
void AudioListener::SetVolume(float value) {
    gVolume = Mathf::Clamp01(value);
}

void AudioListener::OnEnable() {
    if (AudioSubsystem* sub = AudioSubsystem::Get()) sub->Register(this);
}

void AudioListener::OnDisable() {
    if (registeredWith_) registeredWith_->Unregister(this);
}

}  // namespace engine
