#pragma once

#include "engine/anim/animation_curve.h"
#include "engine/scene/reflection.h"

// Authored tuning of a bike model, nested in BikeController. Speeds in m/s unless the name ends in KMH;
// spin rates in rad/s.

struct TorqueParameters {
    float AngularVelocityLimitOnAirToStillApplyTorque = 3.0f;  // kept for content; unused
    // Pitch spin at which the ground flip couple has fallen from double to single strength.
    float AngularVelocityLimitOnGroundToStillApplyTorque = 1.0f;
    float FlipTorqueOnAir = 0.0f;
    float FlipForwardTorqueOnGround = 0.0f;   // couple amount, a wheel grounded
    float FlipBackwardTorqueOnGround = 0.0f;  // couple amount, a wheel grounded
    float BrakingTorque = 0.0f;               // couple amount of opposite-input braking at full strength
    float MaxBrakeTorqueSpeedKMH = 0.0f;      // speed at and above which braking has full strength
    float AirTorqueInReverseDirectionFactor = 1.5f;  // air torque multiplier against the current spin
};

struct ForceParameters {
    float JumpForce = 0.0f;  // velocity change of the jump impulse, m/s
    float JumpDelay = 0.5f;  // seconds of game time from the input to the impulse
    float MaxSpeedKMH = 100.0f;
    float MaxReverseSpeedKMH = 40.0f;
    float MaxForce = 0.0f;              // forward drive force scale
    float MaxReverseForce = 0.0f;       // reverse drive force scale
    engine::AnimationCurve ForceCurve;  // drive factor 0..1 over the speed ratio 0..1
    float RearWheelBrakeForce = 0.0f;   // kept for content; unused
    float FrontWheelBrakeForce = 0.0f;  // kept for content; unused
    float BrakingSpeed = 0.0f;          // speed removed per second while braking, m/s per s
};

struct PhysicsHAXParameters {
    float MaxAngularVelocityOnGround = 1.5f;            // pitch spin cap, a wheel grounded, no flip input
    float MaxAngularVelocityOnGroundFlipping = 1.5f;    // the same cap while a flip input is held
    float MaxWheelForceAmountPerVelocityUnit = 0.0f;    // kept for content; unused
    float AngularVelocitySlowingDownSpeedOnAir = 0.0f;  // most change of the pitch spin per second in the air
    float AntiWheelieTorque = 200.0f;  // couple pressing the front down while gassing on the rear wheel alone
    float WheelieHelper01 = 0.8f;      // how far the drive force's point moves toward the bike at full pitch
};

namespace engine {
// Each record reads from a JSON object of its field names; missing keys keep their defaults.
template <>
struct FieldTraits<TorqueParameters> {
    static bool Read(TorqueParameters& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(TorqueParameters& copy, const TorqueParameters& original, CloneContext&) {
        copy = original;
    }
};
template <>
struct FieldTraits<ForceParameters> {
    static bool Read(ForceParameters& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(ForceParameters& copy, const ForceParameters& original, CloneContext&) {
        copy = original;
    }
};
template <>
struct FieldTraits<PhysicsHAXParameters> {
    static bool Read(PhysicsHAXParameters& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(PhysicsHAXParameters& copy, const PhysicsHAXParameters& original, CloneContext&) {
        copy = original;
    }
};
}  // namespace engine
