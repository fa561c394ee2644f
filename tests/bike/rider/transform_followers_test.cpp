// The small posing components of rider and item models, each frame after the animation.
#include <gtest/gtest.h>

#include "bike/rider/transform_followers.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(TransformFollowers, AnAttachmentPointFollowsOnlyTheScaledAxesOfItsReference) {
    engine::Engine engine;
    engine::SceneObject& arm = engine::CreateObject("Arm");
    engine::SceneObject& slot = engine::CreateObject("Slot");
    slot.transform().SetParent(&arm.transform(), false);
    auto& turn = slot.AddComponent<RotateEquipmentSlotParent>();
    // The modifier weighs each axis of the arm's rotation. Its pitch of 20 is multiplied by 0 and
    // drops out, while its yaw of 40 counts in full and, less the default of 10, gives 30.
    turn.RotationModifier = {0, 1, 0};
    turn.DefaultRotation = {0, 10, 0};
    arm.transform().SetLocalEulerAngles({20, 40, 0});
    engine.Frame(0.125f);
    EXPECT_EQ(turn.ComparisonParent.Get(), &arm.transform()) << "the parent when none is set";
    ExpectNear(slot.transform().LocalEulerAngles(), {0, 30, 0});  // yaw only, measured from the default
}

TEST(TransformFollowers, FollowersCopyLocalOrWorldValuesPlusOffsets) {
    engine::Engine engine;
    engine::SceneObject& parent = engine::CreateObject("Parent");
    // The offset of 10 on z tells the two modes apart: it must be missing from a local copy and
    // present in a world copy.
    parent.transform().SetPosition({0, 0, 10});
    engine::SceneObject& head = engine::CreateObject("Head");
    head.transform().SetParent(&parent.transform(), false);
    head.transform().SetLocalPosition({0, 2, 0});
    head.transform().SetLocalEulerAngles({0, 30, 0});
    engine::SceneObject& local = engine::CreateObject("Local");
    // IsLocal is not set here, so this one relies on local copying being the default.
    auto& l = local.AddComponent<FollowTransformValues>();
    l.FollowTransform.Reset(&head.transform());
    l.FollowPosition = true;
    l.PositionOffset = {1, 0, 0};
    l.RotationOffset = {0, 15, 0};
    engine::SceneObject& world = engine::CreateObject("World");
    auto& w = world.AddComponent<FollowTransformValues>();
    w.FollowTransform.Reset(&head.transform());
    w.IsLocal = false;
    w.FollowPosition = true;
    engine::SceneObject& upright = engine::CreateObject("Upright");
    // A child of the head inherits its yaw of 30 degrees, which KeepRotation has to cancel.
    upright.transform().SetParent(&head.transform(), false);
    upright.AddComponent<KeepRotation>();
    engine.Frame(0.125f);
    // The head's local (0, 2, 0) plus the offset (1, 0, 0); below, its yaw of 30 plus 15 gives 45.
    ExpectNear(local.transform().LocalPosition(), {1, 2, 0});
    ExpectNear(local.transform().LocalEulerAngles(), {0, 45, 0});
    // The parent's (0, 0, 10) plus the head's local (0, 2, 0).
    ExpectNear(world.transform().Position(), {0, 2, 10});
    // Measured as the angle between the two rotations, so it doesn't depend on how they break down
    // into Euler angles.
    EXPECT_NEAR(Quaternion::Angle(upright.transform().Rotation(), Quaternion::identity()), 0.0f, 0.01f);
    w.FollowTransform.Reset();
    // Moved away from the last followed position, so that a follower still using the old target
    // would be caught.
    world.transform().SetPosition({5, 5, 5});
    engine.Frame(0.125f);
    ExpectNear(world.transform().Position(), {5, 5, 5});  // nothing to follow: left alone
}

}  // namespace
