/*
 * Turns an authored direction into a randomly spread throw vector, gives bodies a random spin, and
 * reads and clones the direction's settings for the engine. Throw depends on a transform
 * reference, which is why cloning treats that field separately from the plain values.
 */
#include "level/objects/props/force_direction.h"

#include <nlohmann/json.hpp>

#include "core/helpers/helpers.h"
#include "engine/base/quaternion.h"
#include "engine/base/random.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"

// Without a transform the result is the zero vector, so the throw has no effect. The random turn
// is applied after the forward axis is taken, so it is about the fixed y and z axes, not the
// transform's own. With both angles 0 the result is simply forward times forceAmount.
engine::Vector3 ForceDirection::Throw(float forceAmount) const {
    const engine::Transform* t = ForceDirectionTransform.Get();
    if (t == nullptr) return engine::Vector3::zero();
    const float y = engine::Random::Range(-ForceRandomYAngle, ForceRandomYAngle);
    const float z = engine::Random::Range(-ForceRandomZAngle, ForceRandomZAngle);
    return engine::Quaternion::Euler(0.0f, y, z) * t->Forward() * forceAmount;
}

void AddRandomTorque(engine::Rigidbody& body, float torqueAmount) {
    body.AddTorque(Helpers::RandomUnitVector() * torqueAmount, engine::ForceMode::Impulse);
}

namespace engine {

bool FieldTraits<ForceDirection>::Read(ForceDirection& value, const nlohmann::json& json, ReadContext& ctx) {
    if (!json.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    // Fields are read into a copy that is assigned only at the end, so a failure halfway leaves
    // value as it was.
    ForceDirection read = value;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        bool ok = true;
        if (key == "UseForceDirection") {
            ok = FieldTraits<bool>::Read(read.UseForceDirection, *it, ctx);
        } else if (key == "ForceDirectionTransform") {
            ok = FieldTraits<Ref<Transform>>::Read(read.ForceDirectionTransform, *it, ctx);
        } else if (key == "ForceRandomYAngle") {
            ok = FieldTraits<float>::Read(read.ForceRandomYAngle, *it, ctx);
        } else if (key == "ForceRandomZAngle") {
            ok = FieldTraits<float>::Read(read.ForceRandomZAngle, *it, ctx);
        } else {
            ctx.error = "unknown field '" + key + "'";
            return false;
        }
        if (!ok) {
            // Puts the field name before the inner message, so the error tells which key failed.
            ctx.error = key + ": " + ctx.error;
            return false;
        }
    }
    value = read;
    return true;
}

void FieldTraits<ForceDirection>::Clone(ForceDirection& copy, const ForceDirection& original,
                                        CloneContext& ctx) {
    copy = original;
    // The plain copy still holds the original's reference, so this field is cloned again through
    // the context.
    FieldTraits<Ref<Transform>>::Clone(copy.ForceDirectionTransform, original.ForceDirectionTransform, ctx);
}

}  // namespace engine
