// Content forms of the track builder's parameter records: JSON objects keyed by field name, every key
// optional.
#include "construction/trains/train_creator.h"
#include "engine/scene/record_fields.h"

namespace engine {

using T = TrainCreator;

// GetTrackLength uses Length for a line, and Radius and Angle for an arc, so the other keys have
// no effect on the length. Angle is in degrees and its sign picks the side: -90 with Radius 10
// turns left over about 15.7 m.
bool FieldTraits<T::TrackPiece>::Read(T::TrackPiece& v, const nlohmann::json& j, ReadContext& ctx) {
    using P = T::TrackPiece;
    return ReadRecord(v, j, ctx, Member("Type", &P::Type), Member("Length", &P::Length),
                      Member("Radius", &P::Radius), Member("Angle", &P::Angle));
}

// The order of TrackPieces matters, since each piece starts at the point and heading where the one
// before it ended. BallFrequency works as a divisor in CreateLists: a larger value gives fewer
// samples between balls, and values under 0.01 act as 0.01.
bool FieldTraits<T::PathParameters>::Read(T::PathParameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using P = T::PathParameters;
    return ReadRecord(v, j, ctx, Member("UniformHeight", &P::UniformHeight),
                      Member("BallFrequency", &P::BallFrequency), Member("TrackPieces", &P::TrackPieces));
}

// Some keys carry a leading underscore and some do not, and DrawTrackBotton is spelled this way in
// content, so renaming a string here would leave existing data unread. _BeamWidth also reaches the
// roller coaster, whose beam and legs are hung lower by that amount.
bool FieldTraits<T::TrackParameters>::Read(T::TrackParameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using P = T::TrackParameters;
    return ReadRecord(v, j, ctx, Member("_BeamWidth", &P::_BeamWidth), Member("_BeamHeight", &P::_BeamHeight),
                      Member("_BeamDivision", &P::_BeamDivision),
                      Member("_BeamExtraLength", &P::_BeamExtraLength), Member("BeamOffset", &P::BeamOffset),
                      Member("_TrackWidth", &P::_TrackWidth), Member("DrawTrackBotton", &P::DrawTrackBotton),
                      Member("TrackMaterial", &P::TrackMaterial),
                      Member("ShouldOverrideTrackMaterial", &P::ShouldOverrideTrackMaterial),
                      Member("OverridedTrackMaterial", &P::OverridedTrackMaterial),
                      Member("BeamMaterial", &P::BeamMaterial),
                      Member("ShouldOverrideBeamMaterial", &P::ShouldOverrideBeamMaterial),
                      Member("OverridedBeamMaterial", &P::OverridedBeamMaterial));
}

// Template here is the record's own field, reached through P, and not the engine class of the same
// name.
bool FieldTraits<T::CargoParameters>::Read(T::CargoParameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using P = T::CargoParameters;
    return ReadRecord(v, j, ctx, Member("Type", &P::Type), Member("Offset", &P::Offset),
                      Member("Template", &P::Template));
}

// MaxSpeedKMH is divided by 3.6 in Update, while both accelerations are in metres per second
// squared and given as positive amounts. At 72 km/h the train runs 20 m/s, and an AccelerationMS2
// of 2 gets it there in 10 s. BrakingDistance counts only with StopTheTrain and is compared with
// the straight-line distance from the locomotive to the path's last point. Stopping from 20 m/s at
// 2 takes about 100 m, so the distance and the braking rate must be tuned together.
bool FieldTraits<T::TrainParameters>::Read(T::TrainParameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using P = T::TrainParameters;
    return ReadRecord(
        v, j, ctx, Member("TrainType", &P::TrainType), Member("VaunuCount", &P::VaunuCount),
        Member("OverridedCarTypes", &P::OverridedCarTypes), Member("StartSpot01", &P::StartSpot01),
        Member("StartTrainMethod", &P::StartTrainMethod), Member("MaxSpeedKMH", &P::MaxSpeedKMH),
        Member("AccelerationMS2", &P::AccelerationMS2), Member("StopTheTrain", &P::StopTheTrain),
        Member("BrakingDistance", &P::BrakingDistance),
        Member("BrakingAccelerationMS2", &P::BrakingAccelerationMS2), Member("Cargos", &P::Cargos),
        Member("IsLooping", &P::IsLooping));
}

// The catalogue orders its ditch materials by terrain, so a terrain with no entry there makes
// GetDitchMaterial log an error and return null.
bool FieldTraits<T::DitchParameters>::Read(T::DitchParameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using P = T::DitchParameters;
    return ReadRecord(v, j, ctx, Member("CreateDitch", &P::CreateDitch), Member("Curve", &P::Curve),
                      Member("ExtraWidthNextToRailroad", &P::ExtraWidthNextToRailroad),
                      Member("Width", &P::Width), Member("Depth", &P::Depth),
                      Member("TrianglesPerMeter", &P::TrianglesPerMeter), Member("MaxAngle", &P::MaxAngle),
                      Member("UvScale", &P::UvScale), Member("TerrainMaterial", &P::TerrainMaterial),
                      Member("ShouldOverrideMaterial", &P::ShouldOverrideMaterial),
                      Member("OverridedMaterial", &P::OverridedMaterial));
}

// Width is measured from the middle to one side, so 2 makes a deck 4 m wide, while StandWidth is a
// pillar's full diameter. StandFaces counts ring points including the closing one: 9 gives eight
// sides, and below 2 no pillars are made. The height key is spelled StandHeihgt here.
bool FieldTraits<T::ConcreteStandParameters>::Read(T::ConcreteStandParameters& v, const nlohmann::json& j,
                                                   ReadContext& ctx) {
    using P = T::ConcreteStandParameters;
    return ReadRecord(v, j, ctx, Member("CreateConcreteStand", &P::CreateConcreteStand),
                      Member("Width", &P::Width), Member("RailingWidth", &P::RailingWidth),
                      Member("RailingHeight", &P::RailingHeight), Member("Depth", &P::Depth),
                      Member("StandHeihgt", &P::StandHeihgt), Member("StandWidth", &P::StandWidth),
                      Member("StandDivision", &P::StandDivision), Member("StandFaces", &P::StandFaces),
                      Member("MaxAngle", &P::MaxAngle), Member("UvScale", &P::UvScale),
                      Member("Material", &P::Material),
                      Member("ShouldOverrideMaterial", &P::ShouldOverrideMaterial),
                      Member("OverridedMaterial", &P::OverridedMaterial));
}

// The height key is StandHeihght, spelled differently from the concrete stand's, so the two cannot
// be copied across. StandAngle is in degrees from the vertical: 45 with a height of 10 puts each
// foot 10 m out to its side. StandFaces matters only with CreateRoundStands, and BottomBeamWidht
// is the beam's full width.
bool FieldTraits<T::RollerCoasterParameters>::Read(T::RollerCoasterParameters& v, const nlohmann::json& j,
                                                   ReadContext& ctx) {
    using P = T::RollerCoasterParameters;
    return ReadRecord(
        v, j, ctx, Member("CreateRollerCoaster", &P::CreateRollerCoaster),
        Member("CreateRoundStands", &P::CreateRoundStands), Member("StandFaces", &P::StandFaces),
        Member("BottomBeamWidht", &P::BottomBeamWidht), Member("StandWidth", &P::StandWidth),
        Member("StandAngle", &P::StandAngle), Member("StandHeihght", &P::StandHeihght),
        Member("StandDivision", &P::StandDivision), Member("MaxAngle", &P::MaxAngle),
        Member("Material", &P::Material), Member("ShouldOverrideMaterial", &P::ShouldOverrideMaterial),
        Member("OverridedMaterial", &P::OverridedMaterial), Member("StandMaterial", &P::StandMaterial),
        Member("ShouldOverrideStandMaterial", &P::ShouldOverrideStandMaterial),
        Member("OverridedStandMaterial", &P::OverridedStandMaterial));
}

}  // namespace engine
