#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "construction/messi.h"
#include "construction/ramp_data.h"
#include "engine/anim/animation_curve.h"
#include "engine/base/quaternion.h"
#include "engine/render/render_fields.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"
#include "level/icreatable.h"

namespace engine {
class LODGroup;
class Renderer;
}  // namespace engine

// A ramp generated when the level loads: a slab along a height curve, an arc, a loop or the level's path,
// with borders or side walls, an optional plank deck, box colliders along the top, and steel stands or a
// scaffold under it. Ramps build one per frame, nearest to the start first.
class RampCreator : public engine::Behaviour, public ICreatable {
    REFLECT_ACCESS;

public:
    enum class RampType : int { Curve = 0, Circle = 1, ListItem = 2, Loop = 3 };

    // Lengths in metres, angles in degrees.
    struct Circle {
        float Radius = 10.0f;
        float StartAngle = 0.0f;
        float InscribedAngle = 150.0f;  // degrees of arc
    };
    struct Loop {
        float Radius = 8.0f;
        float ShiftLength = 10.0f;  // the straight run-in and run-out
        bool ShiftToRight = true;   // no effect: the loop enters on the left half and leaves on the right
    };
    struct RampParameters {
        float Width = 3.0f;
        float Height = 5.0f;    // reached by the top of the height curve
        float Length = 100.0f;  // along the forward axis, or along the level path
        float Thickness = 0.4f;
        bool OverridePresision = false;  // TriOptimization_Length as the minimum section spacing (else 1)
        float TriOptimization_Length = 1.0f;
        RampCreator::RampType RampType = RampCreator::RampType::Curve;
        ::RampData::RampCurve RampCurve = ::RampData::RampCurve::EsimerkkiCurve;  // of ListItem ramps
        Circle CircleData;
        Loop LoopData;
        engine::AnimationCurve CustomCurve;  // height profile of Curve ramps
        ::RampData::MaterialType Material = ::RampData::MaterialType::OverrideMaterial;
        std::shared_ptr<engine::Material> OverridedMaterial;
        bool UsePlanks = false;  // plank deck; the slab stays for its colliders but is not drawn
        float PlankWidth = 0.4f;
        float PlankGap = 0.1f;
        bool AddCollider = true;
    };
    struct BorderParameters {
        bool CreateBorder = true;
        float Width = 0.5f;
        float StepHeight = 0.1f;  // how far the border rises above the surface
        ::RampData::MaterialType Material = ::RampData::MaterialType::OverrideMaterial;
        std::shared_ptr<engine::Material> OverridedMaterial;
    };
    struct SingleSupportBeamParameters {
        float Length = 20.0f;
        float Angle = 0.0f;               // tilt of the legs about the world X axis
        bool CreateSupportAbove = false;  // the cross beam on the surface instead of under it
    };
    struct SupportBeams {
        enum class SupportBeamType : int {
            AFork = 0,
            Cylinder = 1,
            ConstructionScaffolding = 2,
            SideMount = 3
        };

