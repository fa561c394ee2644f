/*
 * Turns the bike's controls into engine sound along two separate paths. Update picks a state, a
 * state change picks a source, and a routine cross-fades to it from the previous one; pitch takes
 * its own path to the mixer's engine group, which all engine sources share. Start has to build the
 * sources before either path can run. The fade position outlives each routine, so a change of mind
 * halfway carries on from the volumes already reached.
 */
#include "bike/sound/bike_sound_controller.h"

#include "bike/bike_controller.h"
#include "bike/sound/sound_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_field_traits.h"
#include "engine/audio/audio_source.h"
#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

namespace {

// Points into the given list, so the result holds only while that list is unchanged; an empty list
// gives null and callers skip the sound.
const std::shared_ptr<engine::AudioClip>* Draw(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
    if (clips.empty()) return nullptr;
    const int pick = SoundController::RandomSource().Range(0, static_cast<int>(clips.size()));
    return &clips[static_cast<size_t>(pick)];
}

void SetVolume(const engine::Ref<engine::AudioSource>& source, float volume) {
    if (engine::AudioSource* s = source.Get()) s->volume = volume;
}

}  // namespace

engine::AudioSource* BikeSoundController::MakeSource(std::shared_ptr<engine::AudioClip> clip, bool loop,
                                                     bool engineSound) {
    engine::AudioSource* source =
        SoundController::CreateAudioSource(&gameObject(), std::move(clip), loop, true);
    SoundController* sound = SoundController::Instance();
    // CreateAudioSource has already routed the source to the effects group; engine sounds are
    // moved from there, while the rider's voice stays and is not bent by the engine group's pitch.
    if (engineSound && sound != nullptr) sound->SetAudioMixerGroupAsEngineSound(*source);
    if (engineSound && OverridePitch) source->pitch = Pitch;
    return source;
}

void BikeSoundController::Start() {
    _bike.Reset(gameObject().GetComponent<BikeController>());
    _idleSource.Reset(MakeSource(IdleClip, true, true));
    _gasSource.Reset(MakeSource(ReleaseGasClip, true, true));
    _startLimiterSource.Reset(MakeSource(StartLimiterClip, false, true));
    _limiterSource.Reset(MakeSource(LimiterClip, true, true));
    // No clip of its own: PlayClip hands it one for each shot.
    _sfxSource.Reset(MakeSource(nullptr, false, false));
    if (BikeController* bike = _bike.Get()) {
        _diedSubscription = bike->OnPlayerDied.SubscribeScoped([this] { OnPlayerDied(); });
    }
    _idleSource->Play();
    // Matches the initial Idle state and a fade of 1, so a first frame without gas or brake starts
    // no cross-fade.
    _currentAudioSource = _idleSource;
}

void BikeSoundController::OnDestroy() {
    // The engine group is shared: the next bike starts from the idle pitch.
    if (SoundController* sound = SoundController::Instance(); sound != nullptr && _enginePitch != 1.0f)
        sound->SetEngineMixerGroupPitch(1.0f);
}

void BikeSoundController::Update() {
    // The state goes first because the pitch target depends on it.
    UpdateEngineAudio();
    UpdateEnginePitch();
}

void BikeSoundController::UpdateEngineAudio() {
    const BikeController* bike = _bike.Get();
    // After death the controls no longer choose a state, so held gas cannot pull the engine away
    // from the idle source OnPlayerDied selected.
    if (bike == nullptr || !bike->IsAlive()) return;
    const bool pressing = bike->IsPressingGas() || bike->IsPressingBrake();
    if (pressing && bike->IsRearOnGround())
        ChangeState(State::Acceleration);
    else if (pressing && UseLimiter)
        ChangeState(State::Revving);
    else
        ChangeState(State::Idle);
}

void BikeSoundController::UpdateEnginePitch() {
    const BikeController* bike = _bike.Get();
    float target = 1.0f;
    if (bike != nullptr && bike->IsAlive()) {
        // Dividing by 3.6 turns km/h into m/s: a top speed of 90 gives 25, so riding at 12.5 with
        // a range of 0.5 aims for a pitch of 1.25.
        const float topSpeed = bike->GetMaxSpeedValue() / 3.6f;
        if (_state == State::Acceleration && topSpeed > 0.0f)
            target += SpeedPitchRange * engine::Mathf::Clamp01(bike->GetPlayerCurrentSpeed() / topSpeed);
        else if (_state == State::Revving)
            target = _enginePitch;  // the limiter clip carries the revving; the pitch holds
    }
    // Limits the change per frame; at a rate of 1.5 per second, falling from 1.5 to 1 takes a
    // third of a second. A dead rider's target is 1, so the pitch still settles.
    _enginePitch =
        engine::Mathf::MoveTowards(_enginePitch, target, PitchChangeRate * engine::Time::deltaTime());
    if (SoundController* sound = SoundController::Instance()) sound->SetEngineMixerGroupPitch(_enginePitch);
}

