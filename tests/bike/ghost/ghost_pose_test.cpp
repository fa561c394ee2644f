// The replay's arithmetic: where a time falls in a drive, pitch the short way round, the versus offset
// and the velocities that reach a pose in one step.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "bike/ghost/ghost_pose.h"
#include "engine/base/mathf.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

// Sets only the times and leaves the other fields at their defaults. The times are kept in the
// order given, so callers list them in ascending order.
std::vector<TrackDataPoint> Times(std::initializer_list<float> times) {
    std::vector<TrackDataPoint> points;
    for (float t : times) {
        TrackDataPoint p;
        p.Time = t;
        points.push_back(p);
    }
    return points;
}

TEST(GhostPose, SegmentsAndInputSamplesAroundATime) {
    const std::vector<TrackDataPoint> points = Times({0.0f, 0.04f, 0.08f, 0.08f, 0.12f});
    // Both lookups pick the last sample strictly before t, or sample 0 if there is none. A segment
    // also needs a sample after it, so with 5 samples it stops at 3: at t = 5 the segment is 3 but
    // the input sample is 4.
    struct Case {
        float t;
        std::size_t segment;  // the pose is aimed at t
        std::size_t input;    // the inputs of clock t
    };
    for (const Case& c :
         std::vector<Case>{{-1.0f, 0, 0},
                           {0.0f, 0, 0},
                           {0.02f, 0, 0},
                           {0.04f, 0, 0},  // exactly at a sample: its own segment, the one before
                           {0.05f, 1, 1},
                           {0.08f, 1, 1},
                           {0.1f, 3, 3},  // two samples at 0.08: the later one
                           {5.0f, 3, 4}}) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(ghost_pose::SegmentAt(points, c.t), c.segment);
        EXPECT_EQ(ghost_pose::InputSampleAt(points, c.t), c.input);
        // Resuming from an earlier cursor finds the same place.
        EXPECT_EQ(ghost_pose::SegmentAt(points, c.t, ghost_pose::SegmentAt(points, -1.0f)), c.segment);
    }
    // 0.03 s into a segment of 0.04 s is 0.75. A segment of no length gives 0 instead of dividing
    // by zero, and a time past the end is held at 1.
    EXPECT_FLOAT_EQ(ghost_pose::Factor(points[0], points[1], 0.03f), 0.75f);
    EXPECT_EQ(ghost_pose::Factor(points[2], points[3], 0.08f), 0.0f) << "two samples at one time";
    EXPECT_EQ(ghost_pose::Factor(points[0], points[1], 9.0f), 1.0f);
}

TEST(GhostPose, PitchTurnsTheShortWayRound) {
    struct Case {
        float a, b, f, expected;
    };
    // The difference is wrapped before it is scaled: from 120 to -170 is -290, which wraps to 70,
    // and half of that gives 155. The result is wrapped too, so the full turn to 190 comes out as
    // -170.
    for (const Case& c : std::vector<Case>{{10.0f, 30.0f, 0.5f, 20.0f},
                                           {120.0f, -170.0f, 0.5f, 155.0f},  // 70 degrees, not 290
                                           {120.0f, -170.0f, 1.0f, -170.0f},
                                           {170.0f, -170.0f, 0.5f, 180.0f},  // through upside down
                                           {-170.0f, 170.0f, 0.25f, -175.0f},
                                           {-10.0f, 10.0f, 0.5f, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.a) + " to " + std::to_string(c.b));
        const float pitch = ghost_pose::InterpolatePitch(c.a, c.b, c.f);
        EXPECT_NEAR(pitch, c.expected, 1e-3f);
        // The range leaves out -180 and includes 180, so upside down has a single value.
        EXPECT_GT(pitch, -180.0f);
        EXPECT_LE(pitch, 180.0f);
    }
}

// The first argument is seconds, the second metres. The expected values fit a product: the offset
// shrinks from 1 m to 0.5 m over the first second, times a fade that reaches zero at 8 m but takes
// hold only as that second passes. At 0.5 s and 100 m that is 0.75 times 0.5, or 0.375.
TEST(GhostPose, VersusOffsetFromTheStartAndByDistance) {
    EXPECT_FLOAT_EQ(ghost_pose::VersusOffset(0.0f, 0.0f), 1.0f) << "1 m to the side at the start";
    EXPECT_FLOAT_EQ(ghost_pose::VersusOffset(1.0f, 0.0f), 0.5f) << "0.5 m after a second beside the player";
    EXPECT_FLOAT_EQ(ghost_pose::VersusOffset(2.0f, 4.0f), 0.25f);
    EXPECT_FLOAT_EQ(ghost_pose::VersusOffset(2.0f, 8.0f), 0.0f) << "on its line once 8 m away";
    EXPECT_FLOAT_EQ(ghost_pose::VersusOffset(0.5f, 100.0f), 0.375f) << "the fade waits for the clock";
}

TEST(GhostPose, VelocitiesReachThePoseInOneStep) {
    const float dt = 0.02f;
    // 0.5 m in 0.02 s is 25 m/s.
    EXPECT_EQ(ghost_pose::LinearVelocity({0, 1, 0}, {0, 1, 0.5f}, dt), Vector3(0, 0, 25.0f));

    const Quaternion from = ghost_pose::TargetRotation(10.0f, 30.0f);
    // From a pitch of 10 these are turns of 0.5, 50 and 160 degrees: a tiny one, a middling one
    // and one close to the half turn where the direction could flip.
    for (float pitch : {10.5f, 60.0f, -150.0f}) {
        SCOPED_TRACE(pitch);
        const Quaternion to = ghost_pose::TargetRotation(pitch, 30.0f);
        const auto spin = ghost_pose::AngularVelocity(from, to, dt);
        ASSERT_TRUE(spin.has_value());
        // Turning at spin for dt lands on the target.
        const float angle = spin->Magnitude() * dt * engine::Mathf::Rad2Deg;
        // The spin is in radians per second about a world axis, so the step is multiplied on the
        // left of the starting rotation.
        const Quaternion reached = Quaternion::AngleAxis(angle, spin->Normalized()) * from;
        EXPECT_LT(Quaternion::Angle(reached, to), 0.01f);
        EXPECT_LE(angle, 180.0f) << "the short way round";
    }
    // No turn is a valid result of zero spin, unlike a degenerate turn, which gives no value at
    // all.
    EXPECT_EQ(*ghost_pose::AngularVelocity(from, from, dt), Vector3::zero());
}

TEST(GhostPose, ADegenerateTurnGivesNoSpinWhicheverComponentBreaks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Quaternion good = Quaternion::identity();
    // One component is broken at a time, so a check that looks at some of them only would let a
    // case through.
    for (const Quaternion bad : {Quaternion(nan, 0, 0, 1), Quaternion(0, nan, 0, 1), Quaternion(0, 0, nan, 1),
                                 Quaternion(0, 0, inf, 1), Quaternion(0, 0, 0, nan)}) {
        EXPECT_FALSE(ghost_pose::AngularVelocity(good, bad, 0.02f).has_value());
    }
    EXPECT_FALSE(ghost_pose::IsFinite({0, 0, nan}));
    EXPECT_FALSE(ghost_pose::IsFinite({0, inf, 0}));
    EXPECT_TRUE(ghost_pose::IsFinite({1, 2, 3}));
}

}  // namespace
