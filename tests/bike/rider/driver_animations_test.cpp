// The rider on the bike: leans with the flip controls, hip pose from the lean driver and the jump, and the
// ragdoll after a crash.
#include <gtest/gtest.h>

#include "bike/camera_controller.h"
#include "bike/rider/driver_animations.h"
#include "engine/anim/animator.h"
#include "engine/anim/pose_constraints.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;
using engine::Vector3;

// Spawns a bike with its rider and feeds the flip controls frame by frame through Frame and
// Frames. The tests then read the animator state, the lean driver, the hip constraint and the body
// parts.
class RiderOnBike : public ::testing::Test {
protected:
    RiderOnBike() {
        fixture.Spawn({0, 0.02f, 0});
        fixture.Frames(20);  // settled on the suspension
        rider = fixture.bike->GetComponent<DriverAnimations>();
    }
    engine::Animator& Animator() { return *rider->Animator.Get(); }
    // Looks at the current state alone. During a transition that is still the state being left, so
    // checks made a few frames after a press also accept the next state.
    bool InState(const char* name) { return Animator().GetCurrentAnimatorStateInfo().IsName(name); }
    // One rendered frame with the flip controls as given; presses count in the frame they start.
    void Frame(bool forward, bool backward) {
        DriverInput& c = fixture.run.controls;
        // The press flags compare with the controls of the last frame, so they are set before the
        // controls are overwritten; the other way round no press would ever be seen. Three frames
        // of forward give a press in the first one alone.
        fixture.run.flipForwardPressed = forward && !c.flipForward;
        fixture.run.flipBackwardPressed = backward && !c.flipBackward;
        c.flipForward = forward;
        c.flipBackward = backward;
        fixture.Frames(1);
    }
    void Frames(int n, bool forward, bool backward) {
        for (int i = 0; i < n; ++i)
            Frame(forward, backward);
    }

    BikeFixture fixture;
    DriverAnimations* rider = nullptr;
};

TEST_F(RiderOnBike, TheRiderRidesAsKinematicPartsOnItsBones) {
    ASSERT_NE(rider, nullptr);
    ASSERT_GE(rider->BodyParts().size(), 11u);
    for (const auto& part : rider->BodyParts()) {
        EXPECT_TRUE(part->IsKinematic());
        EXPECT_TRUE(part->GetComponent<engine::Collider>()->IsTrigger());
        EXPECT_FALSE(part->GetComponent<engine::Collider>()->IsEnabled()) << "off while riding";
        EXPECT_TRUE(part->transform().IsChildOf(fixture.bike->transform()));
    }
    // The ragdoll's transform is the first body part, whereas the camera follows the one at
    // kCameraBodyPart.
    EXPECT_EQ(rider->RagdollTransform(), &rider->BodyParts()[0]->transform());
    EXPECT_TRUE(InState("ride"));
}

TEST_F(RiderOnBike, HoldingAFlipLeansOnceAndLettingGoComesBack) {
    Frame(true, false);
    Frames(3, true, false);
    EXPECT_TRUE(InState("turnright") || Animator().GetNextAnimatorStateInfo().IsName("turnright"));
    Frames(30, true, false);
    EXPECT_TRUE(InState("turnright")) << "nothing more fires while held";
    // The lean driver's z carries the lean: 1 fully forward, 0 upright, negative backward.
    EXPECT_NEAR(rider->AnimationHelperTransform->LocalPosition().z, 1.0f, 1e-3f);
    Frame(false, false);
    // The way back to the middle plays at normal speed, unlike the lean from one end to the other
    // in the next test.
    EXPECT_FLOAT_EQ(Animator().speed, 1.0f);
    Frames(4, false, false);
    EXPECT_TRUE(InState("fromright") || Animator().GetNextAnimatorStateInfo().IsName("fromright"));
    Frames(40, false, false);
    EXPECT_TRUE(InState("ride"));
    EXPECT_NEAR(rider->AnimationHelperTransform->LocalPosition().z, 0.0f, 1e-3f);
}

TEST_F(RiderOnBike, BackwardWhileForwardIsHeldLeansBackFromEndToEndAtHalfSpeed) {
    Frames(30, true, false);  // leaning fully forward
    // Forward stays held, so just backward counts as pressed in this frame.
    Frame(true, true);
    EXPECT_FLOAT_EQ(Animator().speed, 0.5f) << "a lean from one end to the other";
    Frames(60, true, true);
    EXPECT_TRUE(InState("turnleft"));
    // Both controls are let go in the same frame.
    Frame(false, false);  // the release comes back from the left only
    Frames(4, false, false);
    EXPECT_TRUE(InState("fromleft") || Animator().GetNextAnimatorStateInfo().IsName("fromleft"));
    Frames(40, false, false);
    EXPECT_TRUE(InState("ride"));
}

