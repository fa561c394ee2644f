/*
 * Checks that position, aim and two-bone arm constraints bring scene transforms to the expected
 * place when a frame runs. Each test builds a small hierarchy, sets the sources and constraint
 * fields, steps the engine with Frame and reads the transforms back. Some checks repeat Frame with
 * unchanged input, because a partial weight has to blend from the unconstrained pose and not from
 * the last result.
 */
#include "engine/anim/pose_constraints.h"

#include <gtest/gtest.h>

#include "engine/anim/animation_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"

namespace engine {
namespace {

// Members initialise in declaration order, so the engine exists before the three CreateObject
// calls. The constructor parents the hips before it moves and turns the rig, so they are carried
// along to world (10, 0, 0) with a local position of zero.
class PoseConstraintTest : public ::testing::Test {
protected:
    PoseConstraintTest() {
        engine.AddSubsystem(std::make_unique<AnimationSystem>());
        hips.transform().SetParent(rig.transform());
        rig.transform().SetPosition({10, 0, 0});
        rig.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // parent +z points along world +x
    }

    Engine engine;
    SceneObject& rig = CreateObject("Rig");
    SceneObject& hips = CreateObject("Hips");
    SceneObject& target = CreateObject("Target");
};

void ExpectNear(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(PoseConstraintTest, PositionFollowsTheSourceWithAParentSpaceOffsetAndWeight) {
    auto& c = hips.AddComponent<MultiPositionConstraint>();
    c.sources.emplace_back(target.transform());
    target.transform().SetPosition({10, 2, 0});
    c.offset = {0, 0, 1};  // one metre along the parent's forward = world +x
    engine.Frame(0.125f);
    ExpectNear(hips.transform().Position(), {11, 2, 0});

    // The full-weight goal is local (0, 2, 1): 2 up from the target and 1 forward from the offset.
    // Half of that from a zero start is (0, 1, 0.5). Blending from the previous result instead
    // would give y = 1, 1.5, 1.75 and 1.875 over the four frames.
    hips.transform().SetLocalPosition({0, 0, 0});
    c.weight = 0.5f;
    for (int i = 0; i < 4; ++i)
        engine.Frame(0.125f);
    ExpectNear(hips.transform().LocalPosition(), {0, 1, 0.5f});  // halfway, and no creep across frames

    // A disabled rig on the parent stops the constraint, so the target's move to y = 8 has no
    // effect. The hips keep the last solved pose and do not fall back to zero.
    rig.AddComponent<RigBuilder>().SetEnabled(false);
    target.transform().SetPosition({10, 8, 0});
    engine.Frame(0.125f);
    ExpectNear(hips.transform().LocalPosition(), {0, 1, 0.5f});
}

// Sibling constraints share the look-up of the rig above them, but the rig on one's own object decides
// for that one alone; a rig switched back on applies from the next frame.
TEST_F(PoseConstraintTest, ARigHoldsOnlyTheConstraintsOnAndBelowIt) {
    SceneObject& constraints = CreateObject("Constraints");
    constraints.transform().SetParent(rig.transform());
    SceneObject& spine = CreateObject("Spine");
    spine.transform().SetParent(rig.transform());
    SceneObject& held = CreateObject("Held");
    SceneObject& free = CreateObject("Free");
    held.transform().SetParent(constraints.transform());
    free.transform().SetParent(constraints.transform());
    auto& heldC = held.AddComponent<MultiPositionConstraint>();
    // constrainedObject lets a constraint on one object move another; left unset, as in the test
    // above, the constraint moves the object it sits on.
    heldC.constrainedObject.Reset(&hips.transform());
    heldC.sources.emplace_back(target.transform());
    auto& freeC = free.AddComponent<MultiPositionConstraint>();
    freeC.constrainedObject.Reset(&spine.transform());
    freeC.sources.emplace_back(target.transform());
    // The disabled rig on the held object stops its constraint even though an enabled rig sits
    // higher up, so the hips stay put while the spine follows.
    RigBuilder& own = held.AddComponent<RigBuilder>();
    own.SetEnabled(false);
    RigBuilder& above = rig.AddComponent<RigBuilder>();
    target.transform().SetPosition({10, 3, 0});
    engine.Frame(0.125f);
    ExpectNear(hips.transform().LocalPosition(), {0, 0, 0});
    ExpectNear(spine.transform().Position(), {10, 3, 0});

    above.SetEnabled(false);
    target.transform().SetPosition({10, 5, 0});
    engine.Frame(0.125f);
    ExpectNear(hips.transform().LocalPosition(), {0, 0, 0});
    ExpectNear(spine.transform().Position(), {10, 3, 0});

    above.SetEnabled(true);
    own.SetEnabled(true);
    engine.Frame(0.125f);
    ExpectNear(hips.transform().Position(), {10, 5, 0});
    ExpectNear(spine.transform().Position(), {10, 5, 0});
}

TEST_F(PoseConstraintTest, AimTurnsTheAxisTowardsTheTarget) {
    auto& c = hips.AddComponent<MultiAimConstraint>();
    c.sources.emplace_back(target.transform());
    c.aimAxis = Vector3::up();
    target.transform().SetPosition({10, 0, 5});  // world +z from the hips
    engine.Frame(0.125f);
    ExpectNear(hips.transform().Up(), {0, 0, 1});

    c.weight = 0.0f;
    engine.Frame(0.125f);
    ExpectNear(hips.transform().Up(), {0, 1, 0});  // weight 0: the pose from before the constraint
}

// A hanging arm (shoulder, elbow, wrist a metre apart) reaching for targets near and far.
TEST(TwoBoneIKTest, TheHandReachesTheTargetWithTheElbowTowardTheHint) {
    Engine engine;
    engine.AddSubsystem(std::make_unique<AnimationSystem>());
    SceneObject& shoulder = CreateObject("Shoulder");
    SceneObject& elbow = CreateObject("Elbow");
    SceneObject& wrist = CreateObject("Wrist");
    elbow.transform().SetParent(shoulder.transform(), false);
    elbow.transform().SetLocalPosition({0, -1, 0});
    wrist.transform().SetParent(elbow.transform(), false);
    wrist.transform().SetLocalPosition({0, -1, 0});
    SceneObject& grip = CreateObject("Grip");
    SceneObject& pole = CreateObject("Pole");
    // The grip is about 1.41 from the shoulder, within the reach of 2. The elbow must then lie on
    // a circle of radius sqrt(1 - 0.5), about 0.71, around the midpoint (0.5, -0.5, 0). The pole
    // is straight along +z from that midpoint, which puts the elbow at z = 0.71.
    grip.transform().SetPosition({1, -1, 0});
    grip.transform().SetRotation(Quaternion::Euler(0, 0, 45));
    pole.transform().SetPosition({0.5f, -0.5f, 1});
    auto& ik = wrist.AddComponent<TwoBoneIKConstraint>();
    ik.sources.emplace_back(grip.transform());
    ik.hint.Reset(&pole.transform());
    engine.Frame(0.125f);
    ExpectNear(wrist.transform().Position(), {1, -1, 0});
    EXPECT_NEAR(Vector3::Distance(elbow.transform().Position(), Vector3::zero()), 1.0f, 1e-4f);
    EXPECT_GT(elbow.transform().Position().z, 0.5f) << "the elbow bends toward the hint";
    EXPECT_NEAR(Quaternion::Angle(wrist.transform().Rotation(), grip.transform().Rotation()), 0.0f, 0.1f);

    grip.transform().SetPosition({5, 0, 0});  // out of reach: the arm points at it, straight
    engine.Frame(0.125f);
    EXPECT_LT(Vector3::Distance(wrist.transform().Position(), {2, 0, 0}), 1e-3f);

    grip.transform().SetPosition({1, -1, 0});
    ik.weight = 0.5f;
    engine.Frame(0.125f);
    // The half-weight pose is recorded, not worked out by hand; the distance check below makes
    // sure it really stops short of the grip.
    const Vector3 half = wrist.transform().Position();
    for (int i = 0; i < 3; ++i)
        engine.Frame(0.125f);
    ExpectNear(wrist.transform().Position(), half);  // blends from the pose found, without creeping
    EXPECT_GT(Vector3::Distance(half, {1, -1, 0}), 0.1f);

    // Under a turned body at twice the size the segments are two metres long, and the target follows.
    SceneObject& body = CreateObject("Body");
    body.transform().SetPosition({0, 3, 0});
    body.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    body.transform().SetLocalScale({2, 2, 2});
    // Passing false keeps the shoulder's local pose, so it jumps to the body's origin (0, 3, 0)
    // and takes on its scale. Full reach is then 4, and the two targets are about 2.83 and 3.16
    // away, so both can be met exactly.
    shoulder.transform().SetParent(body.transform(), false);
    ik.weight = 1.0f;
    for (const Vector3 reach : {Vector3{2, 0, 2}, Vector3{0, -3, 1}}) {
        grip.transform().SetPosition(Vector3{0, 3, 0} + reach);
        engine.Frame(0.125f);
        ExpectNear(wrist.transform().Position(), grip.transform().Position());
        EXPECT_NEAR(Vector3::Distance(elbow.transform().Position(), {0, 3, 0}), 2.0f, 1e-4f);
    }
}

}  // namespace
}  // namespace engine