void BikeSoundController::ChangeState(State state) {
    // Update asks every frame, so this keeps a held state from drawing a new clip or restarting
    // its fade.
    if (state == _state) return;
    switch (state) {
        case State::Idle:
            // Reads the state being left, which is why _state is assigned only after the switch.
            _blendTime = _state == State::Revving ? 0.1f : BlendToIdleTime;
            ChangeSources(_idleSource.Get());
            break;
        case State::Acceleration:
            _blendTime = BlendToGasTime;
            // The clip and its random starting point are set before ChangeSources plays the
            // source; with no gas clips, the source keeps the clip it has.
            if (const auto* clip = Draw(GasClips); clip && _gasSource) {
                _gasSource->clip = *clip;
                _gasSource->SetTime(SoundController::RandomSource().Range(0.0f, (*clip)->length()));
            }
            ChangeSources(_gasSource.Get());
            break;
        case State::Revving:
            _blendTime = BlendToGasTime;
            // Plays once over the cross-fade, which never touches this source's volume.
            if (_startLimiterSource) _startLimiterSource->Play();
            ChangeSources(_limiterSource.Get());
            break;
        case State::Null:
            break;
    }
    _state = state;
}

void BikeSoundController::ChangeSources(engine::AudioSource* newSource) {
    if (newSource == nullptr || newSource == _currentAudioSource.Get()) return;
    if (_blendRoutine) StopRoutine(_blendRoutine);
    _blendRoutine = {};
    // A source still fading out from an earlier change is superseded: stop it, not only silence it, so
    // that no muted loop keeps running.
    if (engine::AudioSource* previous = _previousAudioSource.Get();
        previous != nullptr && previous != newSource) {
        previous->volume = 0.0f;
        previous->Stop();
    }
    _previousAudioSource = _currentAudioSource;
    _currentAudioSource.Reset(newSource);
    // Mirrors the fade for a reversal: if gas had reached 0.3 over idle at 0.7, going back to idle
    // starts at 0.7. After a finished fade the value is 1, so the new source starts from silence.
    _currentAudioSourceVolume = 1.0f - _currentAudioSourceVolume;
    newSource->Play();
    _blendRoutine = StartRoutine(BlendRoutine());
}

engine::Routine BikeSoundController::BlendRoutine() {
    // Resumes at the matching point in time: a fade position of 0.7 with a blend of 0.8 s starts
    // at 0.56 s. A blend time of zero skips the loop, and with it the division, and goes straight
    // to full volume.
    float timer = _currentAudioSourceVolume * _blendTime;
    while (timer < _blendTime) {
        const float v = timer / _blendTime;
        _currentAudioSourceVolume = v;
        SetVolume(_currentAudioSource, v);
        SetVolume(_previousAudioSource, 1.0f - v);
        co_await NextFrame();
        timer += engine::Time::deltaTime();
    }
    // The last step inside the loop falls short of 1, so the end values are set exactly; the next
    // change relies on 1 to begin at silence.
    _currentAudioSourceVolume = 1.0f;
    SetVolume(_currentAudioSource, 1.0f);
    if (engine::AudioSource* previous = _previousAudioSource.Get()) {
        previous->volume = 0.0f;
        previous->Stop();
    }
    _previousAudioSource.Reset();
    // Clears the handle so that the next ChangeSources does not try to stop a routine that has
    // ended.
    _blendRoutine = {};
}

void BikeSoundController::OnPlayerDied() {
    // Goes round ChangeState, so the fade uses the blend time of the last state change, 0.25 s by
    // default after Acceleration.
    ChangeSources(_idleSource.Get());
    if (const auto* cry = Draw(OuchClips)) PlayClip(*cry);
    if (SoundController* sound = SoundController::Instance()) sound->PlayCrashSound();
}

void BikeSoundController::PlayYeehawClip() {
    PlayClip(YeehawClip);
}

void BikeSoundController::PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    // A missing clip is skipped silently here, unlike in SoundController::PlayOneSfxClip, which
    // logs it.
    if (engine::AudioSource* rider = _sfxSource.Get(); rider != nullptr && clip) rider->PlayOneShot(clip);
}

REFLECT(BikeSoundController, FIELD(IdleClip), FIELD(ReleaseGasClip), FIELD(LimiterClip),
        FIELD(StartLimiterClip), FIELD(YeehawClip), FIELD(GasClips), FIELD(OuchClips), FIELD(UseLimiter),
        FIELD(BlendToIdleTime), FIELD(BlendToGasTime), FIELD(OverridePitch), FIELD(Pitch),
        FIELD(SpeedPitchRange), FIELD(PitchChangeRate), METHOD(PlayYeehawClip));
