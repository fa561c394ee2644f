// The track builder's life: the build on enable, its holders, catalogue, content checks, materials and
// meshes.
#include "construction/trains/train_creator.h"

#include <algorithm>
#include <cmath>

#include "construction/trains/train_data.h"
#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

namespace {

// Indexed by HolderIndex, so the order must stay kBalls, kCreatedStuff, kTrain. The strings are
// also the child names FindHolder compares, so a changed string no longer finds an authored holder
// and Holder makes an empty one instead.
constexpr const char* kHolderNames[] = {"Balls", "CreatedStuff", "Train"};

// The list is emptied before the enabled test, so a structure switched off since the last build
// keeps no old chunks. A disabled list has no elements at all, so whoever indexes it must test the
// same flag first. All chunks of a list share one material.
void AllocateChunks(std::vector<std::unique_ptr<Messi>>& messis, bool enabled, int chunks,
                    const std::shared_ptr<engine::Material>& material, float uvScale = 1.0f) {
    messis.clear();
    if (!enabled) return;
    for (int i = 0; i < chunks; ++i) {
        auto messi = std::make_unique<Messi>();
        messi->Material = material;
        messi->UvScale = uvScale;
        messis.push_back(std::move(messi));
    }
}

}  // namespace

// The flag is raised only by a successful build; a refused one leaves it as it was.
void TrainCreator::OnEnable() {
    _createdMeshes.clear();
    if (Create()) isCreated_ = true;
}

void TrainCreator::OnDestroy() {
    checkpointSubscriptions_.clear();
    ClearMeshes();
}

// Looks at direct children only, and the first one with the name wins.
engine::Transform* TrainCreator::FindHolder(HolderIndex index) const {
    for (engine::Transform* child : transform().Children())
        if (child->gameObject().name() == kHolderNames[index]) return child;
    return nullptr;
}

// Asking for a holder can change the scene. Even the check in ContentProblem makes an empty Balls
// when there is none, which then has 0 children and is refused for having fewer than 2.
engine::Transform& TrainCreator::Holder(HolderIndex index) {
    // By name, so that authored children (the control points' holder, say) keep their part whatever their
    // order, and a missing holder is made in its place.
    if (engine::Transform* found = FindHolder(index)) return *found;
    engine::SceneObject& holder = engine::CreateObject(kHolderNames[index], gameObject().scene());
    holder.transform().SetParent(&transform(), false);
    return holder.transform();
}

// The method hides the class of the same name inside TrainCreator, hence the leading :: wherever
// the type is meant.
const TrainData* TrainCreator::TrainData() {
    if (TrainDataTemplate.empty()) return nullptr;
    const engine::Template* t = engine::LoadTemplate(TrainDataTemplate);
    return t != nullptr ? t->Root().GetComponent<::TrainData>() : nullptr;
}

// The builder's own Track serves both as the override and as the fallback without a catalogue. The
// result is a reference to one of the two, not a copy.
const TrainCreator::TrackParameters& TrainCreator::TrackParams() {
    if (OverrideDefaultTrackValues) return Track;
    const ::TrainData* data = TrainData();
    return data != nullptr ? data->DefaultTrackParameters : Track;
}

// Repeats are recognised by their exact text, so a message is logged once until Create empties the
// list.
void TrainCreator::Report(const std::string& problem) {
    if (std::find(reported_.begin(), reported_.end(), problem) != reported_.end()) return;
    engine::Log::Error("TrainCreator '{}': {}", name(), problem);
    reported_.push_back(problem);
}

