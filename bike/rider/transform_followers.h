#pragma once
// Small components that keep parts of rider and item models posed, each frame after the animation.

#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

// An attachment point that turns with a reference node: its local Euler angles are the reference's local
// Euler angles less DefaultRotation, scaled per axis by RotationModifier.
class RotateEquipmentSlotParent : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Vector3 RotationModifier;
    engine::Vector3 DefaultRotation;                  // Euler degrees
    engine::Ref<engine::Transform> ComparisonParent;  // unset: the node's parent at the first frame

protected:
    void Start() override;
    void LateUpdate() override;
};

// Copies another node's rotation and position (local or world values) plus offsets.
class FollowTransformValues : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Transform> FollowTransform;
    engine::Vector3 RotationOffset;  // Euler degrees
    engine::Vector3 PositionOffset;
    bool IsLocal = true;
    bool FollowPosition = false;
    bool FollowRotation = true;

protected:
    void LateUpdate() override;
};

// Holds the node's world rotation at identity.
class KeepRotation : public engine::Behaviour {
protected:
    void LateUpdate() override;
};
