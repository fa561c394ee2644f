/*
 * Drives tweens and sequences frame by frame through a TweenManager, without an engine, and
 * records what their callbacks write. The fixture makes its own manager the current one, so tweens
 * created by the static Tween functions land there and move only when Step calls Update. Frames
 * are one eighth of a second, which lets most tests compare floats exactly and predict the frame
 * on which something ends.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// Sums of this step carry no rounding error: eight of them make exactly 1.0, so a one-second tween
// ends on frame 8.
constexpr float kDt = 0.125f;  // binary-exact frame time

class TweenTest : public ::testing::Test {
protected:
    TweenTest() { TweenManager::SetCurrentOverride(&tweens); }
    // Clears the override before the member manager is destroyed, so the static setting never
    // points at a dead object.
    ~TweenTest() override { TweenManager::SetCurrentOverride(nullptr); }

    // The two deltas are separate so a test can stop scaled time while real time goes on.
    void Step(int frames = 1, float dt = kDt, float unscaledDt = kDt) {
        for (int i = 0; i < frames; ++i)
            tweens.Update(dt, unscaledDt);
    }

    TweenManager tweens;
};

TEST_F(TweenTest, ValueRunsItsDurationAndCompletesOnce) {
    std::vector<float> seen;
    int completed = 0;
    Tween t =
        Tween::Value(0.0f, 8.0f, 1.0f, [&](float v) { seen.push_back(v); }).OnComplete([&] { ++completed; });
    EXPECT_TRUE(seen.empty()) << "nothing happens before the first update";
    Step(8);
    EXPECT_EQ(seen, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    // Extra frames show that a finished tween neither writes nor completes again.
    Step(3);
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(tweens.Count(), 0);
}

TEST_F(TweenTest, DelayAndEaseShapeTheValue) {
    struct Case {
        const char* name;
        std::function<void(Tween&)> setup;
        std::vector<float> expected;  // after each of 6 frames
    };
    // A real NaN would not do here, since it compares unequal even to itself; -1 lies outside the
    // 0 to 8 range.
    const float nan = -1.0f;  // "not written yet"
    // With the delay, frame 1 writes nothing and frame 2, at exactly 0.25 s, writes the start
    // value. Ease-in quad at progress 0.25 gives 0.0625 * 8 = 0.5. The curve stops at 0.5, so its
    // tween ends on 4 and not on the target 8; the function runs from high to low and ends on 0.
    const Case cases[] = {
        {"delay 0.25", [](Tween& t) { t.SetDelay(0.25f); }, {nan, 0, 2, 4, 6, 8}},
        {"ease in quad", [](Tween& t) { t.SetEase(EaseType::EaseInQuad); }, {0.5f, 2, 4.5f, 8, 8, 8}},
        {"curve", [](Tween& t) { t.SetEase(AnimationCurve::Linear(0, 0, 1, 0.5f)); }, {1, 2, 3, 4, 4, 4}},
        {"function", [](Tween& t) { t.SetEase([](float p) { return 1.0f - p; }); }, {6, 4, 2, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float value = nan;
        // 0 -> 8 over 0.5 s: 2 per frame when linear.
        Tween t = Tween::Value(0.0f, 8.0f, 0.5f, [&](float v) { value = v; });
        c.setup(t);
        for (float expected : c.expected) {
            Step();
            EXPECT_FLOAT_EQ(value, expected);
        }
    }
}

TEST_F(TweenTest, RealTimeTweensRunWhileScaledTimeStands) {
    float scaled = 0.0f, real = 0.0f;
    Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { scaled = v; });
    Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { real = v; }).SetUpdate(true);
    // Two frames of real time cover 0.25 s of the 0.5 s tween, hence 0.5, while the scaled clock
    // gets zero.
    Step(2, 0.0f, kDt);
    EXPECT_EQ(scaled, 0.0f);
    EXPECT_EQ(real, 0.5f);
}

TEST_F(TweenTest, LoopsRestartAndPingPongEnds) {
    struct Case {
        int loops;
        LoopType type;
        std::vector<float> expected;  // 0 -> 4 over 0.5 s, sampled every frame
        int steps;
    };
    // A pass ends on its full value, and the next frame is already one step into the following
    // pass. An even number of ping-pong passes ends at the start value, an odd number at the
    // target. The last entry in each row is one frame past the end and shows that the value holds.
    const Case cases[] = {
        {2, LoopType::Restart, {1, 2, 3, 4, 1, 2, 3, 4, 4}, 2},
        {2, LoopType::PingPong, {1, 2, 3, 4, 3, 2, 1, 0, 0}, 2},
        {3, LoopType::PingPong, {1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 4}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loops << " loops, type " << static_cast<int>(c.type));
        float value = -1.0f;
        int steps = 0, completed = 0;
        Tween::Value(0.0f, 4.0f, 0.5f, [&](float v) { value = v; })
            .SetLoops(c.loops, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completed; });
        std::vector<float> seen;
        for (size_t i = 0; i < c.expected.size(); ++i) {
            Step();
            seen.push_back(value);
        }
        EXPECT_EQ(seen, c.expected);
        // The step callback also runs for the final pass, so its count equals the number of loops.
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, EndlessLoopRunsUntilKilled) {
    float value = 0.0f;
    int steps = 0;
    Tween t = Tween::Value(0.0f, 1.0f, 0.25f, [&](float v) { value = v; })
                  .SetLoops(-1, LoopType::PingPong)
                  .OnStepComplete([&] { ++steps; });
    // 41 frames make 5.125 s, and each pass takes 0.25 s; the value is therefore halfway through a
    // pass.
    Step(41);  // 20.5 passes
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(value, 0.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(tweens.Kill(t.Id()));
    Step();
    EXPECT_EQ(value, 0.5f);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(tweens.Kill(t.Id())) << "a dead id is not found";
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    float value = 0.0f;
    int completed = 0;
    Tween t = Tween::Value(0.0f, 10.0f, 1.0f, [&](float v) { value = v; }).OnComplete([&] { ++completed; });
    Step();
    // Killing with true writes the end value and runs the completion callback at once, with no
    // further update.
    t.Kill(true);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(completed, 1);
    Tween silent =
        Tween::Value(0.0f, 10.0f, 1.0f, [&](float v) { value = v; }).OnComplete([&] { ++completed; });
    Step();
    silent.Kill();
    Step(10);
    // One frame wrote 10 * 0.125 = 1.25; the plain kill leaves that value and skips the completion
    // callback.
    EXPECT_EQ(value, 1.25f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, PauseHoldsTheTweenAndResumeContinues) {
    float value = 0.0f;
    Tween t = Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { value = v; });
    Step();
    t.Pause();
    // The pause lasts as long as the whole tween, yet none of it counts: the value goes on from
    // 0.25 after Resume.
    Step(4);
    EXPECT_EQ(value, 0.25f);
    t.Resume();
    Step();
    EXPECT_EQ(value, 0.5f);
}

TEST_F(TweenTest, DelayedCallAndTweensMadeFromCallbacks) {
    std::vector<std::string> log;
    Tween::DelayedCall(0.25f, [&] {
        log.push_back("call");
        // This tween is created while the manager is inside Update, so adding it must neither
        // disturb that pass nor advance the newcomer in the same frame.
        Tween::Value(0.0f, 1.0f, 0.125f, [&](float v) {
            log.push_back("v" + std::to_string(static_cast<int>(v)));
        }).OnComplete([&] { log.push_back("done"); });
    });
    Step();
    EXPECT_TRUE(log.empty());
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"call"})) << "a tween made in a callback starts next update";
    Step();
    // A duration of one frame gives both entries in a single update, with the final value written
    // before completion is reported.
    EXPECT_EQ(log, (std::vector<std::string>{"call", "v1", "done"}));
}

TEST_F(TweenTest, SequencePlacesTweensIntervalsAndCallbacks) {
    std::vector<std::string> log;
    float a = 0.0f, b = 0.0f, c = 0.0f;
    Sequence seq = Tween::NewSequence();
    // Join starts together with the member appended before it, and its longer run moves the end to
    // 0.5, from where the interval counts. InsertCallback takes an absolute time and leaves the
    // end alone.
    seq.Append(Tween::Value(0.0f, 1.0f, 0.25f, [&](float v) { a = v; }))   // 0 .. 0.25
        .Join(Tween::Value(0.0f, 2.0f, 0.5f, [&](float v) { b = v; }))     // 0 .. 0.5
        .AppendInterval(0.25f)                                             // to 0.75
        .AppendCallback([&] { log.push_back("mid"); })                     // at 0.75
        .Append(Tween::Value(5.0f, 6.0f, 0.25f, [&](float v) { c = v; }))  // 0.75 .. 1.0
        .InsertCallback(0.125f, [&] { log.push_back("early"); })
        .OnComplete([&] { log.push_back("end"); });
    EXPECT_FLOAT_EQ(seq.Length(), 1.0f);
    EXPECT_EQ(tweens.Count(), 1) << "members run only through the sequence";

    Step();  // 0.125
    EXPECT_EQ(a, 0.5f);
    EXPECT_EQ(b, 0.5f);
    // A member writes nothing before its start time; at exactly 0.75, checked further down, it
    // writes its start value 5.
    EXPECT_EQ(c, 0.0f) << "later members have not started";
    EXPECT_EQ(log, (std::vector<std::string>{"early"}));
    Step(5);  // 0.75
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    EXPECT_EQ(c, 5.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "mid"}));
    Step(2);  // 1.0
    EXPECT_EQ(c, 6.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"early", "mid", "end"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, SequenceLoopsReplayMembersAndCallbacks) {
    // Two chained getter tweens on one value: the second starts from where the first ended.
    float x = 0.0f;
    int calls = 0;
    auto get = [&] { return x; };
    auto set = [&](float v) { x = v; };
    Sequence restart = Tween::NewSequence();
    restart.Append(Tween::To(get, set, 4.0f, 0.25f))
        .Append(Tween::To(get, set, 8.0f, 0.25f))
        .InsertCallback(0.0f, [&] { ++calls; })
        .SetLoops(2, LoopType::Restart);
    std::vector<float> seen;
    for (int i = 0; i < 9; ++i) {
        Step();
        seen.push_back(x);
    }
    // x is 8 when the second pass begins, yet the values start at 2 again, so members replay from
    // the start values of the first pass instead of reading the getter anew.
    EXPECT_EQ(seen, (std::vector<float>{2, 4, 6, 8, 2, 4, 6, 8, 8}));
    EXPECT_EQ(calls, 2);

    Sequence pingPong = Tween::NewSequence();
    // The first sequence left x at 8; the getter tweens below must find 0.
    x = 0.0f;
    pingPong.Append(Tween::To(get, set, 4.0f, 0.25f))
        .Append(Tween::To(get, set, 8.0f, 0.25f))
        .SetLoops(2, LoopType::PingPong);
    seen.clear();
    for (int i = 0; i < 9; ++i) {
        Step();
        seen.push_back(x);
    }
    // The way back plays the members in reverse order, 8 to 4 and then 4 to 0.
    EXPECT_EQ(seen, (std::vector<float>{2, 4, 6, 8, 6, 4, 2, 0, 0}));
}

TEST_F(TweenTest, SequenceRefusesRunningOrEndlessMembers) {
    LogCapture log;
    float v = 0.0f;
    Tween running = Tween::Value(0.0f, 1.0f, 1.0f, [&](float x) { v = x; });
    Step();
    Sequence seq = Tween::NewSequence();
    seq.Append(running);
    EXPECT_EQ(seq.Length(), 0.0f);
    EXPECT_TRUE(running.IsActive()) << "still runs on its own";
    // Unlike the running tween, this one is accepted, but counts as a single pass of 0.5 s. Each
    // of the two cases logs one warning.
    seq.Append(Tween::Value(0.0f, 1.0f, 0.5f).SetLoops(-1));
    EXPECT_EQ(seq.Length(), 0.5f) << "an endless member plays once";
    EXPECT_EQ(log.Count(LogLevel::Warning, "Tween:"), 2u);
}

}  // namespace
}  // namespace engine