// Returns at the first failure, and the order matters: the catalogue comes first because the later
// checks dereference it. Create relies on an empty result in turn, using the catalogue and its
// materials without testing again.
std::string TrainCreator::ContentProblem() {
    const ::TrainData* data = TrainData();
    if (data == nullptr) return "no TrainData catalogue on the template '" + TrainDataTemplate + "'";
    if (BallTransform().ChildCount() < 2)
        return "the track needs at least two height control points in Balls";
    CalculateTotalPathLength();
    // Written as a negated comparison so that NaN fails too. Infinity is refused as well, because
    // Create turns this length into an int chunk count.
    if (!(_totalPathFlatLength > 0.0f) || !std::isfinite(_totalPathFlatLength))
        return "the track pieces have no length";
    // An entry counts only when the index is in range and the slot is filled. With 5 materials, -1
    // and 5 are refused, and so is 2 if that slot is null.
    const auto has = [](const auto& array, auto index) {
        const auto i = static_cast<long long>(index);
        return i >= 0 && i < static_cast<long long>(array.size()) && array[static_cast<std::size_t>(i)];
    };
    const auto type = static_cast<std::size_t>(Train.TrainType);
    if (type >= data->TrainWidths.size())
        return "the catalogue has no gauge for train type " + std::to_string(type);
    const TrackParameters& track = TrackParams();
    if (!track.OverridedTrackMaterial && !has(data->Materials, track.TrackMaterial))
        return "the catalogue has no rail material " + std::to_string(static_cast<int>(track.TrackMaterial));
    if (!track.OverridedBeamMaterial && !has(data->Materials, track.BeamMaterial))
        return "the catalogue has no sleeper material " +
               std::to_string(static_cast<int>(track.BeamMaterial));
    // For the ditch the flag decides, not whether an override material is set; the viaduct check
    // below goes by the pointer. Both match the choices Create makes.
    if (Ditch.CreateDitch && !Ditch.ShouldOverrideMaterial &&
        !has(data->DitchMaterials, Ditch.TerrainMaterial))
        return "the catalogue has no ditch material " +
               std::to_string(static_cast<int>(Ditch.TerrainMaterial));
    if (ConcreteStand.CreateConcreteStand && !ConcreteStand.OverridedMaterial &&
        !has(data->Materials, ConcreteStand.Material))
        return "the catalogue has no viaduct material " +
               std::to_string(static_cast<int>(ConcreteStand.Material));
    if (RollerCoaster.CreateRollerCoaster) {
        if (!RollerCoaster.ShouldOverrideMaterial && !has(data->Materials, RollerCoaster.Material))
            return "the catalogue has no coaster material " +
                   std::to_string(static_cast<int>(RollerCoaster.Material));
        if (!RollerCoaster.ShouldOverrideStandMaterial && !has(data->Materials, RollerCoaster.StandMaterial))
            return "the catalogue has no coaster stand material " +
                   std::to_string(static_cast<int>(RollerCoaster.StandMaterial));
    }
    return {};
}

std::shared_ptr<engine::Material> TrainCreator::CatalogueMaterial(TrainDataTypes::MaterialType type) {
    const ::TrainData* data = TrainData();
    return data != nullptr ? data->GetMaterial(type) : nullptr;
}

// The content check runs before anything is cleared, so a refused build leaves the earlier pieces
// standing. After it come the warnings, clearing, empty chunks, sampling, meshes and lastly the
// train.
bool TrainCreator::Create() {
    reported_.clear();
    if (const std::string problem = ContentProblem(); !problem.empty()) {
        Report(problem + "; the track is not built");
        return false;
    }
    for (std::size_t i = 0; i < Path.TrackPieces.size(); ++i) {
        const float length = GetTrackLength(Path.TrackPieces[i]);
        if (!(length > 0.0f)) {
            Report("track piece " + std::to_string(i) + " has no length; it is left out of the chain");
        } else if (length * 5.0f <= 1.0f) {
            // Sampling takes five points per metre, so a 0.2 m piece comes to a single one, while
            // 0.3 m gives 1.5 and passes.
            Report("track piece " + std::to_string(i) + " is too short to sample; it is a single point");
        }
    }
    if (Ditch.CreateDitch && Ditch.Curve.empty()) Report("the ditch has no profile curve; no ditch is built");
    if (ConcreteStand.CreateConcreteStand && ConcreteStand.StandFaces < 2)
        Report("viaduct pillars need two faces or more; no pillars are built");
    if (RollerCoaster.CreateRollerCoaster && RollerCoaster.CreateRoundStands && RollerCoaster.StandFaces < 2)
        Report("round coaster legs need two faces or more; no legs are built");

    // The previous build's objects go first, as the new meshes are put under the same holder.
    ClearHolder(CreatedStuffTransform());
    CalculateTotalPathLength();
    // Rounded up so the last partial length has a chunk: 45 m / 20 m = 2.25 gives 3, and 40 m
    // gives 2. The length is that of the flat plan, not of the lifted curve.
    const int chunks = std::max(1, static_cast<int>(std::ceil(_totalPathFlatLength / kChunkLength)));

    const ::TrainData& data = *TrainData();
    const TrackParameters& track = TrackParams();
    const auto rails =
        track.OverridedTrackMaterial ? track.OverridedTrackMaterial : data.GetMaterial(track.TrackMaterial);
    const auto sleepers =
        track.OverridedBeamMaterial ? track.OverridedBeamMaterial : data.GetMaterial(track.BeamMaterial);
    AllocateChunks(_leftTrackMessi, true, chunks, rails);
    AllocateChunks(_rightTrackMessi, true, chunks, rails);
    AllocateChunks(_trackBeamMessi, true, chunks, sleepers);
    const bool ditch = Ditch.CreateDitch && !Ditch.Curve.empty();
    AllocateChunks(_ditchMessi, ditch, chunks,
                   Ditch.ShouldOverrideMaterial ? Ditch.OverridedMaterial
                                                : data.GetDitchMaterial(Ditch.TerrainMaterial));
    const bool viaduct = ConcreteStand.CreateConcreteStand;
    // The catalogue is asked only when the viaduct is wanted, since ContentProblem checks that
    // material only then.
    const auto concrete = ConcreteStand.OverridedMaterial
                              ? ConcreteStand.OverridedMaterial
                              : (viaduct ? data.GetMaterial(ConcreteStand.Material) : nullptr);
    AllocateChunks(_concreteMessi, viaduct, chunks, concrete, ConcreteStand.UvScale);
    AllocateChunks(_concreteStandsMessi, viaduct, chunks, concrete, ConcreteStand.UvScale);
    const bool coaster = RollerCoaster.CreateRollerCoaster;
    std::shared_ptr<engine::Material> beam, legs;
    if (coaster) {
        beam = RollerCoaster.ShouldOverrideMaterial ? RollerCoaster.OverridedMaterial
                                                    : data.GetMaterial(RollerCoaster.Material);
        legs = RollerCoaster.ShouldOverrideStandMaterial ? RollerCoaster.OverridedStandMaterial
                                                         : data.GetMaterial(RollerCoaster.StandMaterial);
        // Forgets where the last leg of an earlier build stood.
        _previousRollerCoasterStandPosition = kFarAway;
    }
    AllocateChunks(_rollercoasterMessi, coaster, chunks, beam);
    AllocateChunks(_rollercoasterStandMessi, coaster, chunks, legs);

    // Fills the chunks allocated above, so it must run after them and before the mesh loop.
    CreateLists(true);

    for (int i = 0; i < chunks; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // Pairs hold pointers because the lists own their chunks through unique_ptr and cannot be
        // copied.
        for (auto [kind, name] :
             {std::pair{&_leftTrackMessi, "LeftTrack"}, std::pair{&_rightTrackMessi, "RightTrack"},
              std::pair{&_trackBeamMessi, "TrackBeams"}}) {
            CreateMesh(*(*kind)[at], name, false);
            (*kind)[at]->RemoveShadows();
        }
        // These tests repeat the flags that sized the lists; without them the index would run into
        // an empty vector.
        if (ditch) CreateMesh(*_ditchMessi[at], "Ditch", false);
        if (viaduct) {
            CreateMesh(*_concreteMessi[at], "Concrete", false);
            CreateMesh(*_concreteStandsMessi[at], "ConcreteStands", false);
        }
        if (coaster) {
            CreateMesh(*_rollercoasterMessi[at], "RollerCoaster", false);
            CreateMesh(*_rollercoasterStandMessi[at], "RollerCoasterStand", false);
        }
    }
    CreateTrain();
    return true;
}

