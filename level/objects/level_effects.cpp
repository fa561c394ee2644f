#include "level/objects/level_effects.h"

#include "engine/audio/audio_source.h"
#include "engine/scene/scene_object.h"

namespace level_effects {

void Explosion(engine::Vector3 /*position*/, float /*scale*/) {}

void PlankBreaks(engine::Vector3 /*position*/, float /*scale*/, bool /*playSound*/) {}

void CollectibleBurst(engine::Vector3 /*position*/) {}

void BoxShatterSound() {}

void SecretCollectedSound() {}

engine::AudioSource& CreateAudioSource(engine::SceneObject& parent, std::shared_ptr<engine::AudioClip> clip,
                                       bool isLooping, bool is3d) {
    engine::AudioSource& source = parent.AddComponent<engine::AudioSource>();
    source.clip = std::move(clip);
    source.loop = isLooping;
    source.playOnAwake = false;
    if (is3d) {
        source.spatialBlend = 1.0f;
        source.rolloffMode = engine::AudioRolloffMode::Linear;
        source.maxDistance = 500.0f;
        source.dopplerLevel = 0.0f;
        source.spread = 0.0f;
    }
    return source;
}

}  // namespace level_effects