        bool CreatSupportBeams = true;
        SupportBeamType Type = SupportBeamType::AFork;  // Cylinder builds the same as AFork
        int NumberOfOfStands = 1;
        float VerticalBeamLenght = 20.0f;
        float VerticalBeamAngle = 20.0f;  // fork spread from the vertical; below 0.01 the legs are vertical
        float BeamWidth = 0.1f;
        float DistanceBetweenHorizontalBeams = 5.0f;
        float HorizontalBeamAngle = 15.0f;
        float SupportBeamOutsideAmount = 1.0f;
        bool OverrideStandPositions = false;
        float OverridedPosition = 0.0f;  // 0..1 place of a single stand when above 0
        std::vector<float> OverridedPositionArray;
        ::RampData::MaterialType Material = ::RampData::MaterialType::OverrideMaterial;
        std::shared_ptr<engine::Material> OverridedMaterial;
        bool UseSingleSupportBeams = false;
        std::vector<RampCreator::SingleSupportBeamParameters> SingleSupportBeamParameters;
        // The cylinder fields have no effect on ramps.
        float CylinderRadius = 0.7f;
        float CylinderLength = 8.0f;
        ::RampData::MaterialType CylinderMaterial = ::RampData::MaterialType::OverrideMaterial;
        int NumberOfSidesInCylinder = 15;
        float CylinderUvScale = 1.0f;
        bool UseCylinderRibbon = true;
        float ScaffoldingVerticalDivision = 6.0f;
        float ScaffoldingHorizontalDivision = 7.0f;
        float ScalloldingBasePoleWidth = 0.25f;
        float ScaffoldingSupportPoleWidth = 0.05f;
        float ScaffoldingExtraLengthOnTop = 5.0f;
        float ScaffoldingExtraLengthOnBottom = 15.0f;
        float ScaffoldingDiagonalPercentage01 = 1.0f;
        bool ScaffoldingTrimAboveStructure = false;
        bool ScaffoldingDrawCornerBricks = true;
        float ScaffoldingCornerBrickWidth = 0.35f;
        float LeftOverAbount = 5.0f;   // side mount: reach beyond the left edge
        float RightOverAbount = 1.0f;  // side mount: reach beyond the right edge
    };
    struct UnderStructureParameters {
        bool CreateUnderStructure = false;
        float Height = 1.5f;
        float BeamWidth = 0.2f;
        float TargetBeamAngle = 60.0f;
        ::RampData::MaterialType Material = ::RampData::MaterialType::Steel;
    };
    struct LOD_Parameters {
        static constexpr bool useLOD = true;
        static constexpr float culledPercentageDefaultValue = 0.2f;
        bool overwriteDefaultCulledPercentage = false;
        float overWrittenCulledPercentage = 0.2f;
        float culledPercentage() const {
            return overwriteDefaultCulledPercentage ? overWrittenCulledPercentage
                                                    : culledPercentageDefaultValue;
        }
    };

    static constexpr bool CREATE_ONLY_ONE_RAMP_PER_FRAME = true;
    static constexpr int kSamples = 9999;  // centre-line samples of one build

    bool IsCreated() const override { return isCreated_; }
    void SetIsCreated(bool value) override { isCreated_ = value; }

    bool ShouldFollowLevelPath = false;
    engine::AssetRef<::RampData> RampDataTemplate;  // the shipped catalogue when not set
    RampParameters RampParams;
    BorderParameters BorderParams;
    SupportBeams SupportBeamParams;
    UnderStructureParameters UnderStructureParams;
    LOD_Parameters LODParameters;

    // The catalogue in use; null (with an error line) when it cannot be loaded.
    const ::RampData* RampData();
    bool IsTriangleCountOverrided() const { return RampParams.OverridePresision; }

    std::shared_ptr<engine::Material> GetRampMaterial();
    std::shared_ptr<engine::Material> GetBorderMaterial();
    std::shared_ptr<engine::Material> GetSupportBeamMaterial();

    // Centre line (world points; the ramp's rotation is none during a build). InitializeCurveValues runs
    // at the start of each build and is false when the build must stop.
    bool InitializeCurveValues();
    float GetValue01(float x01) const;
    engine::Vector3 GetPoint(float x01) const;
    engine::Vector3 GetPathPosition(float x01) const;
    // Whether this build bends along the level path: asked for, and a path was found for a Curve or
    // ListItem ramp.
    bool FollowsLevelPath() const { return followsPath_; }
    // Length of a Loop ramp's centre line: the circle and the two straight runs.
    float CurvedLength() const { return _curvedLength; }

    // The whole build; ends with IsCreated.
    void CreateRamp();
    void CreateMesh(Messi& messi, const std::string& name, bool addCollider);
    void SaveMeshToBeDestroyedWhenDestroyed(std::shared_ptr<engine::Mesh> mesh);
    const std::vector<std::shared_ptr<engine::Mesh>>& CreatedMeshes() const { return _createdMeshes; }

