#pragma once

#include <memory>
#include <string>
#include <vector>

#include "construction/messi.h"
#include "construction/trains/train_types.h"
#include "engine/anim/animation_curve.h"
#include "engine/base/event.h"
#include "engine/render/render_fields.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/reflection.h"
#include "level/icreatable.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class TrainData;

// A railway, viaduct or roller coaster built when enabled: a ground plan of straight and circular pieces
// from the builder's position and heading, lifted onto a smooth curve through the height control points
// (the children of "Balls"), with rails, sleepers and the optional ditch, viaduct and coaster structure as
// meshes in chunks of about 20 m, and a train of vehicles that then drives itself along the path.
class TrainCreator : public engine::Behaviour, public ICreatable {
    REFLECT_ACCESS;

public:
    enum class StartMethod : int { Immediately = 0, GameStart = 1, Trigger = 2 };

    struct TrackPiece {
        enum class PieceType : int { Null = 0, Straight = 1, Circle = 2 };
        PieceType Type = PieceType::Straight;  // anything but Straight is an arc
        float Length = 0.0f;                   // of a straight piece, m
        float Radius = 0.0f;                   // of an arc, m
        float Angle = 0.0f;                    // turn of an arc in degrees; 0 or more turns right
        bool IsLine() const { return Type == PieceType::Straight; }
    };
    struct PathParameters {
        bool UniformHeight = true;   // not read
        float BallFrequency = 0.5f;  // height control points per metre; also the height curve's sampling
        std::vector<TrackPiece> TrackPieces;
    };
    // Distances in metres. The leading underscores belong to the names.
    struct TrackParameters {
        float _BeamWidth = 0.5f;        // sleeper width along the track
        float _BeamHeight = 0.5f;       // sleeper thickness; the ditch sits this much lower
        float _BeamDivision = 5.0f;     // least spacing between sleepers
        float _BeamExtraLength = 0.5f;  // sleeper reach past the rails' outer faces
        float BeamOffset = 0.0f;        // vertical shift of the sleepers
        float _TrackWidth = 0.4f;       // side of the square rail profile
        bool DrawTrackBotton = false;
        TrainDataTypes::MaterialType TrackMaterial = TrainDataTypes::MaterialType::Steel;
        bool ShouldOverrideTrackMaterial = false;  // not read: an override material is used whenever set
        std::shared_ptr<engine::Material> OverridedTrackMaterial;
        TrainDataTypes::MaterialType BeamMaterial = TrainDataTypes::MaterialType::Stone;
        bool ShouldOverrideBeamMaterial = false;  // not read
        std::shared_ptr<engine::Material> OverridedBeamMaterial;
    };
    struct CargoParameters {
        enum class Cargo : int { Null = 0, Sack = 1, Template = 2 };
        Cargo Type = Cargo::Null;
        engine::Vector3 Offset;  // world axes
        std::string Template;    // template path
    };
    struct TrainParameters {
        TrainDataTypes::TrainType TrainType = TrainDataTypes::TrainType::Cargo;
        int VaunuCount = 3;                  // vehicles, the locomotive included
        std::vector<int> OverridedCarTypes;  // variant per vehicle; element 0 is never read
        float StartSpot01 = 0.0f;
        StartMethod StartTrainMethod = StartMethod::GameStart;
        float MaxSpeedKMH = 100.0f;
        float AccelerationMS2 = 5.0f;
        bool StopTheTrain = false;
        float BrakingDistance = 30.0f;  // from the path's last point
        float BrakingAccelerationMS2 = 10.0f;
        std::vector<CargoParameters> Cargos;
        bool IsLooping = false;
    };
    struct DitchParameters {
        bool CreateDitch = true;
        engine::AnimationCurve Curve;  // cross profile of each side, 0..1
        float ExtraWidthNextToRailroad = 0.5f;
        float Width = 6.0f;
        float Depth = 4.0f;
        float TrianglesPerMeter = 1.0f;
        float MaxAngle = 1.0f;
        float UvScale = 20.0f;
        TrainDataTypes::TerrainMaterial TerrainMaterial = TrainDataTypes::TerrainMaterial::Desert;
        bool ShouldOverrideMaterial = false;
        std::shared_ptr<engine::Material> OverridedMaterial;
    };
    struct ConcreteStandParameters {
        bool CreateConcreteStand = false;
        float Width = 10.0f;  // half width of the deck
        float RailingWidth = 2.0f;
        float RailingHeight = 2.0f;
        float Depth = 4.0f;  // deck thickness
        float StandHeihgt = 20.0f;
        float StandWidth = 3.0f;
        float StandDivision = 30.0f;
        int StandFaces = 16;
        float MaxAngle = 2.0f;
        float UvScale = 1.0f;
        TrainDataTypes::MaterialType Material = TrainDataTypes::MaterialType::Concrete;
        bool ShouldOverrideMaterial = false;  // not read
        std::shared_ptr<engine::Material> OverridedMaterial;
    };
    struct RollerCoasterParameters {
        bool CreateRollerCoaster = false;
        bool CreateRoundStands = true;
        int StandFaces = 12;
        float BottomBeamWidht = 0.5f;
        float StandWidth = 1.0f;
        float StandAngle = 30.0f;  // outward splay of each leg, degrees
        float StandHeihght = 50.0f;
        float StandDivision = 15.0f;
        float MaxAngle = 3.0f;
        TrainDataTypes::MaterialType Material = TrainDataTypes::MaterialType::Red;
        bool ShouldOverrideMaterial = false;
        std::shared_ptr<engine::Material> OverridedMaterial;
        TrainDataTypes::MaterialType StandMaterial = TrainDataTypes::MaterialType::White;
        bool ShouldOverrideStandMaterial = false;
        std::shared_ptr<engine::Material> OverridedStandMaterial;
    };

