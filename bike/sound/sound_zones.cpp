/*
 * Gives a level trigger volumes that sound when colliders cross them. Start arms each zone and,
 * where a play is limited to once per life, subscribes to checkpoint activation so the played flag
 * is cleared on respawn. The trigger callbacks then test that flag before they sound anything.
 */
#include "bike/sound/sound_zones.h"

#include "bike/bike_run_context.h"
#include "bike/sound/bike_sound_controller.h"
#include "bike/sound/sound_controller.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_field_traits.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

void SimpleSFX::Start() {
    CreateAudioSource();
    // onlyOnce is read once here, so a zone that has it switched on after Start is not made ready
    // again by checkpoints.
    if (onlyOnce)
        resetSubscription_ = BikeRunContext::Current().OnCheckpointActivated([this] { hasPlayed = false; });
}

void SimpleSFX::CreateAudioSource() {
    engine::AudioSource* source = SoundController::CreateAudioSource(&gameObject(), nullptr, false, true);
    if (source == nullptr) return;
    source->volume = volume;
    source->maxDistance = maxDistance;
    clipSource.Reset(source);
}

void SimpleSFX::OnTriggerEnter(engine::Collider&) {
    if (playOn == Type::TriggerEnter) Play();
}

void SimpleSFX::OnTriggerExit(engine::Collider&) {
    if (playOn == Type::TriggerExit) Play();
}

void SimpleSFX::Play() {
    engine::AudioSource* source = clipSource.Get();
    // A call turned away here leaves hasPlayed as it was, so a missing clip or source doesn't use
    // up the single play.
    if (!clip || source == nullptr || (onlyOnce && hasPlayed)) return;
    source->PlayOneShot(clip);
    hasPlayed = true;
}

void DriverSfxZone::Start() {
    resetSubscription_ = BikeRunContext::Current().OnCheckpointActivated([this] { _triggered = false; });
}

void DriverSfxZone::OnTriggerEnter(engine::Collider& other) {
    if (_triggered) return;
    BikeSoundController* rider = other.gameObject().GetComponentInParent<BikeSoundController>();
    if (rider == nullptr) return;
    // Set only once a rider is found, so other objects passing through don't use up the cheer.
    _triggered = true;
    if (SFX == DriverSFX::Yeehaw) rider->PlayYeehawClip();
}

REFLECT(SimpleSFX, FIELD(playOn), FIELD(clip), FIELD(volume), FIELD(maxDistance), FIELD(onlyOnce),
        METHOD(Play));
REFLECT(DriverSfxZone, FIELD(SFX));
