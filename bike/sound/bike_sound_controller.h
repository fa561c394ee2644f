#pragma once

#include <memory>
#include <vector>

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
class BikeController;

// The player bike's engine and the rider's voice. Each frame it picks an engine state from the controls
// and the rear wheel (Idle; Acceleration with gas or brake held on the ground; Revving with them held in
// the air) and cross-fades between looping positional sources. The engine's pitch follows the bike: it
// rises with speed while driving, holds while revving, and falls back to 1 on release. On the rider's
// death the engine settles on idle, the rider cries out and the crash sounds.
//
// The engine sources play through the mixer's engine group, whose pitch ("EnginePitch") carries the speed
// factor; OverridePitch sets the sources' own pitch on top. Sound reads the bike and never writes it.
class BikeSoundController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    enum class State : int { Null = 0, Idle = 1, Acceleration = 2, Revving = 3 };

    // Authored.
    std::shared_ptr<engine::AudioClip> IdleClip;
    std::shared_ptr<engine::AudioClip> ReleaseGasClip;  // the gas source's clip until a gas clip is drawn
    std::shared_ptr<engine::AudioClip> LimiterClip;
    std::shared_ptr<engine::AudioClip> StartLimiterClip;  // once, as Revving begins
    std::shared_ptr<engine::AudioClip> YeehawClip;
    std::vector<std::shared_ptr<engine::AudioClip>> GasClips;   // one drawn per Acceleration
    std::vector<std::shared_ptr<engine::AudioClip>> OuchClips;  // one drawn per death
    bool UseLimiter = true;
    float BlendToIdleTime = 0.8f;  // s
    float BlendToGasTime = 0.25f;  // s, into Acceleration and Revving
    bool OverridePitch = false;
    float Pitch = 1.0f;
    float SpeedPitchRange = 0.5f;  // engine pitch above 1 at the bike's top speed
    float PitchChangeRate = 1.5f;  // how fast the engine pitch moves, per second

    void PlayYeehawClip();
    void PlayClip(const std::shared_ptr<engine::AudioClip>& clip);

    State CurrentState() const { return _state; }
    // The speed factor sent to the engine group, 1 at idle.
    float EnginePitch() const { return _enginePitch; }
    engine::AudioSource* IdleSource() const { return _idleSource.Get(); }
    engine::AudioSource* GasSource() const { return _gasSource.Get(); }
    engine::AudioSource* LimiterSource() const { return _limiterSource.Get(); }
    engine::AudioSource* StartLimiterSource() const { return _startLimiterSource.Get(); }
    engine::AudioSource* RiderSource() const { return _sfxSource.Get(); }
    engine::AudioSource* CurrentSource() const { return _currentAudioSource.Get(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateEngineAudio();
    void UpdateEnginePitch();
    void ChangeState(State state);
    void ChangeSources(engine::AudioSource* newSource);
    engine::Routine BlendRoutine();
    void OnPlayerDied();
    engine::AudioSource* MakeSource(std::shared_ptr<engine::AudioClip> clip, bool loop, bool engineSound);

    State _state = State::Idle;
    engine::Ref<BikeController> _bike;
    engine::Ref<engine::AudioSource> _gasSource;
    engine::Ref<engine::AudioSource> _limiterSource;
    engine::Ref<engine::AudioSource> _startLimiterSource;
    engine::Ref<engine::AudioSource> _idleSource;
    engine::Ref<engine::AudioSource> _sfxSource;
    engine::Ref<engine::AudioSource> _previousAudioSource;
    engine::Ref<engine::AudioSource> _currentAudioSource;
    float _currentAudioSourceVolume = 1.0f;  // how far the current source has faded in, 0..1
    float _blendTime = 1.0f;                 // s, of the running cross-fade
    engine::RoutineHandle _blendRoutine;
    float _enginePitch = 1.0f;
    engine::ScopedSubscription _diedSubscription;
};
