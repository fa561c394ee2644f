// The ramp's life: the deferred one-per-frame build, its catalogue and materials, and its meshes.
#include "construction/ramp_creator.h"

#include "engine/base/log.h"
#include "engine/render/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "level/level_path.h"

// Having children is the sign that a ramp is already built, so enabling it again does not start a
// second build.
void RampCreator::OnEnable() {
    // The mesh list is kept across a disable and a re-enable, so the first build's meshes are still freed
    // with the ramp.
    if (transform().ChildCount() == 0) {
        StartRoutine(LateCreateRamp());
        return;
    }
    if (!isCreated_) {
        // Geometry stored in the level: nothing to build, and nothing for the loader to wait for.
        engine::Log::Error("RampCreator '{}': the ramp object holds stored children; it is not built",
                           name());
        isCreated_ = true;
    }
}

// Waits one frame plus its order number, so order 2 builds on the third frame after the start.
// Without a level path the order is 0 and such ramps do not wait for each other.
engine::Routine RampCreator::LateCreateRamp() {
    co_await NextFrame();
    LevelPath* path = LevelPath::Instance();
    if (path == nullptr) path = engine::FindObjectOfType<LevelPath>();
    // The path has to be initialized before it is asked for this ramp's place in the order.
    if (path != nullptr && !path->IsInitialized) path->InitializePath();
    const int order = path != nullptr ? path->GetRampCreationOrderNumber(*this) : 0;
    for (int i = 0; i < order; ++i)
        co_await NextFrame();
    CreateRamp();
}

// Empties the meshes themselves, not just this list's pointers, so anything else still holding one
// is left with an empty mesh.
void RampCreator::OnDestroy() {
    for (auto it = _createdMeshes.rbegin(); it != _createdMeshes.rend(); ++it)
        if (*it) (*it)->Clear();
    _createdMeshes.clear();
}

// An asset set directly wins over the path. A loaded catalogue is kept, but a failed load is not
// remembered and the next call tries again.
const RampData* RampCreator::RampData() {
    if (RampDataTemplate.asset) return RampDataTemplate.asset.get();
    // The leading :: is needed because inside this class the plain name means this method.
    if (!rampData_) rampData_ = ::RampData::Load(RampDataTemplate.path);
    return rampData_.get();
}

namespace {

// A template because the parameter structs are unrelated types that merely share the field names
// Material and OverridedMaterial. The result can be null, and Messi then sets no material on the
// renderer.
template <class Record>
std::shared_ptr<engine::Material> RecordMaterial(const Record& record, const RampData* data) {
    if (record.Material == RampData::MaterialType::OverrideMaterial) return record.OverridedMaterial;
    return data != nullptr ? data->GetMaterial(record.Material) : nullptr;
}

}  // namespace

std::shared_ptr<engine::Material> RampCreator::GetRampMaterial() {
    return RecordMaterial(RampParams, RampData());
}

std::shared_ptr<engine::Material> RampCreator::GetBorderMaterial() {
    return RecordMaterial(BorderParams, RampData());
}

std::shared_ptr<engine::Material> RampCreator::GetSupportBeamMaterial() {
    return RecordMaterial(SupportBeamParams, RampData());
}

void RampCreator::CreateMesh(Messi& messi, const std::string& name, bool addCollider) {
    SaveMeshToBeDestroyedWhenDestroyed(messi.CreateMesh(transform(), name, addCollider, true));
}

// A mesh made without CreateMesh must be passed here too, or OnDestroy will not clear it.
void RampCreator::SaveMeshToBeDestroyedWhenDestroyed(std::shared_ptr<engine::Mesh> mesh) {
    _createdMeshes.push_back(std::move(mesh));
}

void RampCreator::InitializeUnderStructure() {
    // Reset before the early return, so a build without an under structure finds null builders and
    // not those of an earlier build.
    _underStructureParent.Reset();
    _leftUnderStructure.reset();
    _rightUnderStructure.reset();
    if (!UnderStructureParams.CreateUnderStructure) return;
    engine::SceneObject& parent = engine::CreateObject("UnderStructure", gameObject().scene());
    parent.transform().SetParent(&transform(), true);
    _underStructureParent.Reset(&parent.transform());
    const ::RampData* data = RampData();
    const auto material = data != nullptr ? data->GetMaterial(UnderStructureParams.Material) : nullptr;
    _leftUnderStructure = std::make_unique<Messi>();
    _rightUnderStructure = std::make_unique<Messi>();
    _leftUnderStructure->Material = material;
    _rightUnderStructure->Material = material;
}

REFLECT(RampCreator, FIELD(ShouldFollowLevelPath), FIELD(RampDataTemplate), FIELD(RampParams),
        FIELD(BorderParams), FIELD(SupportBeamParams), FIELD(UnderStructureParams), FIELD(LODParameters));
