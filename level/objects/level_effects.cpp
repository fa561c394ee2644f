/*
 * Forwards each effect or sound request to the effect pool or the sound controller. The one-shot
 * calls look the instance up anew each time and drop the request when there is none, so callers
 * need no check of their own. CreateAudioSource and SoundRandom go through static functions of
 * SoundController and test for no instance.
 */
#include "level/objects/level_effects.h"

#include "bike/effects/object_pool.h"
#include "bike/sound/sound_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/scene_object.h"

namespace level_effects {

void Explosion(engine::Vector3 position, float scale) {
    if (ObjectPool* pool = ObjectPool::Instance()) pool->SetExplosion(position, scale);
}

void PlankBreaks(engine::Vector3 position, float scale, bool playSound) {
    if (ObjectPool* pool = ObjectPool::Instance()) pool->SetPlankBreaks(position, scale, playSound);
}

void CollectibleBurst(engine::Vector3 position) {
    if (ObjectPool* pool = ObjectPool::Instance()) pool->SetCollectibleEffect(position);
}

void BoxShatterSound() {
    if (SoundController* sound = SoundController::Instance()) sound->PlayBoxShatterSound();
}

void SecretCollectedSound() {
    if (SoundController* sound = SoundController::Instance()) sound->PlaySecretCollectibleCollectedSound();
}

engine::AudioSource& CreateAudioSource(engine::SceneObject& parent, std::shared_ptr<engine::AudioClip> clip,
                                       bool isLooping, bool is3d) {
    // The clip arrives by value and is moved on, so the caller's own shared pointer keeps its
    // share.
    return *SoundController::CreateAudioSource(&parent, std::move(clip), isLooping, is3d);
}

engine::RandomGenerator& SoundRandom() {
    return SoundController::RandomSource();
}

}  // namespace level_effects
