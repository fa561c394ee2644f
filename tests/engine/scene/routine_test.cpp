/*
 * Checks when routines resume, how they nest and what ends them. Routines are started on a Probe
 * and frames of a fixed length are run; the routines report through pointers or a log owned by the
 * test, such as the frame number they woke in or a tick count. A FrameGuard inside a routine tells
 * whether its coroutine frame was really destroyed, not just left waiting. Because routines write
 * into the test's local variables, they have to end before those go out of scope.
 */
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/time.h"
#include "tests/engine/scene/probe.h"

using engine::Routine;
using engine::RoutineWaitAwaiter;

namespace {

constexpr float kDt = 0.125f;  // binary-exact, so time sums are exact

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() { Probe::Journal().clear(); }

    Probe& Make(const std::string& name) { return engine::CreateObject(name).AddComponent<Probe>(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kDt);
    }

    engine::Engine engine;
};

// Sets *flag when the routine's frame is destroyed, finished or not.
struct FrameGuard {
    bool* flag;
    ~FrameGuard() { *flag = true; }
};

// The wait is taken by value, so it lives in the coroutine's own frame until it is awaited. The
// two results are written only after the wait is over.
Routine WaitThenRecord(RoutineWaitAwaiter wait, int* resumedFrame, bool* inFixedStep) {
    co_await std::move(wait);
    *resumedFrame = engine::Time::frameCount();
    *inFixedStep = engine::Time::inFixedTimeStep();
}

