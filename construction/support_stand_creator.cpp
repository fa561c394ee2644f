// The stand row's build on enable, its ends and connection, materials, box beams and meshes.
#include "construction/support_stand_creator.h"

#include <algorithm>

#include "construction/box_beam.h"
#include "engine/base/log.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

using engine::Vector3;

// Builds a row of stands from scratch when the component is enabled. Create wipes the previous
// meshes and children, then runs the builder for the chosen Type; box beams passed to SpawnCube
// gather in the shared _cubeMessi, which becomes one mesh only after Connect has added its beams.
// A builder that refuses ends the build early, and OnEnable then leaves isCreated_ as it was.
// Meshes handed to SaveMeshToBeDestroyedWhenDestroyed stay in _createdMeshes until the next build
// or OnDestroy clears them, while box colliders sit on child objects.
void SupportStandCreator::OnEnable() {
    if (Create()) isCreated_ = true;
}

void SupportStandCreator::OnDestroy() {
    ClearMeshes();
}

bool SupportStandCreator::Create() {
    ClearMeshes();
    ClearChildren();
    // Forgetting earlier reports lets a rebuild log a problem again if it is still there.
    reported_.clear();
    // An empty builder keeps the beams of an earlier build from turning up again in the new mesh.
    _cubeMessi = Messi();
    // The box beams take the catalogue entry of their kind, None included.
    _cubeMessi.Material = GetMaterial(Params.Material);
    switch (Type) {
        case SupportStandType::AStand:
            SpawnAStandStructure();
            break;
        case SupportStandType::Cylinder:
            SpawnCylidnerStand();
            break;
        case SupportStandType::ConstructionScaffolding:
            // The old meshes and children are already gone here, so a refused rebuild leaves the
            // row empty rather than unchanged.
            if (!CreateConstructionScaffolding()) return false;
            break;
        case SupportStandType::StraightSteelStructure:
            SpawnStraightSteelStructure();
            break;
        case SupportStandType::SingleStand:
            SpawnSingle();
            break;
        // None adds no stands but still reaches Connect, so such a row can carry the joining
        // beams.
        case SupportStandType::None:
            break;
    }
    Connect();
    CreateMesh(_cubeMessi, "SupportStands", false);
    return true;
}

// Clears each mesh explicitly, because dropping the shared pointer alone would not affect a mesh
// that another holder still keeps.
void SupportStandCreator::ClearMeshes() {
    for (auto it = _createdMeshes.rbegin(); it != _createdMeshes.rend(); ++it)
        if (*it) (*it)->Clear();
    _createdMeshes.clear();
}