    static constexpr float kChunkLength = 20.0f;

    bool IsCreated() const override { return isCreated_; }
    void SetIsCreated(bool value) override { isCreated_ = value; }

    std::string TrainDataTemplate;  // template path; its root carries the TrainData catalogue
    bool DEBUG_DrawPath = true;     // authoring only
    PathParameters Path;
    bool OverrideDefaultTrackValues = false;
    bool OverrideTrainTag = false;
    TrackParameters Track;
    TrainParameters Train;
    DitchParameters Ditch;
    ConcreteStandParameters ConcreteStand;
    RollerCoasterParameters RollerCoaster;
    float RaycastGroundOffset = 0.2f;                                          // authoring only
    std::vector<engine::Ref<engine::SceneObject>> RaycastGroundIgnoreObjects;  // authoring only

    // The catalogue on TrainDataTemplate's root; null with an error line when there is none.
    const ::TrainData* TrainData();
    const TrackParameters& TrackParams();
    // The holders, found by name and made when missing.
    engine::Transform& BallTransform() { return Holder(kBalls); }
    engine::Transform& CreatedStuffTransform() { return Holder(kCreatedStuff); }
    engine::Transform& TrainTransform() { return Holder(kTrain); }

    // The whole build: meshes and train. False (with an error line naming the builder) when the content
    // cannot be built; nothing is left half made then.
    bool Create();
    void CreateMesh(Messi& messi, const std::string& name, bool addCollider);
    void SaveMeshToBeDestroyedWhenDestroyed(std::shared_ptr<engine::Mesh> mesh);
    const std::vector<std::shared_ptr<engine::Mesh>>& CreatedMeshes() const { return _createdMeshes; }

    // The path.
    void CalculateTotalPathLength();
    static float GetTrackLength(const TrackPiece& piece);
    static engine::Vector3 GetCirclePathPosition(engine::Vector3 startPos, engine::Vector3 origo,
                                                 float angle);
    int ClampListPos(int pos) const;
    static engine::Vector3 GetCatmullRomPosition(float t, engine::Vector3 p0, engine::Vector3 p1,
                                                 engine::Vector3 p2, engine::Vector3 p3);
    engine::Vector3 GetCatmullRomPosition(int index, float t01) const;
    // Samples the path (five per metre of piece with createStuff, else one); with createStuff every sample
    // also extends the structure meshes. False when there are fewer than two height control points.
    bool CreateLists(bool createStuff);
    void CreateStuff(engine::Vector3 position, engine::Vector3 up, engine::Vector3 forward,
                     engine::Vector3 right, bool forceCreate, int messiIndex);
    // The path point at fraction t01 of its length; beyond 1 a non-looping path runs on straight.
    engine::Vector3 GetPathPosition(float t01, bool dontLoop) const;
    const std::vector<engine::Vector3>& PathPositions() const { return _pathPositions; }
    float PathTotalLength() const { return _pathTotalLength; }
    float TotalPathFlatLength() const { return _totalPathFlatLength; }

    // The structures, per sample.
    void CreateTracks(engine::Vector3 position, engine::Vector3 up, engine::Vector3 forward,
                      engine::Vector3 right, bool forceCreate, int messiIndex);
    void CreateBeams(engine::Vector3 position, engine::Vector3 up, engine::Vector3 forward,
                     engine::Vector3 right, bool forceCreate, int messiIndex);
    void CreateDitch(engine::Vector3 position, engine::Vector3 up, engine::Vector3 forward,
                     engine::Vector3 right, bool forceCreate, int messiIndex);
    void CreateConcreteStand(engine::Vector3 pos, engine::Vector3 up, engine::Vector3 forward,
                             engine::Vector3 right, bool forceCreate, int messiIndex);
    void CreateRollerCoaster(engine::Vector3 pos, engine::Vector3 up, engine::Vector3 forward,
                             engine::Vector3 right, bool forceCreate, int messiIndex);
    static void SpawnCube(Messi& messi, engine::Vector3 start, engine::Vector3 end,
                          engine::Vector3 upDirection, float xScale, float yScale, bool drawEnds,
                          float uvScale, bool cullThisUsingLOD);

