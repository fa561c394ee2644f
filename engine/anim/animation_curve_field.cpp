/*
 * Reads an animation curve field from JSON by way of CurveFromJson, prefixing any failure text
 * with "curve: " for the read context.
 */
#include <nlohmann/json.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/scene/reflection.h"

namespace engine {

bool FieldTraits<AnimationCurve, void>::Read(AnimationCurve& value, const nlohmann::json& json,
                                             ReadContext& ctx) {
    std::string error;
    if (CurveFromJson(json, value, &error)) return true;
    ctx.error = "curve: " + error;
    return false;
}

}  // namespace engine