TEST_F(RoutineTest, EachWaitResumesInItsFrame) {
    struct Case {
        const char* name;
        // A function, not a ready-made wait, because the conditional waits need the Probe of their
        // own case.
        std::function<RoutineWaitAwaiter(Probe&)> wait;
        float timeScale;
        int frame;  // the routine starts in Start of frame 1 (or in its Update)
        bool fixed;
        bool fromUpdate = false;
    };
    // Frames last 0.125 s and the wait begins in frame 1. So 0.25 s takes two more frames and ends
    // in frame 3; at half speed each adds 0.0625, which takes four and ends in frame 5. The
    // conditions are looked at after Update has counted, so a count of 3 is seen in frame 3
    // itself. A fixed step awaited from Start comes in the same frame, but from Update it is
    // already past and comes in frame 2.
    const Case cases[] = {
        {"next frame", [](Probe&) { return engine::NextFrame(); }, 1.0f, 2, false},
        {"three frames", [](Probe&) { return engine::WaitFrames(3); }, 1.0f, 4, false},
        {"0.25 s", [](Probe&) { return engine::WaitSeconds(0.25f); }, 1.0f, 3, false},
        {"0.25 s at half speed", [](Probe&) { return engine::WaitSeconds(0.25f); }, 0.5f, 5, false},
        {"0.25 s real time at half speed", [](Probe&) { return engine::WaitSecondsRealtime(0.25f); }, 0.5f, 3,
         false},
        {"0 s still waits a frame", [](Probe&) { return engine::WaitSeconds(0.0f); }, 1.0f, 2, false},
        {"until Update has counted 3",
         [](Probe& p) { return engine::WaitUntil([&p] { return p.counter >= 3; }); }, 1.0f, 3, false},
        {"while Update has counted under 2",
         [](Probe& p) { return engine::WaitWhile([&p] { return p.counter < 2; }); }, 1.0f, 2, false},
        {"end of frame", [](Probe&) { return engine::WaitEndOfFrame(); }, 1.0f, 1, false},
        {"fixed step", [](Probe&) { return engine::WaitFixedStep(); }, 1.0f, 1, true},
        {"next frame from Update", [](Probe&) { return engine::NextFrame(); }, 1.0f, 2, false, true},
        {"end of frame from Update", [](Probe&) { return engine::WaitEndOfFrame(); }, 1.0f, 1, false, true},
        {"fixed step from Update", [](Probe&) { return engine::WaitFixedStep(); }, 1.0f, 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each case starts the frame count over, so the expected frames can be
        // plain numbers.
        engine::Engine fresh;
        engine::Time::SetTimeScale(c.timeScale);
        int resumed = -1;
        bool fixed = false;
        Probe& p = Make("P");
        auto start = [&](Probe& self) { self.StartRoutine(WaitThenRecord(c.wait(self), &resumed, &fixed)); };
        p.onUpdate = [&](Probe& self) {
            self.Bump();
            // The counter was just raised, so 1 means the first Update; without this test every
            // frame would start another routine.
            if (c.fromUpdate && self.counter == 1) start(self);
        };
        if (!c.fromUpdate) p.onStart = start;
        // The latest wait ends in frame 5, so six frames are enough. A wait that never ends leaves
        // resumed at -1 and fails the check instead of hanging.
        for (int i = 0; i < 6 && resumed < 0; ++i)
            fresh.Frame(kDt);
        EXPECT_EQ(resumed, c.frame);
        EXPECT_EQ(fixed, c.fixed);
    }
}

Routine Child(std::vector<std::string>& log) {
    log.push_back("child start " + std::to_string(engine::Time::frameCount()));
    co_await engine::WaitFrames(2);
    log.push_back("child end " + std::to_string(engine::Time::frameCount()));
}

Routine Parent(std::vector<std::string>& log) {
    log.push_back("parent start");
    // The child runs inside the parent's wait: its first part starts at once, and the parent goes
    // on in the same frame in which the child ends.
    co_await Child(log);
    log.push_back("parent after child " + std::to_string(engine::Time::frameCount()));
    co_await Child(log);
    log.push_back("parent end " + std::to_string(engine::Time::frameCount()));
}

TEST_F(RoutineTest, AwaitedRoutinesRunToCompletionFirst) {
    std::vector<std::string> log;
    Probe& p = Make("P");
    p.StartRoutine(Parent(log));  // runs at once up to its first wait (frame 0: before any frame)
    Frames(5);
    // Each child waits two frames, 0 to 2 and 2 to 4. The second starts in frame 2, with no frame
    // lost between them.
    EXPECT_EQ(
        log, (std::vector<std::string>{"parent start", "child start 0", "child end 2", "parent after child 2",
                                       "child start 2", "child end 4", "parent end 4"}));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

Routine Forever(bool* destroyed, int* ticks) {
    FrameGuard guard{destroyed};
    for (;;) {
        // Counts before waiting, so the start itself gives the first tick.
        ++*ticks;
        co_await engine::NextFrame();
    }
}

TEST_F(RoutineTest, RoutinesStopWithTheirObjectOrWhenAsked) {
    struct Case {
        const char* name;
        std::function<void(Probe&, engine::RoutineHandle)> stop;
        int ticksAfter;
    };
    // Each way of stopping must hold the count at 3. The one exception is the delayed Destroy,
    // which lets the routine run once more.
    const Case cases[] = {
        {"StopRoutine", [](Probe& p, engine::RoutineHandle h) { p.StopRoutine(h); }, 3},
        {"StopAllRoutines", [](Probe& p, engine::RoutineHandle) { p.StopAllRoutines(); }, 3},
        {"object deactivated", [](Probe& p, engine::RoutineHandle) { p.gameObject().SetActive(false); }, 3},
        {"parent deactivated",
         [](Probe& p, engine::RoutineHandle) { p.transform().Parent()->gameObject().SetActive(false); }, 3},
        {"behaviour destroyed", [](Probe& p, engine::RoutineHandle) { engine::DestroyImmediate(p); }, 3},
        // Destroy takes effect at the end of the frame, after the routine pass.
        {"object destroyed", [](Probe& p, engine::RoutineHandle) { engine::Destroy(p.gameObject()); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool destroyed = false;
        int ticks = 0;
        engine::SceneObject& parent = engine::CreateObject("Parent");
        Probe& p = Make("P");
        p.transform().SetParent(parent.transform());
        const engine::RoutineHandle h = p.StartRoutine(Forever(&destroyed, &ticks));
        Frames(2);
        // One tick at the start and one in each of the two frames.
        EXPECT_EQ(ticks, 3);
        c.stop(p, h);
        Frames(2);
        EXPECT_EQ(ticks, c.ticksAfter);
        // Shows that the coroutine's frame was freed, which an unchanged tick count alone wouldn't
        // prove.
        EXPECT_TRUE(destroyed);
        engine::DestroyImmediate(parent);
    }
}

TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutines) {
    bool destroyed = false;
    int ticks = 0;
    Probe& p = Make("P");
    p.StartRoutine(Forever(&destroyed, &ticks));
    p.SetEnabled(false);
    Frames(2);
    // Unlike an inactive object, a disabled behaviour goes on running its routines: 1 + 2 ticks.
    EXPECT_EQ(ticks, 3);
    // The routine holds pointers to this test's locals, and the fixture's engine outlives them, so
    // it has to end here.
    engine::DestroyImmediate(p.gameObject());
    EXPECT_TRUE(destroyed);
}

Routine DeactivateSelf(Probe& p, bool* destroyed) {
    FrameGuard guard{destroyed};
    co_await engine::NextFrame();
    p.gameObject().SetActive(false);  // stops this very routine once it suspends
    // The object is inactive by now, so this wait is the point where the routine is dropped; the
    // line after it must never run.
    co_await engine::NextFrame();
    ADD_FAILURE() << "resumed after its object was deactivated";
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndAStartOnAnInactiveObjectIsRefused) {
    bool destroyed = false;
    Probe& p = Make("P");
    p.StartRoutine(DeactivateSelf(p, &destroyed));
    Frames(3);
    EXPECT_TRUE(destroyed);

    engine::LogCapture log;
    bool other = false;
    int ticks = 0;
    // The refused start gives an empty handle, and zero ticks show that the body wasn't entered
    // even up to its first wait.
    EXPECT_FALSE(p.StartRoutine(Forever(&other, &ticks)));
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(log.Contains("inactive"));
}

Routine Throws() {
    // The wait comes first so that the exception is thrown while a frame runs the routine, not
    // inside StartRoutine.
    co_await engine::NextFrame();
    throw std::runtime_error("routine failed");
}

Routine AwaitsThrower(bool* after) {
    co_await Throws();
    *after = true;
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineChainWithALogLine) {
    engine::LogCapture log;
    bool after = false;
    Probe& p = Make("P");
    p.StartRoutine(AwaitsThrower(&after));
    Frames(2);
    // The exception ends the awaiting routine as well, so the line after its co_await isn't
    // reached and neither routine stays in the scheduler.
    EXPECT_FALSE(after);
    EXPECT_TRUE(log.Contains("routine failed"));
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

}  // namespace
