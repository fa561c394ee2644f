/*
 * Answers the track builder's questions about which model, material, width or sound belongs to a
 * type by indexing arrays loaded from content. The lookups share one range check, which logs a bad
 * index and hands back null. A vehicle takes a second step, where the path found is passed to the
 * template loader. The reader for car lists lets them load as nested records.
 */
#include "construction/trains/train_data.h"

#include "bike/sound/sound_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/record_fields.h"

namespace {

// The index may be an enum or an int. Comparing as signed long long makes -1 fail the first test
// instead of wrapping to a huge unsigned value. The pointer returned aims into the vector, so it
// must not be kept across a change to that array.
template <class T, class E>
const T* At(const std::vector<T>& array, E index, const char* what) {
    const auto i = static_cast<long long>(index);
    if (i >= 0 && i < static_cast<long long>(array.size())) return &array[static_cast<std::size_t>(i)];
    engine::Log::Error("TrainData: no {} {} (the catalogue has {})", what, i, array.size());
    return nullptr;
}

// A null path means At has already logged the bad index, so it passes through without a second
// message.
const engine::Template* LoadVehicle(const std::string* path) {
    if (path == nullptr) return nullptr;
    return engine::LoadTemplate(*path);
}

}  // namespace

std::shared_ptr<engine::Material> TrainData::GetMaterial(MaterialType materialType) const {
    const auto* m = At(Materials, materialType, "material");
    return m != nullptr ? *m : nullptr;
}

std::shared_ptr<engine::Material> TrainData::GetDitchMaterial(TerrainMaterial terrain) const {
    const auto* m = At(DitchMaterials, terrain, "ditch material");
    return m != nullptr ? *m : nullptr;
}

const engine::Template* TrainData::GetVeturi(TrainType trainType) const {
    return LoadVehicle(At(Veturit, trainType, "locomotive"));
}

// A bad train type stops at the outer list, so one mistake logs one error.
const engine::Template* TrainData::GetCar(TrainType trainType, int carIndex) const {
    const CarArray* cars = At(Cars, trainType, "car list");
    return cars != nullptr ? LoadVehicle(At(cars->Cars, carIndex, "car variant")) : nullptr;
}

float TrainData::GetWidht(TrainType trainType) const {
    const float* w = At(TrainWidths, trainType, "gauge");
    return w != nullptr ? *w : 0.0f;
}

void TrainData::AddAudioSourceToCar(engine::SceneObject& car, int audioClipIndex, bool isLooping,
                                    bool is3dSound) const {
    if (SoundController::Instance() == nullptr) return;
    const auto* clip = At(TrainAudioClips, audioClipIndex, "sound");
    if (clip == nullptr) return;
    engine::AudioSource* source = SoundController::CreateAudioSource(&car, *clip, isLooping, is3dSound);
    if (source == nullptr) return;
    // Range and start flag are set before Play, so the sound does not begin with the source's
    // default range.
    source->maxDistance = AudioclipMaxDistance;
    source->playOnAwake = true;
    source->Play();
}

bool engine::FieldTraits<TrainData::CarArray>::Read(TrainData::CarArray& value, const nlohmann::json& json,
                                                    ReadContext& ctx) {
    return ReadRecord(value, json, ctx, Member("Cars", &TrainData::CarArray::Cars));
}

REFLECT(TrainData, FIELD(DefaultTrackParameters), FIELD(Veturit), FIELD(Cars), FIELD(Materials),
        FIELD(DitchMaterials), FIELD(TrackMaterial), FIELD(TrackBeamMaterial), FIELD(TrainAudioClips),
        FIELD(AudioclipMaxDistance), FIELD(TrainWidths));