TEST_F(RiderOnBike, TheHipsFollowTheLeanDriverAndTheJump) {
    // A running animator would write the lean driver again and undo the positions set below.
    Animator().SetEnabled(false);  // the test moves the lean driver itself
    engine::Transform& lean = *rider->AnimationHelperTransform.Get();
    const Vector3 idle = rider->IdlePosition, forward = rider->ForwardPosition,
                  back = rider->BackwardPosition;
    lean.SetLocalPosition({0, 0, 0.5f});
    fixture.Frames(1);
    const Vector3 half = rider->HipConstraint->offset;
    // The offset uses other axes than the poses: its y is the pose's z negated, and its z is the
    // pose's y. A lean of 0.5 lies halfway between idle and forward.
    EXPECT_NEAR(half.y, -(idle.z + (forward.z - idle.z) * 0.5f), 1e-5f);
    EXPECT_NEAR(half.z, idle.y + (forward.y - idle.y) * 0.5f, 1e-5f);
    lean.SetLocalPosition({0, 0, -2});  // clamps to the full backward pose
    fixture.Frames(1);
    EXPECT_NEAR(rider->HipConstraint->offset.y, -back.z, 1e-5f);
    EXPECT_NEAR(rider->HipConstraint->offset.z, back.y, 1e-5f);

    // Back to the idle pose, so what moves the hips from here is the jump.
    lean.SetLocalPosition({0, 0, 0});
    fixture.run.jumpPressed.Invoke();
    float highest = 0.0f;
    for (int i = 0; i < 25; ++i) {  // 0.5 s
        fixture.Frames(1);
        // The top of the curve falls at some frame in between, so the maximum is kept instead of
        // reading one chosen frame.
        highest = std::max(highest, rider->HipConstraint->offset.z);
    }
    EXPECT_NEAR(highest, rider->JumpAnimationAmplitude * 0.3f, 0.01f) << "the curve's top, scaled";
    fixture.Frames(2);
    EXPECT_FLOAT_EQ(rider->HipConstraint->offset.z, idle.y) << "the jump motion is over";
}

TEST_F(RiderOnBike, ACrashThrowsTheRiderOffAsARagdollThatTheCameraFollows) {
    fixture.HoldGas();
    // Two seconds of gas, so that the bike is fast enough for the speed carried over to show in a
    // single frame.
    fixture.Frames(100);
    const Vector3 speed = fixture.bike->Velocity();
    ASSERT_GT(speed.z, 5.0f);
    fixture.bike->SetBikeExploded();
    EXPECT_FALSE(rider->IsAlive());
    EXPECT_FALSE(rider->enabled());
    EXPECT_FALSE(Animator().enabled());
    const auto& parts = rider->BodyParts();
    for (const auto& part : parts) {
        EXPECT_FALSE(part->IsKinematic());
        EXPECT_FALSE(part->GetComponent<engine::Collider>()->IsTrigger());
        EXPECT_TRUE(part->GetComponent<engine::Collider>()->IsEnabled());
        EXPECT_EQ(part->transform().Parent(), nullptr) << "let go of the bike";
        // The parts are moved by physics from now on, and interpolation smooths them between
        // steps.
        EXPECT_EQ(part->Interpolation(), engine::RigidbodyInterpolation::Interpolate);
        EXPECT_EQ(part->GetComponent<engine::Collider>()->SharedMaterial(), rider->RagdollMaterial);
    }
    EXPECT_EQ(CameraController::Instance()->RagdollTarget(),
              &parts[DriverAnimations::kCameraBodyPart]->transform());
    const Vector3 headBefore = parts[DriverAnimations::kCameraBodyPart]->transform().Position();
    // At more than 5 m/s one step of 0.02 s covers over 0.1 m, twice the distance asked for below.
    fixture.Frames(1);
    // Carried on by the bike's speed and pushed away from it.
    EXPECT_GT(parts[DriverAnimations::kCameraBodyPart]->transform().Position().z, headBefore.z + 0.05f);
    rider->OnPlayerDied();  // a second death changes nothing
    // Four seconds for the body to fall; a part that went through the ground would be far below
    // the limit by then.
    fixture.Frames(200);
    for (const auto& part : parts)
        EXPECT_GT(part->transform().Position().y, -0.5f) << "the body lies on the ground";
}

TEST_F(RiderOnBike, ACrashAfterTheGoalLeavesTheCameraOnTheGoal) {
    // Set before the crash, since the choice of camera target is made when the rider dies.
    fixture.run.goalReached = true;
    fixture.bike->SetBikeExploded();
    EXPECT_FALSE(rider->IsAlive());
    EXPECT_EQ(CameraController::Instance()->RagdollTarget(), nullptr);
}

}  // namespace