void TrainCreator::CreateMesh(Messi& messi, const std::string& name, bool addCollider) {
    auto mesh = messi.CreateMesh(CreatedStuffTransform(), name, addCollider, true);
    if (addCollider) {
        // The collider takes its shape from the mesh before the pointer is moved away below.
        // Without a mesh object no collider is added, but the mesh is still recorded.
        if (engine::SceneObject* object = messi.MeshObject.Get())
            object->AddComponent<engine::MeshCollider>().SetMeshFrom(*mesh);
    }
    SaveMeshToBeDestroyedWhenDestroyed(std::move(mesh));
}

void TrainCreator::SaveMeshToBeDestroyedWhenDestroyed(std::shared_ptr<engine::Mesh> mesh) {
    _createdMeshes.push_back(std::move(mesh));
}

// Clear empties each mesh even if something else still shares it. Null entries are skipped, and a
// second call finds nothing to do.
void TrainCreator::ClearMeshes() {
    for (auto it = _createdMeshes.rbegin(); it != _createdMeshes.rend(); ++it)
        if (*it) (*it)->Clear();
    _createdMeshes.clear();
}

// Runs backwards because destroying a child at once shifts the later ones down. Going forwards
// over three children, removing index 0 would move the third to index 1 and leave the second
// behind at 0.
void TrainCreator::ClearHolder(engine::Transform& holder) {
    for (int i = holder.ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(holder.GetChild(i)->gameObject());
}

// Compares the heading with the direction from tracker to position, so swapping those two would
// reverse the measured direction.
float TrainCreator::TurnFrom(engine::Vector3 tracker, engine::Vector3 position,
                             engine::Vector3 forward) const {
    return engine::Vector3::Angle(forward, position - tracker);
}

// Lists the authored settings and the trigger method; run-time state such as the speed and the
// sampled path stays out.
REFLECT(TrainCreator, FIELD(TrainDataTemplate), FIELD(DEBUG_DrawPath), FIELD(Path),
        FIELD(OverrideDefaultTrackValues), FIELD(OverrideTrainTag), FIELD(Track), FIELD(Train), FIELD(Ditch),
        FIELD(ConcreteStand), FIELD(RollerCoaster), FIELD(RaycastGroundOffset),
        FIELD(RaycastGroundIgnoreObjects), METHOD(ReceiveTrigger));
