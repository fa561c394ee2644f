// Content forms of the ramp's parameter records: JSON objects keyed by field name, every key optional.
#include "construction/ramp_creator.h"

#include "engine/scene/record_fields.h"

namespace engine {

using R = RampCreator;

// Both angles are in degrees: the arc begins at StartAngle and sweeps InscribedAngle. The key
// strings here and below are the content's vocabulary, so renaming a C++ field must leave its
// string alone or existing content stops matching.
bool FieldTraits<R::Circle>::Read(R::Circle& v, const nlohmann::json& j, ReadContext& ctx) {
    return ReadRecord(v, j, ctx, Member("Radius", &R::Circle::Radius),
                      Member("StartAngle", &R::Circle::StartAngle),
                      Member("InscribedAngle", &R::Circle::InscribedAngle));
}

// Radius and ShiftLength together set the loop's length in InitializeCurveValues; ShiftLength is
// the length of each straight leg before and after the turn.
bool FieldTraits<R::Loop>::Read(R::Loop& v, const nlohmann::json& j, ReadContext& ctx) {
    return ReadRecord(v, j, ctx, Member("Radius", &R::Loop::Radius),
                      Member("ShiftLength", &R::Loop::ShiftLength),
                      Member("ShiftToRight", &R::Loop::ShiftToRight));
}

// RampType decides which of the other shape keys count: CircleData for Circle, LoopData for Loop,
// RampCurve for ListItem and CustomCurve for Curve. A record may carry several of them, and the
// ones not chosen have no effect on the centre line.
bool FieldTraits<R::RampParameters>::Read(R::RampParameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using P = R::RampParameters;
    // CircleData and LoopData are records themselves, with their own readers above. Height scales
    // a curve that has been brought to 0..1, so the key values of a curve set its form and not its
    // size. OverridePresision is spelled this way in content as well.
    return ReadRecord(
        v, j, ctx, Member("Width", &P::Width), Member("Height", &P::Height), Member("Length", &P::Length),
        Member("Thickness", &P::Thickness), Member("OverridePresision", &P::OverridePresision),
        Member("TriOptimization_Length", &P::TriOptimization_Length), Member("RampType", &P::RampType),
        Member("RampCurve", &P::RampCurve), Member("CircleData", &P::CircleData),
        Member("LoopData", &P::LoopData), Member("CustomCurve", &P::CustomCurve),
        Member("Material", &P::Material), Member("OverridedMaterial", &P::OverridedMaterial),
        Member("UsePlanks", &P::UsePlanks), Member("PlankWidth", &P::PlankWidth),
        Member("PlankGap", &P::PlankGap), Member("AddCollider", &P::AddCollider));
}

// Width matters beyond the border itself: the scaffold adds it to half the ramp's width to place
// its two faces. A ramp 4 wide with a border of 0.5 gets its faces 2.5 from the centre line.
bool FieldTraits<R::BorderParameters>::Read(R::BorderParameters& v, const nlohmann::json& j,
                                            ReadContext& ctx) {
    using B = R::BorderParameters;
    return ReadRecord(v, j, ctx, Member("CreateBorder", &B::CreateBorder), Member("Width", &B::Width),
                      Member("StepHeight", &B::StepHeight), Member("Material", &B::Material),
                      Member("OverridedMaterial", &B::OverridedMaterial));
}

// One entry describes the two legs of one stand, matched by index. Angle is in degrees about the
// world's right axis, and 0 points the legs straight down.
bool FieldTraits<R::SingleSupportBeamParameters>::Read(R::SingleSupportBeamParameters& v,
                                                       const nlohmann::json& j, ReadContext& ctx) {
    using S = R::SingleSupportBeamParameters;
    return ReadRecord(v, j, ctx, Member("Length", &S::Length), Member("Angle", &S::Angle),
                      Member("CreateSupportAbove", &S::CreateSupportAbove));
}

// One record serves every kind of support, and Type selects which keys are read: the scaffold
// takes the Scaffolding keys, a side mount takes LeftOverAbount and RightOverAbount, and the other
// stands take the beam lengths, angles and positions.
bool FieldTraits<R::SupportBeams>::Read(R::SupportBeams& v, const nlohmann::json& j, ReadContext& ctx) {
    using S = R::SupportBeams;
    // Several keys carry unusual spellings, such as NumberOfOfStands, VerticalBeamLenght and
    // ScalloldingBasePoleWidth. They match the field names letter for letter, and content has to
    // use the same form. OverridedPosition is consulted for a single stand, OverridedPositionArray
    // otherwise.
    return ReadRecord(
        v, j, ctx, Member("CreatSupportBeams", &S::CreatSupportBeams), Member("Type", &S::Type),
        Member("NumberOfOfStands", &S::NumberOfOfStands),
        Member("VerticalBeamLenght", &S::VerticalBeamLenght),
        Member("VerticalBeamAngle", &S::VerticalBeamAngle), Member("BeamWidth", &S::BeamWidth),
        Member("DistanceBetweenHorizontalBeams", &S::DistanceBetweenHorizontalBeams),
        Member("HorizontalBeamAngle", &S::HorizontalBeamAngle),
        Member("SupportBeamOutsideAmount", &S::SupportBeamOutsideAmount),
        Member("OverrideStandPositions", &S::OverrideStandPositions),
        Member("OverridedPosition", &S::OverridedPosition),
        Member("OverridedPositionArray", &S::OverridedPositionArray), Member("Material", &S::Material),
        Member("OverridedMaterial", &S::OverridedMaterial),
        Member("UseSingleSupportBeams", &S::UseSingleSupportBeams),
        Member("SingleSupportBeamParameters", &S::SingleSupportBeamParameters),
        Member("CylinderRadius", &S::CylinderRadius), Member("CylinderLength", &S::CylinderLength),
        Member("CylinderMaterial", &S::CylinderMaterial),
        Member("NumberOfSidesInCylinder", &S::NumberOfSidesInCylinder),
        Member("CylinderUvScale", &S::CylinderUvScale), Member("UseCylinderRibbon", &S::UseCylinderRibbon),
        Member("ScaffoldingVerticalDivision", &S::ScaffoldingVerticalDivision),
        Member("ScaffoldingHorizontalDivision", &S::ScaffoldingHorizontalDivision),
        Member("ScalloldingBasePoleWidth", &S::ScalloldingBasePoleWidth),
        Member("ScaffoldingSupportPoleWidth", &S::ScaffoldingSupportPoleWidth),
        Member("ScaffoldingExtraLengthOnTop", &S::ScaffoldingExtraLengthOnTop),
        Member("ScaffoldingExtraLengthOnBottom", &S::ScaffoldingExtraLengthOnBottom),
        Member("ScaffoldingDiagonalPercentage01", &S::ScaffoldingDiagonalPercentage01),
        Member("ScaffoldingTrimAboveStructure", &S::ScaffoldingTrimAboveStructure),
        Member("ScaffoldingDrawCornerBricks", &S::ScaffoldingDrawCornerBricks),
        Member("ScaffoldingCornerBrickWidth", &S::ScaffoldingCornerBrickWidth),
        Member("LeftOverAbount", &S::LeftOverAbount), Member("RightOverAbount", &S::RightOverAbount));
}

// Height and BeamWidth repeat key names used in other records; there is no clash, because each
// record is read from its own JSON object. Unlike the border, this record has no OverridedMaterial
// key beside Material.
bool FieldTraits<R::UnderStructureParameters>::Read(R::UnderStructureParameters& v, const nlohmann::json& j,
                                                    ReadContext& ctx) {
    using U = R::UnderStructureParameters;
    return ReadRecord(v, j, ctx, Member("CreateUnderStructure", &U::CreateUnderStructure),
                      Member("Height", &U::Height), Member("BeamWidth", &U::BeamWidth),
                      Member("TargetBeamAngle", &U::TargetBeamAngle), Member("Material", &U::Material));
}

// The two keys differ in capitals, overwrite in one and overWritten in the other, and must be
// written exactly so in content.
bool FieldTraits<R::LOD_Parameters>::Read(R::LOD_Parameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using L = R::LOD_Parameters;
    return ReadRecord(v, j, ctx,
                      Member("overwriteDefaultCulledPercentage", &L::overwriteDefaultCulledPercentage),
                      Member("overWrittenCulledPercentage", &L::overWrittenCulledPercentage));
}

}  // namespace engine
