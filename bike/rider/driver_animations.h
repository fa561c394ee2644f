#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/base/event.h"
#include "engine/base/vector3.h"
#include "engine/physics/physics_fields.h"
#include "engine/physics/physics_types.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/reflection.h"

namespace engine {
class Animator;
class MultiAimConstraint;
class MultiPositionConstraint;
class Rigidbody;
class Transform;
}  // namespace engine
class BikeController;
class Wheel;

// Aim angle keys of the hip aim constraints, degrees, one entry per constraint.
struct RotationConstraints {
    std::vector<float> ForwardRotationDeltaOffsets;
    std::vector<float> IdleRotationDeltaOffsets;
    std::vector<float> BackwardRotationDeltaOffsets;
};

// A ghost bike as its rider reads it: the replayed controls, where it is and how it moves, and its jump
// and crash. The ghost bike carries its rider, so it outlives it.
class GhostRiderSource {
public:
    virtual ~GhostRiderSource() = default;
    virtual bool WasFlipForwardDownedThisFrame() const = 0;
    virtual bool WasFlipBackwardDownedThisFrame() const = 0;
    virtual bool IsFlipDown() const = 0;
    virtual engine::Vector3 Position() const = 0;
    virtual engine::Vector3 Velocity() const = 0;
    [[nodiscard]] virtual engine::ScopedSubscription OnJumpPressed(std::function<void()> handler) = 0;
    [[nodiscard]] virtual engine::ScopedSubscription OnGhostDied(std::function<void()> handler) = 0;
};

// Animates the rider on its bike and throws it off as a ragdoll when the run ends in a crash. While alive
// the rider leans with the flip controls (animator triggers), and the hips are posed by a position
// constraint following an animated lean driver and a short jump curve, and optionally turned by two aim
// constraints. On death the animators and the rig stop, the body parts become free bodies carrying the
// bike's speed, are pushed outwards, and the gameplay camera follows the falling body. A ghost's rider
// reads the ghost's replayed controls instead of the driver's.
//
// Lean driver: AnimationHelperTransform's local z runs from -1 (leaning back) through 0 to +1 (forward).
class DriverAnimations : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr int kPlayerLayer = 8;
    static constexpr int kGhostLayer = 11;
    static constexpr int kCameraBodyPart = 10;  // the part the camera follows after a crash

    // Authored.
    engine::Ref<engine::Animator> Animator;
    std::vector<engine::Ref<engine::Animator>> Animators;  // when not empty, used instead of Animator
    engine::Ref<engine::SceneObject> PlayerController;     // not read
    std::shared_ptr<engine::PhysicMaterial> RagdollMaterial;
    engine::Ref<engine::Transform> AnimationHelperTransform;
    engine::Ref<engine::MultiPositionConstraint> HipConstraint;
    std::vector<engine::Ref<engine::MultiAimConstraint>> HipRotationConstraints;
    engine::Vector3 BackwardPosition;  // hip pose keys (y up, z forward) at lean -1, 0 and +1
    engine::Vector3 IdlePosition;
    engine::Vector3 ForwardPosition;
    bool OverrideHipRotation = false;
    RotationConstraints HipRotationConstraintsData;
    std::vector<engine::Ref<engine::Transform>> HipRotationTargets;
    float SpeedFactorOnEndToEndAnimations = 0.5f;
    engine::AnimationCurve JumpHipPositionCurve;  // over 0..1 of the jump time
    float JumpAnimationTime = 0.5f;               // s
    float JumpAnimationAmplitude = 0.5f;
    float JumpHipTargetForce = 2.0f;           // not read
    engine::Ref<engine::Rigidbody> HipTarget;  // not read

    // The first body part: the goal's camera aims at it.
    engine::Transform* RagdollTransform() const;
    const std::vector<engine::Ref<engine::Rigidbody>>& BodyParts() const { return _bodyParts; }
    bool IsAlive() const { return _isAlive; }

    // Makes this the rider of a ghost bike; called right after the ghost is made, before the first frame.
    void SetGhostGhostBike(GhostRiderSource& bike);
    void OnJump();
    void OnPlayerDied();
    void SetAnimatorSpeed(float speed);

protected:
    void Start() override;
    void LateUpdate() override;
    // A crash's body goes with its bike: the parts it let go are destroyed with it.
    void OnDestroy() override;

private:
    void RegisterGhostEvents();
    void CollectBodyParts(int layer);
    void ToggleBodies(bool enabled);
    void UpdateInput();
    void CalculateAnimationSpeed(bool flipBackwardPressed);
    void UpdateHipConstraint();
    float GetJumpOffset();
    void Trigger(const char* name);
    std::vector<engine::Animator*> AllAnimators() const;
    float LeanDriver() const;

    BikeController* _bikeController = nullptr;
    std::vector<engine::Ref<engine::Rigidbody>> _bodyParts;
    std::vector<engine::Ref<Wheel>> _wheels;
    std::vector<float> _originalHipRotationOffsets;
    engine::Ref<engine::Transform> _hipRotationTargetTransforms[2];
    GhostRiderSource* _ghostBikeController = nullptr;
    bool _isGhost = false;
    bool _isJumpAnimationOn = false;
    bool _jumpForceGiven = false;
    float _jumpTimer = 0.0f;
    bool _ghostEventsRegistered = false;
    bool _isAlive = true;
    bool _isAnimatingLeft = false;
    bool _isAnimatingRight = false;
    std::map<std::string, float> _lastTriggerTimes;
    engine::ScopedSubscription jumpSubscription_;
    engine::ScopedSubscription deathSubscription_;
};

namespace engine {
template <>
struct FieldTraits<RotationConstraints> {
    static bool Read(RotationConstraints& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(RotationConstraints& copy, const RotationConstraints& original, CloneContext&) {
        copy = original;
    }
};
}  // namespace engine
