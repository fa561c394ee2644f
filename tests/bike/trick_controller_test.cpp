// Flip counting in the air, driven by setting the pitch of a bike held far above the ground.
#include <gtest/gtest.h>

#include <vector>

#include "bike/trick_controller.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;

// Pitch in degrees, positive nose up, for each frame of a jump.
std::vector<float> Sweep(float from, float to, float step) {
    std::vector<float> out;
    // The sign of step picks the comparison, and an end that is hit exactly is included: 0 to 80
    // by 10 gives nine pitches. A step of 0 must not be passed, since a would never move.
    for (float a = from; step > 0 ? a <= to : a >= to; a += step)
        out.push_back(a);
    return out;
}

struct FlipCase {
    const char* what;
    std::vector<float> pitches;
    int back, front;
};

class FlipCounting : public ::testing::TestWithParam<FlipCase> {};

TEST_P(FlipCounting, CountsCompletedFlipsOnly) {
    BikeFixture f(false);
    BikeController& bike = f.Spawn({0, 200, 0});
    // Kinematic, so that physics does not turn or drop the bike and its pitch is just what the
    // loop sets.
    bike.Rigidbody()->SetIsKinematic(true);
    f.StartRun();
    ASSERT_TRUE(f.run.IsRunning());
    std::vector<int> degrees;
    // The handler writes to degrees by reference; degrees is declared before sub and so is
    // destroyed after it.
    auto sub =
        bike.TrickController()->OnFlip.SubscribeScoped([&](bool, int degree) { degrees.push_back(degree); });
    for (float pitch : GetParam().pitches) {
        // Nose up is a negative turn about the bike's right axis.
        bike.transform().SetRotation(engine::Quaternion::Euler(-pitch, 0, 0));
        // One frame for each pitch lets the controller follow the turn in small steps; a whole
        // turn set at once would look like no turn at all.
        f.Frames(1);
    }
    const TrickController& t = *bike.TrickController();
    EXPECT_EQ(t.NumberOfBackFlips(), GetParam().back) << GetParam().what;
    EXPECT_EQ(t.NumberOfForwardFlips(), GetParam().front) << GetParam().what;
    // Each flip reports its place in the jump, starting from 1, so three turns must give 1, 2, 3.
    for (std::size_t i = 0; i < degrees.size(); ++i)
        EXPECT_EQ(degrees[i], static_cast<int>(i) + 1) << "the flips of one jump count up";
}

// The stops at 280 and 285 degrees bracket the point where a backward turn counts: 80 short is not
// enough, 75 short is. The second sweeps by 5 because steps of 10 would miss 285. The last case
// turns only 310 degrees, from 50 to 360, and still counts as one flip.
INSTANTIATE_TEST_SUITE_P(
    Jumps, FlipCounting,
    ::testing::Values(FlipCase{"one backward turn", Sweep(0, 360, 10), 1, 0},
                      FlipCase{"one forward turn", Sweep(0, -360, -10), 0, 1},
                      FlipCase{"three backward turns", Sweep(0, 3 * 360, 10), 3, 0},
                      FlipCase{"nose up past 45 and back down", Sweep(0, 80, 10), 0, 0},
                      FlipCase{"backward turn stopped 80 short", Sweep(0, 280, 10), 0, 0},
                      FlipCase{"backward turn counted 75 short", Sweep(0, 285, 5), 1, 0},
                      FlipCase{"leaving the ramp already 50 nose up", Sweep(50, 360, 10), 1, 0}));

TEST(FlipCounting, TheRunHearsEachFlipWithItsPlaceInTheJump) {
    BikeFixture f(false);
    BikeController& bike = f.Spawn({0, 200, 0});
    bike.Rigidbody()->SetIsKinematic(true);
    f.StartRun();
    for (float pitch : Sweep(0, 3 * 360, 10)) {
        bike.transform().SetRotation(engine::Quaternion::Euler(-pitch, 0, 0));
        f.Frames(1);
    }
    // The first of each pair is true for a backward flip. The amount adds up the places, 1 + 2 + 3
    // = 6, and not the three flips.
    EXPECT_EQ(f.run.flips, (std::vector<std::pair<bool, int>>{{true, 1}, {true, 2}, {true, 3}}));
    EXPECT_FLOAT_EQ(f.run.trickAmounts[static_cast<int>(TrickTypes::BACKFLIP)], 1 + 2 + 3);
}

TEST(FlipCounting, NothingIsCountedBeforeTheRunStarts) {
    BikeFixture f(false);
    BikeController& bike = f.Spawn({0, 200, 0});
    bike.Rigidbody()->SetIsKinematic(true);
    // The same sweep counts one backward flip once the run has started, so the missing StartRun is
    // what makes the difference here.
    for (float pitch : Sweep(0, 360, 10)) {
        bike.transform().SetRotation(engine::Quaternion::Euler(-pitch, 0, 0));
        f.Frames(1);
    }
    EXPECT_EQ(bike.TrickController()->NumberOfBackFlips(), 0);
}

// A crash's tumbling wreck does no tricks: nothing counts once the rider is dead, and the broken-off wheels
// are not on the ground.
TEST(DeadRider, TheWreckCountsNoTricks) {
    BikeFixture f;
    BikeController& bike = f.Spawn({0, 0.02f, 0});
    f.Frames(5);
    f.HoldGas();
    f.Frames(60);
    // The wheels must be on the ground just before the explosion, or the two checks after it would
    // prove nothing.
    ASSERT_TRUE(bike.IsAnyWheelOnGround());
    bike.SetBikeExploded();
    EXPECT_FALSE(bike.IsRearOnGround());
    EXPECT_FALSE(bike.IsFrontWheelOnGround());
    bike.Rigidbody()->SetIsKinematic(true);
    bike.transform().SetPosition({0, 50, 0});
    for (float pitch : Sweep(0, -3 * 360, -10)) {
        bike.transform().SetRotation(engine::Quaternion::Euler(-pitch, 0, 0));
        f.Frames(1);
    }
    EXPECT_TRUE(f.run.flips.empty());
    EXPECT_EQ(bike.TrickController()->NumberOfForwardFlips(), 0);
    for (float amount : f.run.trickAmounts)
        EXPECT_EQ(amount, 0.0f);
}

TEST(FlipRewards, CoinsPerFlipDegree) {
    // Five coins for each degree up to 20 at degree 4, still 20 at degree 10, and nothing at 0 or
    // 11, on either side of the paid range.
    const std::vector<std::pair<int, int>> table = {{0, 0},  {1, 5},   {2, 10}, {3, 15},
                                                    {4, 20}, {10, 20}, {11, 0}};
    for (auto [degree, coins] : table)
        EXPECT_EQ(TrickController::GetCoinRewardFromFlip(degree), coins) << degree;
}

}  // namespace
