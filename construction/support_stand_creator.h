#pragma once

#include <memory>
#include <string>
#include <vector>

#include "construction/messi.h"
#include "core/catalogues/game_data.h"
#include "engine/render/render_fields.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"
#include "level/icreatable.h"

// A row of free-standing stands built when enabled: A-frames, plain legs, pipes on posts, a scaffold or
// lattice girders, hanging down from the component's position. All box beams of a build are one
// "SupportStands" mesh; only pipes add meshes of their own.
class SupportStandCreator : public engine::Behaviour, public ICreatable {
    REFLECT_ACCESS;

public:
    enum class SupportStandType : int {
        None = 0,
        AStand = 1,
        Cylinder = 2,
        ConstructionScaffolding = 3,
        StraightSteelStructure = 4,
        SingleStand = 5
    };

    // Lengths in world units, angles in degrees.
    struct UniversalParameters {
        bool AddCollider = true;
        float Length = 20.0f;  // leg length, downwards from the component
        float Width = 5.0f;    // between the two sides of a stand
        float BeamWidth = 0.1f;
        ::MaterialType Material = ::MaterialType::RustedSteel1;
        std::shared_ptr<engine::Material> OverridedMaterial;  // pipes, when Material is None
        bool CreateSingle = false;                            // one leg per stand instead of two
        bool CreateMultiple = false;
        int NumberOfStands = 3;
        float DistanceBetweenStands = 8.0f;
    };
    struct AStandParameters {
        float VerticalBeamAngle = 20.0f;
        float DistanceBetweenHorizontalBeams = 5.0f;
        float HorizontalBeamAngle = 15.0f;
    };
    struct StraightSteelStructureParameters {
        float Width = 1.0f;  // side of a girder's cross-section
        float BlockWidth = 1.2f;
        float DistanceBetweenHorizontalBeams = 2.0f;
        float HorizontalBeamAngle = 45.0f;
        float HorizontalBeamWidht = 0.05f;
    };
    struct CylinderParameters {
        ::MaterialType Material = ::MaterialType::None;
        std::shared_ptr<engine::Material> OverridedMaterial;
        float Radius = 0.7f;
        int NumberOfSides = 15;
        float UvScale = 1.0f;
        float RibbonWidth = 0.2f;
        float OusideRibbonAmount = 0.5f;
    };
    struct ConstructionScaffoldingParameters {
        float Length = 30.0f;
        float Height = 30.0f;
        float ScaffoldingVerticalDivision = 6.0f;
        float ScaffoldingHorizontalDivision = 7.0f;
        float ScalloldingBasePoleWidth = 0.25f;
        float ScaffoldingSupportPoleWidth = 0.05f;
        float ScaffoldingDiagonalPercentage01 = 1.0f;
        bool ScaffoldingTrimAboveStructure = false;
        bool ScaffoldingDrawCornerBricks = true;
        float ScaffoldingCornerBrickWidth = 0.35f;
    };

    bool IsCreated() const override { return isCreated_; }
    void SetIsCreated(bool value) override { isCreated_ = value; }

    UniversalParameters Params;
    engine::Ref<SupportStandCreator> ConnectedStand;  // another row joined by two beams
    SupportStandType Type = SupportStandType::AStand;
    AStandParameters AStand;
    StraightSteelStructureParameters StraightSteelStructure;
    CylinderParameters Cylinder;
    ConstructionScaffoldingParameters ConstructionScaffolding;

    SupportStandType SupportType() const { return Type; }
    // Tops of the outer legs at the first and the last stand of the row.
    engine::Vector3 LeftStartPosition() const;
    engine::Vector3 RightStartPosition() const;
    engine::Vector3 LeftEndPosition() const;
    engine::Vector3 RightEndPosition() const;

    // Rebuilds everything; false when a kind builder refused its parameters (no "SupportStands" then).
    bool Create();
    void Connect();
    void ClearMeshes();
    void ClearChildren();
    // The catalogue material of a kind; null with an error line when the game data is missing.
    std::shared_ptr<engine::Material> GetMaterial(::MaterialType type);
    // Params.OverridedMaterial when Params.Material is None, else the catalogue's.
    std::shared_ptr<engine::Material> GetMaterial();
    void CreateMesh(Messi& messi, const std::string& name, bool addCollider = false);
    void SaveMeshToBeDestroyedWhenDestroyed(std::shared_ptr<engine::Mesh> mesh);
    const std::vector<std::shared_ptr<engine::Mesh>>& CreatedMeshes() const { return _createdMeshes; }
    // The box beams of the current build, as they go into "SupportStands".
    const Messi& SupportMesh() const { return _cubeMessi; }
    // One box beam into the stand mesh; with addCollider also a child "Collider" with a box collider.
    void SpawnCube(engine::Vector3 start, engine::Vector3 end, engine::Vector3 upDirection, float xScale,
                   float yScale, bool drawEnds = false, float uvScale = 1.0f, bool addCollider = false);
    void SpawnCube(engine::Vector3 start, engine::Vector3 end, engine::Vector3 up, float width,
                   bool drawEnds = false, float uvScale = 1.0f, bool addCollider = false);

    // The kind builders; the scaffolding refuses parameters it cannot lay out (false, nothing built).
    void SpawnAStandStructure();
    void SpawnAStand(engine::Vector3 leftStart);
    void SpawnSingle();
    void SpawnCylidnerStand();
    void SpawnCylidner(engine::Vector3 position, engine::Vector3 down, engine::Vector3 right,
                       std::shared_ptr<engine::Material> material = nullptr, bool addCollider = false);
    bool CreateConstructionScaffolding();
    void SpawnStraightSteelStructure();
    void SpawnSingleStraightSteelBeam(engine::Vector3 start, engine::Vector3 end, engine::Vector3 z,
                                      engine::Vector3 l, engine::Vector3 up, float width,
                                      bool addCollider = false);

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    int StandCount() const;
    engine::Vector3 StandTop(int k) const;
    // Logs a problem of this build once, however many members it touches.
    void ReportOnce(const std::string& problem);

    bool isCreated_ = false;
    std::vector<std::string> reported_;
    std::vector<std::shared_ptr<engine::Mesh>> _createdMeshes;
    Messi _cubeMessi;
};

template <>
struct engine::EnumValueRange<SupportStandCreator::SupportStandType> {
    static constexpr long long min = 0, max = 5;
};
template <>
struct engine::EnumValueRange<::MaterialType> {
    static constexpr long long min = 0, max = 7;
};

#define TB_STAND_RECORD_TRAITS(T)                                                         \
    template <>                                                                           \
    struct engine::FieldTraits<T> {                                                       \
        static bool Read(T& value, const nlohmann::json& json, ReadContext& ctx);         \
        static void Clone(T& copy, const T& original, CloneContext&) { copy = original; } \
    }
TB_STAND_RECORD_TRAITS(SupportStandCreator::UniversalParameters);
TB_STAND_RECORD_TRAITS(SupportStandCreator::AStandParameters);
TB_STAND_RECORD_TRAITS(SupportStandCreator::StraightSteelStructureParameters);
TB_STAND_RECORD_TRAITS(SupportStandCreator::CylinderParameters);
TB_STAND_RECORD_TRAITS(SupportStandCreator::ConstructionScaffoldingParameters);
#undef TB_STAND_RECORD_TRAITS
