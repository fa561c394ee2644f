/*
 * Checks the pure functions behind camera motion: exponential damping, the easing curve and seeded
 * noise. They keep no state between calls, so the same arguments give the same result, and the
 * damping test must carry the remaining distance itself.
 */
#include "engine/camera/camera_math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(CameraMath, DampingCoversNinetyNinePercentInItsTimeAtAnyFrameRate) {
    EXPECT_EQ(DampFraction(0.0f, 0.016f), 1.0f);  // rigid
    EXPECT_EQ(DampFraction(1.0f, 0.0f), 0.0f);    // paused clock
    for (float dt : {0.5f, 0.125f, 1.0f / 60.0f}) {
        float remaining = 1.0f;
        // Rounds because 2 s over a float 1/60 may not divide to exactly 120.
        const int frames = static_cast<int>(std::lround(2.0f / dt));
        // A frame leaves a share 0.01^(dt / 2) of the gap, so 4 frames of 0.5 s and 120 of 1/60 s
        // both multiply out to 0.01.
        for (int i = 0; i < frames; ++i)
            remaining -= Damp(remaining, 2.0f, dt);
        EXPECT_NEAR(remaining, 0.01f, 1e-5f) << "dt " << dt;
    }
}

TEST(CameraMath, EaseAndNoiseShapes) {
    EXPECT_EQ(EaseInOut(-1.0f), 0.0f);
    EXPECT_EQ(EaseInOut(0.5f), 0.5f);
    // 0.25 * 0.25 * (3 - 0.5) = 0.15625; inputs outside 0 to 1 give the nearer end.
    EXPECT_FLOAT_EQ(EaseInOut(0.25f), 0.15625f);
    EXPECT_EQ(EaseInOut(2.0f), 1.0f);

    float lo = 0, hi = 0, maxStep = 0;
    float prev = GradientNoise(0.0f, 7);
    for (int i = 1; i <= 20000; ++i) {
        const float x = static_cast<float>(i) * 0.001f;
        const float n = GradientNoise(x, 7);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
        maxStep = std::max(maxStep, std::fabs(n - prev));
        prev = n;
    }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_GT(hi - lo, 0.5f);   // it does move
    EXPECT_LT(maxStep, 0.01f);  // and smoothly
    // The noise passes through zero at whole numbers, so the seeds are compared between them, at
    // 2.5.
    EXPECT_EQ(GradientNoise(3.0f, 7), 0.0f);
    EXPECT_EQ(GradientNoise(2.5f, 7), GradientNoise(2.5f, 7));
    EXPECT_NE(GradientNoise(2.5f, 7), GradientNoise(2.5f, 8));
}

}  // namespace
}  // namespace engine
