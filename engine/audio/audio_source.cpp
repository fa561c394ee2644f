/*
 * Drives backend voices for one scene object: a main voice that is created on the first Play and
 * then reused, and an extra voice for each one-shot. Sync combines volume, mixer group, listener
 * volume, distance and movement into voice parameters and sends them to both kinds. Play and
 * PlayOneShot call it before starting a clip, so the first sound already has the right gain and
 * place. The backend is reached through the subsystem the source is registered with, and without
 * one the controls have no voice to act on.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_field_traits.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

REFLECT(AudioSource, FIELD(clip), FIELD(outputAudioMixerGroup), FIELD(volume), FIELD(pitch), FIELD(loop),
        FIELD(playOnAwake), FIELD(mute), FIELD(spatialBlend), FIELD(rolloffMode), FIELD(minDistance),
        FIELD(maxDistance), FIELD(dopplerLevel), FIELD(spread), METHOD(Play), METHOD(Stop), METHOD(Pause),
        METHOD(UnPause));

// After OnDisable there is nothing left to release; this covers a source destroyed while it still
// holds voices.
AudioSource::~AudioSource() {
    ReleaseVoices();
}

AudioBackend* AudioSource::Backend() const {
    return registeredWith_ ? &registeredWith_->backend() : nullptr;
}

void AudioSource::OnEnable() {
    AudioSubsystem* sub = AudioSubsystem::Get();
    if (!sub) return;
    sub->Register(this);
    // Forgets the old position before Play can call Sync, so a move made while disabled does not
    // count as speed.
    hasLastPosition_ = false;
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Voices go before Unregister, because Backend() finds the device through registeredWith_.
    ReleaseVoices();
    if (registeredWith_) registeredWith_->Unregister(this);
}

void AudioSource::ReleaseVoices() {
    if (AudioBackend* b = Backend()) {
        if (voice_ != kNoVoice) b->DestroyVoice(voice_);
        for (const OneShot& s : oneShots_)
            b->DestroyVoice(s.voice);
    }
    // Ids are forgotten even without a backend, so a second call destroys nothing twice.
    voice_ = kNoVoice;
    oneShots_.clear();
}

void AudioSource::Sync(float dt) {
    const AudioMixerGroup* group = outputAudioMixerGroup.get();
    const float blend = Mathf::Clamp01(spatialBlend);
    const Vector3 position = transform().Position();
    VoiceParams p;
    p.loop = loop;
    p.positional = blend > 0.0f;
    p.position = position;
    float gain = mute ? 0.0f : volume * (group ? group->EffectiveGain() : 1.0f) * AudioListener::volume();
    if (p.positional && registeredWith_) {
        const float distance = Vector3::Distance(position, registeredWith_->ListenerPosition());
        // Blend mixes between no roll-off and full roll-off: a factor of 0.5 at blend 0.5 gives
        // 0.75.
        gain *= Mathf::Lerp(1.0f, DistanceRolloff(rolloffMode, minDistance, maxDistance, distance), blend);
        // Speed is the move since the last Sync over dt: 0.5 m in 0.02 s at level 1 is 25 m/s.
        // Without an earlier position, or with the dt of 0 passed by Play, velocity keeps its
        // default.
        if (hasLastPosition_ && dt > 0.0f) p.velocity = (position - lastPosition_) * (dopplerLevel / dt);
    }
    lastPosition_ = position;
    hasLastPosition_ = true;
    // Negative and NaN gains become 0, as the backend expects a gain of at least 0.
    p.gain = gain > 0.0f ? gain : 0.0f;
    p.pitch = pitch * (group ? group->EffectivePitch() : 1.0f);
    params_ = p;

    AudioBackend* b = Backend();
    if (!b) return;
    if (voice_ != kNoVoice) b->SetParams(voice_, p);
    for (const OneShot& s : oneShots_) {
        VoiceParams once = p;
        // One-shots follow the source's gain, pitch and place but must end by themselves, even
        // when the source loops.
        once.loop = false;
        once.gain = p.gain * s.volumeScale;
        b->SetParams(s.voice, once);
    }
}

void AudioSource::Play() {
    AudioBackend* b = Backend();
    if (!b || !isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!clip) return;
    if (voice_ == kNoVoice) voice_ = b->CreateVoice();
    Sync(0.0f);
    // A time set beforehand serves one start only; it is cleared below, so the next Play begins at
    // 0.
    b->Play(voice_, clip, hasPendingTime_ ? pendingTime_ : 0.0f);
    pendingTime_ = 0.0f;
    hasPendingTime_ = false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
    AudioBackend* b = Backend();
    if (!b || !isActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    if (!oneShot) return;
    const VoiceId v = b->CreateVoice();
    // Added before Sync so that the new voice is among those that receive parameters.
    oneShots_.push_back({v, volumeScale > 0.0f ? volumeScale : 0.0f});
    Sync(0.0f);
    b->Play(v, oneShot, 0.0f);
}

void AudioSource::Stop() {
    pendingTime_ = 0.0f;
    hasPendingTime_ = false;
    AudioBackend* b = Backend();
    if (!b) return;
    if (voice_ != kNoVoice) b->Stop(voice_);
    // One-shots cannot be restarted, so their voices are destroyed, while the main voice is only
    // stopped and kept for the next Play.
    for (const OneShot& s : oneShots_)
        b->DestroyVoice(s.voice);
    oneShots_.clear();
}

void AudioSource::Pause() {
    AudioBackend* b = Backend();
    if (!b) return;
    if (voice_ != kNoVoice) b->Pause(voice_);
    for (const OneShot& s : oneShots_)
        b->Pause(s.voice);
}

void AudioSource::UnPause() {
    AudioBackend* b = Backend();
    if (!b) return;
    if (voice_ != kNoVoice) b->Resume(voice_);
    for (const OneShot& s : oneShots_)
        b->Resume(s.voice);
}

// Looks at the main voice alone: a paused source or one with only one-shots sounding reports
// false.
bool AudioSource::isPlaying() const {
    const AudioBackend* b = Backend();
    return b && voice_ != kNoVoice && b->State(voice_) == VoiceState::Playing;
}

float AudioSource::time() const {
    const AudioBackend* b = Backend();
    if (b && voice_ != kNoVoice && b->State(voice_) != VoiceState::Stopped) return b->Offset(voice_);
    return pendingTime_;
}

void AudioSource::SetTime(float seconds) {
    // The negated test turns NaN into 0 along with negative times.
    if (!(seconds > 0.0f)) seconds = 0.0f;
    // Kept for the next Play and limited to the clip: 5 s in a 3 s clip becomes 3.
    pendingTime_ = clip ? Mathf::Min(seconds, clip->length()) : seconds;
    hasPendingTime_ = true;
    AudioBackend* b = Backend();
    if (b && voice_ != kNoVoice && b->State(voice_) != VoiceState::Stopped) b->Seek(voice_, seconds);
}

}  // namespace engine
