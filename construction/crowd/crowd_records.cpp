// Content forms of the crowd's records: baked clips and accessories.
#include "construction/crowd/crowd_character.h"
#include "engine/scene/record_fields.h"

namespace engine {

using C = CrowdCharacter;

// Reads one track. The result is that of ReadRecord; whether the key counts match is left to
// BindTracks.
bool FieldTraits<C::Transformation>::Read(C::Transformation& v, const nlohmann::json& j, ReadContext& ctx) {
    using T = C::Transformation;
    // Each pair ties a name in the content to a field, so the strings must keep matching the
    // content even if a field is renamed.
    return ReadRecord(v, j, ctx, Member("Target", &T::Target), Member("TimeStamps", &T::TimeStamps),
                      Member("LocalPositions", &T::LocalPositions), Member("LocalEulers", &T::LocalEulers),
                      Member("LocalRotations", &T::LocalRotations));
}

void FieldTraits<C::Transformation>::Clone(C::Transformation& copy, const C::Transformation& original,
                                           CloneContext&) {
    // A track holds only text, numbers and vectors of values, so plain assignment gives an
    // independent copy and the context is not needed.
    copy = original;
}

// A clip is a record with a single member, its list of tracks.
bool FieldTraits<C::AnimationClipTransformations>::Read(C::AnimationClipTransformations& v,
                                                        const nlohmann::json& j, ReadContext& ctx) {
    return ReadRecord(v, j, ctx,
                      Member("Transformations", &C::AnimationClipTransformations::Transformations));
}

void FieldTraits<C::AnimationClipTransformations>::Clone(C::AnimationClipTransformations& copy,
                                                         const C::AnimationClipTransformations& original,
                                                         CloneContext&) {
    // Assignment copies the nested tracks as well, none of which refers to a scene object.
    copy = original;
}

using A = CrowdCharacterAccessoriesHandler::Accessory;

bool FieldTraits<A>::Read(A& v, const nlohmann::json& j, ReadContext& ctx) {
    return ReadRecord(v, j, ctx, Member("AccessoryObject", &A::AccessoryObject),
                      Member("Odds01", &A::Odds01));
}

// Goes field by field, unlike the clip records, because an accessory refers to a scene object.
void FieldTraits<A>::Clone(A& copy, const A& original, CloneContext& ctx) {
    copy.Odds01 = original.Odds01;
    // The reference has its own cloning rule, which needs the context; assigning the whole record
    // would bypass it.
    FieldTraits<Ref<SceneObject>>::Clone(copy.AccessoryObject, original.AccessoryObject, ctx);
}

}  // namespace engine
