/*
 * Checks the scalar maths helpers: wrapping, angles, interpolation, rounding, approximate
 * comparison and damped following. Most tests are tables or single calls with results worked out
 * by hand. The damping tests instead step a position towards a target many times, feeding position
 * and velocity back in, and check each step as well as the end.
 */
#include "engine/base/mathf.h"

#include <gtest/gtest.h>

#include "engine/base/vector3.h"

namespace engine {
namespace {

TEST(MathfTest, WrappingHelpers) {
    struct Case {
        float t, length, repeat, pingPong;
    };
    // Repeat stays at 0 or above and below length, so -1 wraps to 2 and 3 wraps to 0. PingPong
    // goes up and back over twice the length: 370 with length 360 is 10 past the turn, giving 350.
    const Case cases[] = {
        {0.0f, 3.0f, 0.0f, 0.0f},  {2.5f, 3.0f, 2.5f, 2.5f}, {3.0f, 3.0f, 0.0f, 3.0f},
        {4.0f, 3.0f, 1.0f, 2.0f},  {6.0f, 3.0f, 0.0f, 0.0f}, {-1.0f, 3.0f, 2.0f, 1.0f},
        {-4.0f, 3.0f, 2.0f, 2.0f}, {7.5f, 3.0f, 1.5f, 1.5f}, {370.0f, 360.0f, 10.0f, 350.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " length=" << c.length);
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f);
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f);
    }
}

TEST(MathfTest, DeltaAngleIsShortestSignedDifference) {
    struct Case {
        float current, target, delta;
    };
    // The result lies above -180 and up to +180, so a half turn comes out as +180 whichever way it
    // is asked for. 540 is one full turn plus 180.
    const Case cases[] = {
        {0, 90, 90},    {90, 0, -90},  {10, 350, -20}, {350, 10, 20},     {0, 180, 180},
        {0, -180, 180}, {0, 540, 180}, {-720, 30, 30}, {1080, 1070, -10}, {45, 45, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.delta, 1e-4f);
    }
    // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
    EXPECT_NEAR(Mathf::LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355.0f);
    // Once the step covers the gap, the target comes back as it was passed in, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10.0f);
}

TEST(MathfTest, LerpsMovesAndSign) {
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.5f), 4.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(2, 4, 1.5f), 5.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2, 4, 10), 1.0f);
    // Reversed ends work too: (3.5 - 4) / (2 - 4) = 0.25. Equal ends give 0 where the division
    // would be 0 / 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 3), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 10, 2), 7.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 6, 2), 6.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 0, 2), 3.0f);
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.5f), -1.0f);
    // Halves go to the even neighbour.
    EXPECT_EQ(Mathf::RoundToInt(2.5f), 2);
    EXPECT_EQ(Mathf::RoundToInt(3.5f), 4);
    EXPECT_EQ(Mathf::RoundToInt(-2.5f), -2);
    EXPECT_EQ(Mathf::NextPowerOfTwo(33), 64);
    // 40 is 8 away from 32 but 24 away from 64.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(40), 32);
}

TEST(MathfTest, Approximately) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // The tolerance grows with the values: 0.5 is accepted at a million, while 0.00001 is too much
    // at 1. Near zero only a tiny margin is left, so even 1e-30 counts as different from 0.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));
}

// Simulates a fixed-rate follow and records what a camera would notice: it arrives, never passes
// the target, and never moves away from it.
TEST(MathfTest, SmoothDampConvergesWithoutOvershoot) {
    struct Case {
        float start, target, smoothTime, maxSpeed, dt;
    };
    const Case cases[] = {
        {0, 10, 0.3f, Mathf::Infinity, 0.02f}, {10, -5, 0.1f, Mathf::Infinity, 1.0f / 60.0f},
        {0, 100, 0.5f, 20.0f, 0.02f},          // speed-capped
        {3, 4, 0.0f, Mathf::Infinity, 0.02f},  // smoothTime floored, must not blow up
        {0, 1, 0.2f, Mathf::Infinity, 0.5f},   // huge step relative to smoothTime
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.target << " st=" << c.smoothTime);
        float x = c.start;
        // SmoothDamp updates the velocity through this reference; it must start at rest and be
        // carried from step to step, or the motion would start afresh each time.
        float v = 0.0f;
        float prevGap = std::fabs(c.target - x);
        const float dir = c.target > c.start ? 1.0f : -1.0f;
        for (int i = 0; i < 2000; ++i) {
            const float prev = x;
            x = Mathf::SmoothDamp(x, c.target, v, c.smoothTime, c.maxSpeed, c.dt);
            // dir makes one test serve both directions: the product is positive only when x has
            // passed the target.
            ASSERT_LE((x - c.target) * dir, 0.0f) << "overshot at step " << i;
            const float gap = std::fabs(c.target - x);
            ASSERT_LE(gap, prevGap + 1e-6f);
            if (c.maxSpeed < Mathf::Infinity) {
                // The extra 0.1 percent allows for float rounding.
                ASSERT_LE(std::fabs(x - prev) / c.dt, c.maxSpeed * 1.001f);
            }
            prevGap = gap;
        }
        EXPECT_NEAR(x, c.target, 1e-3f);
    }
}

TEST(MathfTest, SmoothDampKnownStep) {
    // One step from rest: omega = 2 / 0.5 = 4, x = 0.08, decay = 1 / (1 + x + 0.48x^2 + 0.235x^3).
    float v = 0.0f;
    const float out = Mathf::SmoothDamp(0.0f, 10.0f, v, 0.5f, Mathf::Infinity, 0.02f);
    const double x = 0.08;
    const double decay = 1.0 / (1.0 + x + 0.48 * x * x + 0.235 * x * x * x);
    // The distance to the target is -10 and the starting speed 0, so temp is -0.8. With decay near
    // 0.9232 the position becomes about 0.0295 and the velocity about 2.95.
    const double temp = 4.0 * -10.0 * 0.02;
    EXPECT_NEAR(out, 10.0 + (-10.0 + temp) * decay, 1e-5);
    EXPECT_NEAR(v, (0.0 - 4.0 * temp) * decay, 1e-4);
}

TEST(MathfTest, VectorSmoothDampArrivesAlongTheLine) {
    Vector3 x{0, 0, 0};
    Vector3 v;
    const Vector3 target{3, 4, 0};
    for (int i = 0; i < 500; ++i) {
        x = Vector3::SmoothDamp(x, target, v, 0.2f, Mathf::Infinity, 0.02f);
        // A positive dot product would mean the point went past the target; a cross product of
        // zero keeps it on the line from the origin.
        ASSERT_LE(Vector3::Dot(x - target, target), 1e-4f);
        ASSERT_NEAR(Vector3::Cross(x, target).Magnitude(), 0.0f, 1e-4f);
    }
    EXPECT_EQ(x, target);
    // The cap limits the speed of the whole vector, not of each axis.
    Vector3 y{0, 0, 0};
    Vector3 w;
    y = Vector3::SmoothDamp(y, {100, 100, 0}, w, 1.0f, 5.0f, 0.02f);
    // At 5 units per second a step of 0.02 s may cover 0.1 in total. A cap on each axis would let
    // the diagonal reach about 7.07 per second.
    EXPECT_LE(y.Magnitude() / 0.02f, 5.0f * 1.001f);
}

}  // namespace
}  // namespace engine
