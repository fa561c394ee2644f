/*
 * After each frame's animation, these components overwrite their node's pose: one from a reference
 * node's local angles, one from another node's transform, one with a fixed world rotation. They
 * share no state, and the first two leave the node alone when their reference is unset.
 */
#include "bike/rider/transform_followers.h"

#include "engine/base/quaternion.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

using engine::Vector3;

void RotateEquipmentSlotParent::Start() {
    // An authored reference wins; a root node has no parent to fall back on, so LateUpdate then
    // does nothing.
    if (ComparisonParent.Get() == nullptr) ComparisonParent.Reset(transform().Parent());
}

void RotateEquipmentSlotParent::LateUpdate() {
    const engine::Transform* reference = ComparisonParent.Get();
    if (reference == nullptr) return;
    // With the reference at 30 degrees, a default of 10 and a modifier of 0.5, the axis is set to
    // 10.
    const Vector3 e = reference->LocalEulerAngles() - DefaultRotation;
    transform().SetLocalEulerAngles(
        {e.x * RotationModifier.x, e.y * RotationModifier.y, e.z * RotationModifier.z});
}

void FollowTransformValues::LateUpdate() {
    const engine::Transform* target = FollowTransform.Get();
    if (target == nullptr) return;
    engine::Transform& t = transform();
    if (IsLocal) {
        if (FollowRotation) t.SetLocalEulerAngles(target->LocalEulerAngles() + RotationOffset);
        if (FollowPosition) t.SetLocalPosition(target->LocalPosition() + PositionOffset);
    } else {
        if (FollowRotation) t.SetEulerAngles(target->EulerAngles() + RotationOffset);
        if (FollowPosition) t.SetPosition(target->Position() + PositionOffset);
    }
}

void KeepRotation::LateUpdate() {
    transform().SetRotation(engine::Quaternion::identity());
}

REFLECT(RotateEquipmentSlotParent, FIELD(RotationModifier), FIELD(DefaultRotation), FIELD(ComparisonParent));
REFLECT(FollowTransformValues, FIELD(FollowTransform), FIELD(RotationOffset), FIELD(PositionOffset),
        FIELD(IsLocal), FIELD(FollowPosition), FIELD(FollowRotation));
REFLECT(KeepRotation);
