/*
 * Fills the bike's three tuning records from JSON. Each Read hands ReadFloatMembers a table that
 * pairs a JSON key with a pointer to the float member of the same name, so a float added to a
 * record is loaded only once it has a row here. A false result means failure, and ForceParameters
 * goes on to a nested curve after its floats.
 */
#include "bike/bike_parameters.h"

#include "engine/scene/record_fields.h"

namespace engine {

bool FieldTraits<TorqueParameters>::Read(TorqueParameters& v, const nlohmann::json& j, ReadContext& ctx) {
    using T = TorqueParameters;
    return ReadFloatMembers(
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
    // A failure among the floats returns at once, before ForceCurve is looked at.
    if (!ReadFloatMembers(v, j, ctx,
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
    // The curve is not a float, so it cannot sit in the table above and goes through its own
    // reader. Without the key the curve in v stays as it was and the read still succeeds.
    if (const auto it = j.find("ForceCurve"); it != j.end()) {
        if (!FieldTraits<AnimationCurve>::Read(v.ForceCurve, *it, ctx)) {
            // Puts the field's name before the nested message, so "bad key" would become
            // "ForceCurve: bad key". The floats read above are not rolled back.
            ctx.error = "ForceCurve: " + ctx.error;
            return false;
        }
    }
    return true;
}

bool FieldTraits<PhysicsHAXParameters>::Read(PhysicsHAXParameters& v, const nlohmann::json& j,
                                             ReadContext& ctx) {
    using P = PhysicsHAXParameters;
    return ReadFloatMembers(
        v, j, ctx,
        {{"MaxAngularVelocityOnGround", &P::MaxAngularVelocityOnGround},
         {"MaxAngularVelocityOnGroundFlipping", &P::MaxAngularVelocityOnGroundFlipping},
         {"MaxWheelForceAmountPerVelocityUnit", &P::MaxWheelForceAmountPerVelocityUnit},
         {"AngularVelocitySlowingDownSpeedOnAir", &P::AngularVelocitySlowingDownSpeedOnAir},
         {"AntiWheelieTorque", &P::AntiWheelieTorque},
         {"WheelieHelper01", &P::WheelieHelper01}});
}

}  // namespace engine
