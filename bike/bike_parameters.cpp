#include "bike/bike_parameters.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <utility>

namespace engine {
namespace {

template <class T>
bool ReadFloats(T& value, const nlohmann::json& json, ReadContext& ctx,
                std::initializer_list<std::pair<const char*, float T::*>> members) {
    if (!json.is_object()) {
        ctx.error = "expected an object";
        return false;
    }
    for (const auto& [key, member] : members) {
        const auto it = json.find(key);
        if (it == json.end()) continue;
        if (!it->is_number()) {
            ctx.error = std::string("'") + key + "' must be a number";
            return false;
        }
        value.*member = it->template get<float>();
    }
    return true;
}

}  // namespace

bool FieldTraits<TorqueParameters>::Read(TorqueParameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using T = TorqueParameters;
    return ReadFloats(
        v, j, ctx,
        {{"AngularVelocityLimitOnAirToStillApplyTorque", &T::AngularVelocityLimitOnAirToStillApplyTorque},
         {"AngularVelocityLimitOnGroundToStillApplyTorque",
          &T::AngularVelocityLimitOnGroundToStillApplyTorque},
         {"FlipTorqueOnAir", &T::FlipTorqueOnAir},
         {"FlipForwardTorqueOnGround", &T::FlipForwardTorqueOnGround},
         {"FlipBackwardTorqueOnGround", &T::FlipBackwardTorqueOnGround},
         {"BrakingTorque", &T::BrakingTorque},
         {"MaxBrakeTorqueSpeedKMH", &T::MaxBrakeTorqueSpeedKMH},
         {"AirTorqueInReverseDirectionFactor", &T::AirTorqueInReverseDirectionFactor}});
}

bool FieldTraits<ForceParameters>::Read(ForceParameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using F = ForceParameters;
    if (!ReadFloats(v, j, ctx,
                    {{"JumpForce", &F::JumpForce},
                     {"JumpDelay", &F::JumpDelay},
                     {"MaxSpeedKMH", &F::MaxSpeedKMH},
                     {"MaxReverseSpeedKMH", &F::MaxReverseSpeedKMH},
                     {"MaxForce", &F::MaxForce},
                     {"MaxReverseForce", &F::MaxReverseForce},
                     {"RearWheelBrakeForce", &F::RearWheelBrakeForce},
                     {"FrontWheelBrakeForce", &F::FrontWheelBrakeForce},
                     {"BrakingSpeed", &F::BrakingSpeed}})) {
        return false;
    }
    if (const auto it = j.find("ForceCurve"); it != j.end()) {
        if (!FieldTraits<AnimationCurve>::Read(v.ForceCurve, *it, ctx)) {
            ctx.error = "ForceCurve: " + ctx.error;
            return false;
        }
    }
    return true;
}

bool FieldTraits<PhysicsHAXParameters>::Read(PhysicsHAXParameters& v, const nlohmann::json& j,
                                             ReadContext& ctx) {
    using P = PhysicsHAXParameters;
    return ReadFloats(v, j, ctx,
                      {{"MaxAngularVelocityOnGround", &P::MaxAngularVelocityOnGround},
                       {"MaxAngularVelocityOnGroundFlipping", &P::MaxAngularVelocityOnGroundFlipping},
                       {"MaxWheelForceAmountPerVelocityUnit", &P::MaxWheelForceAmountPerVelocityUnit},
                       {"AngularVelocitySlowingDownSpeedOnAir", &P::AngularVelocitySlowingDownSpeedOnAir},
                       {"AntiWheelieTorque", &P::AntiWheelieTorque},
                       {"WheelieHelper01", &P::WheelieHelper01}});
}

}  // namespace engine