// Counts down so that removing a child does not shift the indices still to be visited.
void SupportStandCreator::ClearChildren() {
    for (int i = transform().ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(transform().GetChild(i)->gameObject());
}

// A negative NumberOfStands counts as 0, so a row may be empty; without CreateMultiple the number
// is ignored.
int SupportStandCreator::StandCount() const {
    if (!Params.CreateMultiple) return 1;
    return Params.NumberOfStands > 0 ? Params.NumberOfStands : 0;
}

// Stands count from 0 along forward: at a distance of 8, stand 2 sits 16 units ahead of the
// component.
Vector3 SupportStandCreator::StandTop(int k) const {
    return transform().Position() +
           transform().Forward() * (Params.DistanceBetweenStands * static_cast<float>(k));
}

// With two legs, each side lies half of Params.Width from the centre, so a Width of 5 puts this
// one 2.5 units against right.
Vector3 SupportStandCreator::LeftStartPosition() const {
    if (Params.CreateSingle) return transform().Position();
    return transform().Position() - transform().Right() * (Params.Width / 2.0f);
}

Vector3 SupportStandCreator::RightStartPosition() const {
    if (Params.CreateSingle) return transform().Position();
    return transform().Position() + transform().Right() * (Params.Width / 2.0f);
}

// The last stand is NumberOfStands - 1 gaps from the first: 3 stands 8 units apart end 16 units
// along forward.
Vector3 SupportStandCreator::LeftEndPosition() const {
    if (Params.CreateSingle || !Params.CreateMultiple) return LeftStartPosition();
    return LeftStartPosition() + transform().Forward() * (Params.DistanceBetweenStands *
                                                          static_cast<float>(Params.NumberOfStands - 1));
}

Vector3 SupportStandCreator::RightEndPosition() const {
    if (Params.CreateSingle || !Params.CreateMultiple) return RightStartPosition();
    return RightStartPosition() + transform().Forward() * (Params.DistanceBetweenStands *
                                                           static_cast<float>(Params.NumberOfStands - 1));
}

// Reads only the other row's transform, Type and Params, so that row need not have been built yet.
// The beams go into this row's _cubeMessi whichever way they run.
void SupportStandCreator::Connect() {
    const SupportStandCreator* other = ConnectedStand.Get();
    if (other == nullptr) return;
    if (Type == SupportStandType::StraightSteelStructure ||
        other->Type == SupportStandType::StraightSteelStructure) {
        engine::Log::Error("ERROR! STAND TYPE CONNECTION COMING SOON (or not)");
        return;
    }
    Vector3 leftFrom, rightFrom, leftTo, rightTo;
    // An angle under 90 degrees means the other row lies ahead, so this row's end meets its start;
    // otherwise the other row's end meets this row's start.
    if (Vector3::Angle(transform().Forward(), other->transform().Position() - transform().Position()) <
        90.0f) {
        leftFrom = LeftEndPosition();
        rightFrom = RightEndPosition();
        leftTo = other->LeftStartPosition();
        rightTo = other->RightStartPosition();
    } else {
        leftFrom = other->LeftEndPosition();
        rightFrom = other->RightEndPosition();
        leftTo = LeftStartPosition();
        rightTo = RightStartPosition();
    }
    // Derived from the left beam's direction by a quarter turn about right, and shared by both
    // beams.
    const Vector3 up =
        engine::Quaternion::AngleAxis(90.0f, transform().Right()) * (leftTo - leftFrom).Normalized();
    SpawnCube(leftFrom, leftTo, up, Params.BeamWidth, Params.BeamWidth, true, 1.0f, false);
    SpawnCube(rightFrom, rightTo, up, Params.BeamWidth, Params.BeamWidth, true, 1.0f, false);
}

// Each failure, from absent game data to a failed load, is reported through ReportOnce and yields
// null, so callers must accept a null material.
std::shared_ptr<engine::Material> SupportStandCreator::GetMaterial(::MaterialType type) {
    const GameData* data = GameData::Instance();
    if (data == nullptr) {
        ReportOnce("no GameData is loaded for the stand materials");
        return nullptr;
    }
    const std::string path = data->GetMaterial(type);
    if (path.empty()) {
        ReportOnce("GameData holds no material " + std::to_string(static_cast<int>(type)));
        return nullptr;
    }
    std::string error;
    auto material = engine::AssetLoaders::Load<engine::Material>(path, error);
    if (!material) ReportOnce("material '" + path + "': " + error);
    return material;
}

// None is settled before the catalogue is asked, so an unset OverridedMaterial gives null without
// a report.
std::shared_ptr<engine::Material> SupportStandCreator::GetMaterial() {
    if (Params.Material == ::MaterialType::None) return Params.OverridedMaterial;
    return GetMaterial(Params.Material);
}

void SupportStandCreator::ReportOnce(const std::string& problem) {
    if (std::find(reported_.begin(), reported_.end(), problem) != reported_.end()) return;
    engine::Log::Error("SupportStandCreator '{}': {}", name(), problem);
    reported_.push_back(problem);
}

void SupportStandCreator::CreateMesh(Messi& messi, const std::string& name, bool addCollider) {
    auto mesh = messi.CreateMesh(transform(), name, addCollider, true);
    if (addCollider) {
        if (engine::SceneObject* object = messi.MeshObject.Get())
            object->AddComponent<engine::MeshCollider>().SetMeshFrom(*mesh);
    }
    // The move comes last because the collider above still reads through the pointer.
    SaveMeshToBeDestroyedWhenDestroyed(std::move(mesh));
}

void SupportStandCreator::SaveMeshToBeDestroyedWhenDestroyed(std::shared_ptr<engine::Mesh> mesh) {
    _createdMeshes.push_back(std::move(mesh));
}

void SupportStandCreator::SpawnCube(Vector3 start, Vector3 end, Vector3 upDirection, float xScale,
                                    float yScale, bool drawEnds, float uvScale, bool addCollider) {
    if (!AppendBoxBeam(_cubeMessi, start, end, upDirection, xScale, yScale, drawEnds, uvScale)) {
        engine::Log::Error(
            "Trying to create zero sized cube. Please tell the level's developers which level and stand this "
            "is.");
    }
    if (!addCollider) return;
    engine::SceneObject& child = engine::CreateObject("Collider", gameObject().scene());
    child.transform().SetParent(&transform(), true);
    // The box is centred on the beam with its z axis along it, which is why the length goes into
    // the third size component: a beam from height 0 down to -20 is centred at -10 with a z size
    // of 20.
    child.transform().SetPositionAndRotation((start + end) * 0.5f,
                                             engine::Quaternion::LookRotation(end - start, upDirection));
    child.AddComponent<engine::BoxCollider>().SetSize(Vector3(xScale, yScale, (end - start).Magnitude()));
}

void SupportStandCreator::SpawnCube(Vector3 start, Vector3 end, Vector3 up, float width, bool drawEnds,
                                    float uvScale, bool addCollider) {
    SpawnCube(start, end, up, width, width, drawEnds, uvScale, addCollider);
}

REFLECT(SupportStandCreator, FIELD(Params), FIELD(ConnectedStand), FIELD(Type), FIELD(AStand),
        FIELD(StraightSteelStructure), FIELD(Cylinder), FIELD(ConstructionScaffolding));
