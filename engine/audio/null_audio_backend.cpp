/*
 * Simulates playback with a map of voices and no sound: calls change a voice's state and offset,
 * and only Update lets time pass. Calls with an unknown voice id do nothing, and reads of one
 * report Stopped and offset 0. A voice needs a clip from Play before Seek or Update can move it.
 */
#include "engine/audio/null_audio_backend.h"

#include <cmath>

#include "engine/audio/audio_clip.h"

namespace engine {

VoiceId NullAudioBackend::CreateVoice() {
    // Ids count up and are not reused, so an id kept after DestroyVoice cannot reach a newer
    // voice.
    const VoiceId id = next_++;
    voices_[id] = Voice{};
    return id;
}

void NullAudioBackend::Play(VoiceId voice, const std::shared_ptr<const AudioClip>& clip,
                            float offsetSeconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !clip) return;
    // The clip must be set before Seek, which clamps to its length and returns early without one.
    it->second.clip = clip;
    it->second.state = VoiceState::Playing;
    it->second.offset = 0.0f;
    Seek(voice, offsetSeconds);
}

void NullAudioBackend::Stop(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.state = VoiceState::Stopped;
    it->second.offset = 0.0f;
}

void NullAudioBackend::Pause(VoiceId voice) {
    auto it = voices_.find(voice);
    // Only a playing voice can pause, so Resume cannot start one that was stopped.
    if (it != voices_.end() && it->second.state == VoiceState::Playing) it->second.state = VoiceState::Paused;
}

void NullAudioBackend::Resume(VoiceId voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end() && it->second.state == VoiceState::Paused) it->second.state = VoiceState::Playing;
}

void NullAudioBackend::SetParams(VoiceId voice, const VoiceParams& params) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.params = params;
}

VoiceState NullAudioBackend::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->state : VoiceState::Stopped;
}

float NullAudioBackend::Offset(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->state != VoiceState::Stopped ? v->offset : 0.0f;
}

void NullAudioBackend::Seek(VoiceId voice, float seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.clip) return;
    const float length = it->second.clip->length();
    // Written as a negated test so that NaN also becomes 0.
    if (!(seconds > 0.0f)) seconds = 0.0f;
    it->second.offset = seconds < length ? seconds : length;
}

void NullAudioBackend::SetListener(Vector3 position, Quaternion, Vector3) {
    listenerPosition_ = position;
}

void NullAudioBackend::Update(float dt) {
    for (auto& [id, v] : voices_) {
        if (v.state != VoiceState::Playing || !v.clip) continue;
        const float length = v.clip->length();
        v.offset += dt * v.params.pitch;
        if (v.offset < length) continue;
        if (v.params.loop) {
            // Keeps the overshoot: for a 2 s clip at 1.9 s, dt 0.2 at pitch 1 gives 2.1, which
            // wraps to 0.1.
            v.offset = std::fmod(v.offset, length);
        } else {
            v.state = VoiceState::Stopped;
            v.offset = 0.0f;
        }
    }
}

int NullAudioBackend::PlayingCount(const AudioClip* clip) const {
    int n = 0;
    for (const auto& [id, v] : voices_)
        n += v.state == VoiceState::Playing && v.clip.get() == clip;
    return n;
}

const NullAudioBackend::Voice* NullAudioBackend::Find(VoiceId voice) const {
    const auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace engine