    // The train.
    void CreateTrain();
    static float CalculateObjectLength(const engine::SceneObject& go);
    static float CalculateObjectHeight(const engine::SceneObject& go);
    const std::vector<engine::Ref<engine::Transform>>& CarTransforms() const { return _carTransforms; }
    const std::vector<float>& TrainPositions() const { return _trainPositions; }
    float Speed() const { return _speed; }
    bool IsTriggered() const { return _isTriggered; }
    bool IsBraking() const { return _isBraking; }

    // The motion.
    void MoveTheTrain(float deltaDistance);
    // The start trigger: a collider of the player's bike starts a Trigger train.
    void ReceiveTrigger(engine::Collider* collider);
    void OnCheckpointReached();
    void OnCheckpoint();

protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    enum HolderIndex { kBalls = 0, kCreatedStuff = 1, kTrain = 2 };
    engine::Transform& Holder(HolderIndex index);
    // The holder when it exists (nothing is made).
    engine::Transform* FindHolder(HolderIndex index) const;
    // The first reason the content cannot be built, or empty.
    std::string ContentProblem();
    void Report(const std::string& problem);
    std::shared_ptr<engine::Material> CatalogueMaterial(TrainDataTypes::MaterialType type);
    float TurnFrom(engine::Vector3 tracker, engine::Vector3 position, engine::Vector3 forward) const;
    void ClearMeshes();
    void ClearHolder(engine::Transform& holder);
    void AppendLeg(Messi& messi, engine::Vector3 top, engine::Vector3 up, engine::Vector3 forward,
                   float side);
    void PlaceCargo(engine::SceneObject& vehicle, int index);

    bool isCreated_ = false;
    std::vector<std::shared_ptr<engine::Mesh>> _createdMeshes;
    float _totalPathFlatLength = 0.0f;
    std::vector<engine::Vector3> _pathPositions;
    std::vector<float> _pathCumulativeLength;
    float _pathTotalLength = 0.0f;
    float _lowestPathY = 0.0f;
    std::vector<std::unique_ptr<Messi>> _leftTrackMessi, _rightTrackMessi, _trackBeamMessi, _ditchMessi,
        _concreteMessi, _concreteStandsMessi, _rollercoasterMessi, _rollercoasterStandMessi;
    static constexpr engine::Vector3 kFarAway{10000.0f, 10000.0f, 10000.0f};
    engine::Vector3 _previousTrackPosition = kFarAway;
    engine::Vector3 _previousTrackBeamPosition = kFarAway;
    engine::Vector3 _previousConcretePosition = kFarAway;
    engine::Vector3 _previousConcreteStandPosition = kFarAway;
    engine::Vector3 _previousRollerCoasterPosition = kFarAway;
    engine::Vector3 _previousRollerCoasterStandPosition = kFarAway;
    engine::Vector3 _previousDitchPosition = kFarAway;
    float _ditchUvY = 0.0f;

    std::vector<engine::Ref<engine::Transform>> _carTransforms;
    std::vector<float> _carLengths;
    std::vector<float> _trainPositions;
    std::vector<float> _checkpointPositions;
    float _speed = 0.0f;
    bool _isTriggered = false;
    bool _isBraking = false;
    float _checkpointSpeed = 0.0f;
    bool _checkpointIsTriggered = false;
    bool _checkpointIsBraking = false;

    std::vector<engine::ScopedSubscription> checkpointSubscriptions_;
    std::vector<std::string> reported_;
};

template <>
struct engine::EnumValueRange<TrainCreator::StartMethod> {
    static constexpr long long min = 0, max = 2;
};
template <>
struct engine::EnumValueRange<TrainCreator::TrackPiece::PieceType> {
    static constexpr long long min = 0, max = 2;
};
template <>
struct engine::EnumValueRange<TrainCreator::CargoParameters::Cargo> {
    static constexpr long long min = 0, max = 2;
};

#define TB_TRAIN_RECORD_TRAITS(T)                                                         \
    template <>                                                                           \
    struct engine::FieldTraits<T> {                                                       \
        static bool Read(T& value, const nlohmann::json& json, ReadContext& ctx);         \
        static void Clone(T& copy, const T& original, CloneContext&) { copy = original; } \
    }
TB_TRAIN_RECORD_TRAITS(TrainCreator::TrackPiece);
TB_TRAIN_RECORD_TRAITS(TrainCreator::PathParameters);
TB_TRAIN_RECORD_TRAITS(TrainCreator::TrackParameters);
TB_TRAIN_RECORD_TRAITS(TrainCreator::CargoParameters);
TB_TRAIN_RECORD_TRAITS(TrainCreator::TrainParameters);
TB_TRAIN_RECORD_TRAITS(TrainCreator::DitchParameters);
TB_TRAIN_RECORD_TRAITS(TrainCreator::ConcreteStandParameters);
TB_TRAIN_RECORD_TRAITS(TrainCreator::RollerCoasterParameters);
#undef TB_TRAIN_RECORD_TRAITS
