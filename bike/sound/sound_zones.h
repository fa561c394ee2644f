#pragma once

#include <memory>

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
}  // namespace engine

// A trigger that plays a clip from where it stands when anything enters (or leaves) it. Every collider
// counts, so one pass of a bike (wheels and body) may sound several times; onlyOnce limits it to one play
// per life, ready again after a checkpoint respawn.
class SimpleSFX : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    enum class Type : int { TriggerEnter = 0, TriggerExit = 1 };

    // Authored.
    Type playOn = Type::TriggerEnter;
    std::shared_ptr<engine::AudioClip> clip;
    float volume = 1.0f;
    float maxDistance = 50.0f;  // m: where the sound has faded out
    bool onlyOnce = false;

    // Plays the clip once (over an earlier play), unless there is no clip or source or onlyOnce has played.
    void Play();
    void CreateAudioSource();
    bool HasPlayed() const { return hasPlayed; }
    engine::AudioSource* ClipSource() const { return clipSource.Get(); }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void Start() override;

private:
    engine::Ref<engine::AudioSource> clipSource;
    bool hasPlayed = false;
    engine::ScopedSubscription resetSubscription_;
};

// A trigger that makes the rider cheer the first time the player's bike passes it in each life. Only a bike
// with an engine sound (the player's) counts; a ghost passes silently.
class DriverSfxZone : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    enum class DriverSFX : int { Yeehaw = 0 };

    DriverSFX SFX = DriverSFX::Yeehaw;

    bool IsTriggered() const { return _triggered; }
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Start() override;

private:
    bool _triggered = false;
    engine::ScopedSubscription resetSubscription_;
};
