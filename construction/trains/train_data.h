#pragma once

#include <memory>
#include <string>
#include <vector>

#include "construction/trains/train_creator.h"
#include "construction/trains/train_types.h"
#include "engine/audio/audio_field_traits.h"
#include "engine/render/render_fields.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace engine {
class AudioClip;
class Material;
class SceneObject;
class Template;
}  // namespace engine

// The train catalogue: locomotives, cars, materials, gauges, sounds and default track dimensions, on the
// root of a template that every track builder names. Each lookup is a plain index into its array; an
// index outside it answers null (or 0) with an error line, which the builder treats as a content error.
class TrainData : public engine::Component, public TrainDataTypes {
    REFLECT_ACCESS;

public:
    struct CarArray {
        std::vector<std::string> Cars;  // template paths by variant
    };

    TrainCreator::TrackParameters DefaultTrackParameters;
    std::vector<std::string> Veturit;                               // locomotive template paths by TrainType
    std::vector<CarArray> Cars;                                     // by TrainType
    std::vector<std::shared_ptr<engine::Material>> Materials;       // by MaterialType
    std::vector<std::shared_ptr<engine::Material>> DitchMaterials;  // by TerrainMaterial
    std::shared_ptr<engine::Material> TrackMaterial;                // not read
    std::shared_ptr<engine::Material> TrackBeamMaterial;            // not read
    // 0: played once on the locomotive; 1: looped on the locomotive and every third car.
    std::vector<std::shared_ptr<engine::AudioClip>> TrainAudioClips;
    float AudioclipMaxDistance = 100.0f;  // m
    std::vector<float> TrainWidths;       // gauge by TrainType, m between the rails' inner faces

    std::shared_ptr<engine::Material> GetMaterial(MaterialType materialType) const;
    std::shared_ptr<engine::Material> GetDitchMaterial(TerrainMaterial terrain) const;
    const engine::Template* GetVeturi(TrainType trainType) const;
    const engine::Template* GetCar(TrainType trainType, int carIndex) const;
    float GetWidht(TrainType trainType) const;
    const TrainCreator::TrackParameters& GetDefaultTrackParameters() const { return DefaultTrackParameters; }
    // A started sound source on car; nothing without a sound controller.
    void AddAudioSourceToCar(engine::SceneObject& car, int audioClipIndex, bool isLooping,
                             bool is3dSound) const;
};

template <>
struct engine::FieldTraits<TrainData::CarArray> {
    static bool Read(TrainData::CarArray& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(TrainData::CarArray& copy, const TrainData::CarArray& original, CloneContext&) {
        copy = original;
    }
};
