#pragma once
// Lets content set shared audio assets directly by path, as an AssetRef field would:
//   "clip": "sounds/idle.wav", "outputAudioMixerGroup": "audio/mixer.json#Sfx" (null clears).

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/scene/asset_ref.h"

namespace engine {

template <class A>
struct SharedAssetFieldTraits {
    static bool Read(std::shared_ptr<A>& value, const nlohmann::json& json, ReadContext& ctx) {
        AssetRef<A> ref;
        if (!FieldTraits<AssetRef<A>>::Read(ref, json, ctx)) return false;
        value = std::move(ref.asset);
        return true;
    }
    static void Clone(std::shared_ptr<A>& copy, const std::shared_ptr<A>& original, CloneContext&) {
        copy = original;
    }
};

template <>
struct FieldTraits<std::shared_ptr<AudioClip>> : SharedAssetFieldTraits<AudioClip> {};
template <>
struct FieldTraits<std::shared_ptr<AudioMixerGroup>> : SharedAssetFieldTraits<AudioMixerGroup> {};

}  // namespace engine
