// Content forms of the stand's parameter records: JSON objects keyed by field name, every key optional.
#include "construction/support_stand_creator.h"
#include "engine/scene/record_fields.h"

namespace engine {

using S = SupportStandCreator;

// Pairs each JSON key with the member it fills and returns what ReadRecord reports; the readers
// below work the same way. A field added to a record is read here only once it has its own Member
// entry.
bool FieldTraits<S::UniversalParameters>::Read(S::UniversalParameters& v, const nlohmann::json& j,
                                               ReadContext& ctx) {
    using U = S::UniversalParameters;
    // Width is the span between the two sides of a stand, which the builders halve and step out
    // from the stand's top. The girder record has a Width of its own with another meaning.
    return ReadRecord(v, j, ctx, Member("AddCollider", &U::AddCollider), Member("Length", &U::Length),
                      Member("Width", &U::Width), Member("BeamWidth", &U::BeamWidth),
                      Member("Material", &U::Material), Member("OverridedMaterial", &U::OverridedMaterial),
                      Member("CreateSingle", &U::CreateSingle), Member("CreateMultiple", &U::CreateMultiple),
                      Member("NumberOfStands", &U::NumberOfStands),
                      Member("DistanceBetweenStands", &U::DistanceBetweenStands));
}

// Both angles are in degrees. VerticalBeamAngle is how far each leg leans from straight down, and
// HorizontalBeamAngle how far the braces tilt from level.
bool FieldTraits<S::AStandParameters>::Read(S::AStandParameters& v, const nlohmann::json& j,
                                            ReadContext& ctx) {
    using A = S::AStandParameters;
    return ReadRecord(v, j, ctx, Member("VerticalBeamAngle", &A::VerticalBeamAngle),
                      Member("DistanceBetweenHorizontalBeams", &A::DistanceBetweenHorizontalBeams),
                      Member("HorizontalBeamAngle", &A::HorizontalBeamAngle));
}

// Width is the side of the girder's square cross section, BlockWidth the side of the cube at a
// joint, and HorizontalBeamWidht the thickness of a brace.
bool FieldTraits<S::StraightSteelStructureParameters>::Read(S::StraightSteelStructureParameters& v,
                                                            const nlohmann::json& j, ReadContext& ctx) {
    using T = S::StraightSteelStructureParameters;
    // Content must spell the keys exactly as written here, HorizontalBeamWidht included; changing
    // only the string would cut existing content off from the field.
    return ReadRecord(v, j, ctx, Member("Width", &T::Width), Member("BlockWidth", &T::BlockWidth),
                      Member("DistanceBetweenHorizontalBeams", &T::DistanceBetweenHorizontalBeams),
                      Member("HorizontalBeamAngle", &T::HorizontalBeamAngle),
                      Member("HorizontalBeamWidht", &T::HorizontalBeamWidht));
}

// OverridedMaterial counts only while Material is None. NumberOfSides is the number of points on a
// ring with the closing one included, so 5 gives four faces.
bool FieldTraits<S::CylinderParameters>::Read(S::CylinderParameters& v, const nlohmann::json& j,
                                              ReadContext& ctx) {
    using C = S::CylinderParameters;
    return ReadRecord(v, j, ctx, Member("Material", &C::Material),
                      Member("OverridedMaterial", &C::OverridedMaterial), Member("Radius", &C::Radius),
                      Member("NumberOfSides", &C::NumberOfSides), Member("UvScale", &C::UvScale),
                      Member("RibbonWidth", &C::RibbonWidth),
                      Member("OusideRibbonAmount", &C::OusideRibbonAmount));
}

bool FieldTraits<S::ConstructionScaffoldingParameters>::Read(S::ConstructionScaffoldingParameters& v,
                                                             const nlohmann::json& j, ReadContext& ctx) {
    using C = S::ConstructionScaffoldingParameters;
    return ReadRecord(v, j, ctx, Member("Length", &C::Length), Member("Height", &C::Height),
                      Member("ScaffoldingVerticalDivision", &C::ScaffoldingVerticalDivision),
                      Member("ScaffoldingHorizontalDivision", &C::ScaffoldingHorizontalDivision),
                      Member("ScalloldingBasePoleWidth", &C::ScalloldingBasePoleWidth),
                      Member("ScaffoldingSupportPoleWidth", &C::ScaffoldingSupportPoleWidth),
                      Member("ScaffoldingDiagonalPercentage01", &C::ScaffoldingDiagonalPercentage01),
                      Member("ScaffoldingTrimAboveStructure", &C::ScaffoldingTrimAboveStructure),
                      Member("ScaffoldingDrawCornerBricks", &C::ScaffoldingDrawCornerBricks),
                      Member("ScaffoldingCornerBrickWidth", &C::ScaffoldingCornerBrickWidth));
}

}  // namespace engine
