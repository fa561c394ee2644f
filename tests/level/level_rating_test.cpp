/*
 * Checks three pieces of level logic by direct calls, with no engine: stars for a finishing time,
 * a run's tally against its mission targets, and a frame rate trial that decides about shadows.
 * The trial keeps its state between calls to Step, which takes a frame's length and a time and
 * returns a decision. It has to be started with Begin.
 */
#include "level/level_rating.h"

#include <gtest/gtest.h>

TEST(StarsForTime, TargetTimesAreInclusive) {
    struct Case {
        float time;
        int stars;
    };
    for (const Case c : {Case{29.9f, 3}, Case{30.0f, 3}, Case{30.01f, 2}, Case{40.0f, 2}, Case{40.01f, 1},
                         Case{500.0f, 1}}) {
        EXPECT_EQ(StarsForTime(c.time, 40.0f, 30.0f), c.stars) << c.time;
    }
}

TEST(AreMissionsCompleted, EveryMissionMustBeMet) {
    SecondRoundLevelMissions m;
    m.FrontFlips = 1;
    m.BackFlips = 2;
    m.DoubleFlips = 1;
    m.TripleFlips = 0;
    m.WheelieDistance = 5.0f;
    m.OneStarTime = 40.0f;
    const MissionTally done{39.0f, 1, 2, 1, 0, 5.0f};
    EXPECT_TRUE(AreMissionsCompleted(m, done));

    struct Miss {
        const char* what;
        MissionTally tally;
    };
    // Each row falls short in one field only, so a failure names the mission that was not checked.
    const Miss misses[] = {
        {"too slow", {40.5f, 1, 2, 1, 0, 5.0f}},  {"front flip", {39.0f, 0, 2, 1, 0, 5.0f}},
        {"back flip", {39.0f, 1, 1, 1, 0, 5.0f}}, {"double flip", {39.0f, 1, 2, 0, 0, 5.0f}},
        {"wheelie", {39.0f, 1, 2, 1, 0, 4.9f}},
    };
    for (const Miss& miss : misses)
        EXPECT_FALSE(AreMissionsCompleted(m, miss.tally)) << miss.what;
    // The tally has no triple flips, which met a target of 0 but misses a target of 1.
    m.TripleFlips = 1;
    EXPECT_FALSE(AreMissionsCompleted(m, done)) << "triple flip";
}

TEST(ShadowFrameRateTest, FastDeviceKeepsShadowsSlowOneRetriesUntilItCatchesUp) {
    using D = ShadowFrameRateTest::Decision;
    ShadowFrameRateTest fast;
    // Time 5.0 is later than the 3.5 that brings a decision below, so only the missing Begin holds
    // it back.
    EXPECT_EQ(fast.Step(1.0f / 60.0f, 5.0f), D::None) << "not begun";
    fast.Begin();
    EXPECT_EQ(fast.Step(1.0f / 60.0f, 2.0f), D::None);
    EXPECT_EQ(fast.Step(1.0f / 60.0f, 3.5f), D::ShadowsOnForTest);
    EXPECT_EQ(fast.Step(1.0f / 60.0f, 6.0f), D::None);
    EXPECT_EQ(fast.Step(1.0f / 60.0f, 7.5f), D::StoreShadows);
    EXPECT_FALSE(fast.IsRunning());

    ShadowFrameRateTest slow;
    slow.Begin();
    EXPECT_EQ(slow.Step(1.0f / 55.0f, 3.5f), D::StoreNoShadows);
    EXPECT_TRUE(slow.IsRunning());
    D d = D::StoreNoShadows;
    // A rejected trial keeps running, so faster frames can still lift the average; the loop stops
    // at the first different decision.
    for (int i = 0; i < 20 && d == D::StoreNoShadows; ++i)
        d = slow.Step(1.0f / 120.0f, 4.0f);
    EXPECT_EQ(d, D::ShadowsOnForTest) << "a later climb above 57 reaches the second phase";
    EXPECT_EQ(slow.Step(1.0f / 10.0f, 8.0f), D::StoreShadows);
}

TEST(ShadowFrameRateTest, PausedFramesAreNotMeasured) {
    ShadowFrameRateTest test;
    test.Begin();
    EXPECT_EQ(test.Step(1.0f / 60.0f, 1.0f), ShadowFrameRateTest::Decision::None);
    // If this zero-length frame counted, two frames in 1/60 s would average 120 instead of 60.
    EXPECT_EQ(test.Step(0.0f, 1.0f), ShadowFrameRateTest::Decision::None);
    EXPECT_EQ(test.Frames(), 1);
    EXPECT_NEAR(test.AverageFps(), 60.0f, 1e-3f);
}
