// Content form of the cave creator: its fields by name, the curved wall's settings as a JSON object.
#include "construction/authoring/cave_creator.h"
#include "engine/scene/record_fields.h"

namespace engine {

// Ties the creator's settings to their names in content. The nested CustomParameters are read here
// through ReadRecord, which gets each key beside the member it fills and whose result is returned
// as is. The reflection list below covers the creator itself, and its CustomParams entry is what
// needs this specialization.
bool FieldTraits<CaveCreator::CustomParameters>::Read(CaveCreator::CustomParameters& v, const nlohmann::json& j,
                                                      ReadContext& ctx) {
    using C = CaveCreator::CustomParameters;
    return ReadRecord(v, j, ctx, Member("SmoothCurve", &C::SmoothCurve), Member("WallHeight", &C::WallHeight),
                      Member("WallAngle", &C::WallAngle), Member("DrawCeiling", &C::DrawCeiling),
                      Member("CeilingLength", &C::CeilingLength),
                      Member("InvertCeilingDirection", &C::InvertCeilingDirection));
}

}  // namespace engine

// Holds the public settings only. The mesh builder and the dripstone position and radius lists are
// working state that the builds refill, so they stay out.
REFLECT(CaveCreator, FIELD(AddCollider), FIELD(DrawDebug), FIELD(CustomParams), FIELD(Scale), FIELD(Seed),
        FIELD(Height), FIELD(Width), FIELD(MaxDelta), FIELD(Material), FIELD(X), FIELD(Y), FIELD(MinRadius),
        FIELD(MaxRadius), FIELD(MinLengthFactor), FIELD(MaxLengthFactor), FIELD(NumberOfDripStones),
        FIELD(UvScale), FIELD(CeilLength), FIELD(Resolution), FIELD(Lol));
