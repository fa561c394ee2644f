/*
 * Feeds frames of chosen length to a new engine and checks the clock and the number of fixed steps
 * that result. The engine must be alive for Time to report real values; without one it gives
 * defaults.
 */
#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "tests/engine/scene/probe.h"

namespace {

TEST(TimeTest, FrameTimeIsCappedScaledAndDrivesFixedSteps) {
    struct Case {
        float dt;
        float timeScale;
        float deltaTime;
        int fixedSteps;
    };
    // Steps are the whole multiples of 0.02 s in the scaled time: 0.125 holds 6, 0.0625 holds 3
    // and the capped 1/3 holds 16. A negative frame counts as zero.
    const Case cases[] = {
        {0.02f, 1.0f, 0.02f, 1},       {0.125f, 1.0f, 0.125f, 6},
        {0.125f, 0.5f, 0.0625f, 3},    {0.125f, 0.0f, 0.0f, 0},  // paused: no fixed steps
        {1.0f, 1.0f, 1.0f / 3.0f, 16},                           // a hitch is capped at 1/3 s
        {-1.0f, 1.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << " scale " << c.timeScale);
        engine::Engine e;
        engine::Time::SetTimeScale(c.timeScale);
        int steps = 0;
        float fixedDt = 0.0f;
        Probe& p = engine::CreateObject("P").AddComponent<Probe>();
        p.onFixedUpdate = [&](Probe&) {
            ++steps;
            // Inside a fixed step deltaTime gives the step length, not that of the frame.
            fixedDt = engine::Time::deltaTime();
        };
        e.Frame(c.dt);
        EXPECT_FLOAT_EQ(engine::Time::deltaTime(), c.deltaTime);
        EXPECT_EQ(steps, c.fixedSteps);
        if (steps > 0) {
            EXPECT_FLOAT_EQ(fixedDt, 0.02f);
        }
        EXPECT_EQ(engine::Time::frameCount(), 1);
    }
}

TEST(TimeTest, ClockAccumulatesAndFacadeFallsBackWithoutEngine) {
    {
        engine::Engine e;
        // 0.125 is exact in binary, so eight frames sum to exactly 1 and plain equality works.
        for (int i = 0; i < 8; ++i)
            e.Frame(0.125f);
        EXPECT_EQ(engine::Time::time(), 1.0f);
        EXPECT_EQ(engine::Time::unscaledTime(), 1.0f);
        EXPECT_EQ(engine::Time::realtimeSinceStartup(), 1.0f);
        EXPECT_NEAR(engine::Time::fixedTime(), 1.0f, 0.02f);
        EXPECT_LE(engine::Time::fixedTime(), 1.0f);
    }
    EXPECT_EQ(engine::Time::deltaTime(), 0.0f);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