    // Supports, appended to the support mesh during the surface build.
    bool ShouldCreateSupportBeam(float x01, int beamsSpawned);
    void SpawnSupportBeamStand(engine::Vector3 position, engine::Vector3 forward,
                               engine::Vector3 levelForward, int singleIndex);
    void SpawnSideSupportBeam(engine::Vector3 position, engine::Vector3 forward, engine::Vector3 levelForward,
                              int singleIndex);
    // One box beam from start to end, appended to the support mesh.
    void SpawnCube(engine::Vector3 start, engine::Vector3 end, engine::Vector3 upDirection, float xScale,
                   float yScale, bool drawEnds, float uvScale, bool cullThisUsingLOD);
    void SpawnCube(engine::Vector3 start, engine::Vector3 end, engine::Vector3 up, float width, bool drawEnds,
                   float uvScale, bool cullThisUsingLOD);
    void CreateConstructionScaffolding();
    std::optional<engine::Vector3> SpawnScaffoldingRampSupports(engine::Vector3 start, engine::Vector3 end);

    // The "UnderStructure" parent and its two (empty) meshes when CreateUnderStructure is set.
    void InitializeUnderStructure();

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    engine::Routine LateCreateRamp();
    // The stand frame shared by the stand kinds: level forward, left and the drop from the surface.
    struct StandFrame {
        engine::Vector3 flatForward, left, drop;
        engine::Vector3 Right(float k) const;
    };
    StandFrame MakeStandFrame(engine::Vector3 forward, engine::Vector3 levelForward, int singleIndex,
                              bool* raised) const;
    void SpawnForkLegs(engine::Vector3 legTopLeft, engine::Vector3 legTopRight, const StandFrame& frame);
    engine::Vector3 CircleCentre() const;

    bool isCreated_ = false;
    bool followsPath_ = false;
    bool reportedOverrideArray_ = false;
    bool reportedBraceAngles_ = false;
    std::shared_ptr<::RampData> rampData_;
    engine::Quaternion _rotationBeforeCreatingRamp;
    std::vector<engine::Vector3> _path;
    std::vector<float> _cumulativePathDistance;
    std::vector<std::shared_ptr<engine::Mesh>> _createdMeshes;
    engine::Ref<engine::LODGroup> _LODGroup;
    std::vector<engine::Ref<engine::Renderer>> culledLodRenderers;
    engine::AnimationCurve _curve;
    float _minX = 0.0f, _minY = 0.0f, _maxX = 0.0f, _maxY = 0.0f;
    float _curvedLength = 0.0f;
    engine::Ref<engine::Transform> _underStructureParent;
    std::unique_ptr<Messi> _leftUnderStructure;
    std::unique_ptr<Messi> _rightUnderStructure;
    Messi _cubeMessi;
};

template <>
struct engine::EnumValueRange<RampCreator::RampType> {
    static constexpr long long min = 0, max = 3;
};
template <>
struct engine::EnumValueRange<RampCreator::SupportBeams::SupportBeamType> {
    static constexpr long long min = 0, max = 3;
};

#define TB_RAMP_RECORD_TRAITS(T)                                                          \
    template <>                                                                           \
    struct engine::FieldTraits<T> {                                                       \
        static bool Read(T& value, const nlohmann::json& json, ReadContext& ctx);         \
        static void Clone(T& copy, const T& original, CloneContext&) { copy = original; } \
    }
TB_RAMP_RECORD_TRAITS(RampCreator::Circle);
TB_RAMP_RECORD_TRAITS(RampCreator::Loop);
TB_RAMP_RECORD_TRAITS(RampCreator::RampParameters);
TB_RAMP_RECORD_TRAITS(RampCreator::BorderParameters);
TB_RAMP_RECORD_TRAITS(RampCreator::SingleSupportBeamParameters);
TB_RAMP_RECORD_TRAITS(RampCreator::SupportBeams);
TB_RAMP_RECORD_TRAITS(RampCreator::UnderStructureParameters);
TB_RAMP_RECORD_TRAITS(RampCreator::LOD_Parameters);
#undef TB_RAMP_RECORD_TRAITS
