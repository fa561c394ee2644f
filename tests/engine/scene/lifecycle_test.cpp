/*
 * Drives an engine one frame at a time and compares the calls its components receive with an
 * expected list. Tests build objects whose Probe components write "<object>.<callback>" lines into
 * one shared journal, hang hooks on them to create, destroy or throw in the middle of a pass, and
 * read the journal back whole or per object. The journal is static and outlives each engine, so a
 * test clears it before the stretch it wants to check. Refs taken beforehand show when a target is
 * really gone, which the journal alone can't tell.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "tests/engine/scene/probe.h"

using engine::Ref;
using engine::SceneObject;
using Lines = std::vector<std::string>;

namespace {

class LifecycleTest : public ::testing::Test {
protected:
    // The engine of the preceding test may have added OnDisable and OnDestroy lines while it shut
    // down, so each test starts by emptying the journal.
    LifecycleTest() { Probe::Journal().clear(); }

    // The active state is set before the component is added, so with active=false Awake is held
    // back. With active=true, Awake and OnEnable have already run when this returns; hooks for
    // those two set on the result miss that first call.
    static Probe& Make(const std::string& name, bool active = true) {
        SceneObject& o = engine::CreateObject(name);
        o.SetActive(active);
        return o.AddComponent<Probe>();
    }

    engine::Engine engine;
};

// One wait of each kind, so that the journal shows where in the frame each kind of routine
// resumes.
engine::Routine RecordPhases(Probe& p) {
    co_await engine::WaitFixedStep();
    Probe::Journal().push_back(p.name() + ".routine-fixed");
    co_await engine::NextFrame();
    Probe::Journal().push_back(p.name() + ".routine-frame");
    co_await engine::WaitEndOfFrame();
    Probe::Journal().push_back(p.name() + ".routine-end");
}

TEST_F(LifecycleTest, FrameRunsCallbacksHooksAndRoutinesInOrder) {
    engine.AddSubsystem(std::make_unique<ProbeSubsystem>());
    Probe& a = Make("A");
    // Start doesn't run until the first frame, so a hook set after Make is still in time for it.
    a.onStart = [](Probe& p) { p.StartRoutine(RecordPhases(p)); };
    EXPECT_EQ(Probe::Journal(), (Lines{"A.Awake", "A.OnEnable"}));
    Probe::Journal().clear();

    engine.Frame(0.02f);  // exactly one fixed step per frame
    engine.Frame(0.02f);
    // The routine begins in A.Start, ahead of the fixed step, so its first wait ends in the same
    // frame, between FixedUpdate and the physics step. NextFrame then carries it to after Update
    // of the second frame, and the last wait ends between Render and EndFrame.
    EXPECT_EQ(Probe::Journal(),
              (Lines{"engine.PollInput", "A.Start", "A.FixedUpdate", "A.routine-fixed", "engine.PhysicsStep",
                     "A.Update", "engine.Animate", "A.LateUpdate", "engine.UpdateCameras", "engine.UpdateUI",
                     "engine.Render", "engine.EndFrame",
                     // second frame
                     "engine.PollInput", "A.FixedUpdate", "engine.PhysicsStep", "A.Update", "A.routine-frame",
                     "engine.Animate", "A.LateUpdate", "engine.UpdateCameras", "engine.UpdateUI",
                     "engine.Render", "A.routine-end", "engine.EndFrame"}));
}

// Each case lets a maker create B in one phase of the first frame, then looks at what B receives
// over two frames.
TEST_F(LifecycleTest, ObjectsMadeDuringAFrameStartBeforeTheirFirstUpdate) {
    struct Case {
        const char* phase;
        Lines expected;
    };
    // Made in FixedUpdate, B still gets Start, Update and LateUpdate in that frame and a full
    // round in the next: 2 + 3 + 3 = 8 lines. Made in Update or LateUpdate, it gets no Update or
    // LateUpdate until the second frame, which leaves 6.
    const Case cases[] = {
        {"FixedUpdate",
         {"Awake", "OnEnable", "Start", "Update", "LateUpdate", "FixedUpdate", "Update", "LateUpdate"}},
        {"Update", {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}},
        {"LateUpdate", {"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        Probe::Journal().clear();
        Probe& maker = Make(std::string("maker-") + c.phase);
        // The hook runs in both frames. The flag, kept inside the mutable lambda, stops it from
        // making a second B of the same name, whose lines would mix with those of the first.
        auto make = [made = false, phase = std::string(c.phase)](Probe&) mutable {
            if (!made) Make("B-" + phase);
            made = true;
        };
        const std::string phase = c.phase;
        if (phase == "FixedUpdate") maker.onFixedUpdate = make;
        if (phase == "Update") maker.onUpdate = make;
        if (phase == "LateUpdate") maker.onLateUpdate = make;
        engine.Frame(0.02f);
        engine.Frame(0.02f);
        EXPECT_EQ(Probe::For("B-" + phase), c.expected);
        // Only the maker goes. The B of this case lives on into the next ones, which is why its
        // name carries the phase.
        engine::DestroyImmediate(maker.gameObject());
    }
}

// A pass calls only what some class below Behaviour declares: inherited, private or not.
class Quiet : public engine::Behaviour {};
class Ticking : public engine::Behaviour {
protected:
    void Update() override { Probe::Journal().push_back(gameObject().name() + ".Update"); }
};
// Declares nothing itself; the Update it inherits must still put it in the update pass.
class InheritsTicking : public Ticking {};
// Its base declares no callback, so passes worked out from Quiet alone would leave this Update
// out.
class SpeaksUp : public Quiet {
protected:
    void Update() override { Probe::Journal().push_back(gameObject().name() + ".Update"); }
};
// The override is private here, and must be found all the same.
class PrivateLate : public engine::Behaviour {
    void LateUpdate() override { Probe::Journal().push_back(gameObject().name() + ".LateUpdate"); }
};

TEST_F(LifecycleTest, FramePassesCallWhatAClassDeclaresAndSkipTheRest) {
    using engine::Behaviour;
    // The passes are known at compile time, so a mistake in finding the overrides stops the build
    // rather than the test run.
    static_assert(Behaviour::FramePassesOf<Quiet>() == 0);
    static_assert(Behaviour::FramePassesOf<InheritsTicking>() == Behaviour::kUpdatePass);
    static_assert(Behaviour::FramePassesOf<PrivateLate>() == Behaviour::kLateUpdatePass);
    static_assert(Behaviour::FramePassesOf<Probe>() == Behaviour::kEveryPass);

    engine::CreateObject("quiet").AddComponent<Quiet>();
    // Created ahead of "ticking" and destroyed before the frame, so that the pass has to get past
    // a removed entry without losing its neighbours.
    engine::CreateObject("gone").AddComponent<InheritsTicking>();
    engine::CreateObject("ticking").AddComponent<InheritsTicking>();
    engine::CreateObject("late").AddComponent<PrivateLate>();
    // Told its passes as a Quiet, a SpeaksUp keeps its own (read again when the list closes its holes).
    engine::Behaviour::KnowFramePasses<Quiet>(engine::CreateObject("speaks").AddComponent<SpeaksUp>());
    Probe& probe = Make("probe");  // made by name below too: counted in every pass
    // With two Probes on one object, each probe line below is expected twice.
    probe.gameObject().AddComponent("Probe");
    engine::DestroyImmediate(*engine::Find("gone"));
    Probe::Journal().clear();
    engine.Frame(0.02f);
    // Within a pass the calls follow the order of creation: ticking, speaks, then both probes.
    // Nothing of "gone" may appear.
    EXPECT_EQ(Probe::Journal(), (Lines{"probe.Start", "probe.Start", "probe.FixedUpdate", "probe.FixedUpdate",
                                       "ticking.Update", "speaks.Update", "probe.Update", "probe.Update",
                                       "late.LateUpdate", "probe.LateUpdate", "probe.LateUpdate"}));
    engine.Frame(0.02f);
    // The journal wasn't cleared between the two frames, so two entries mean one Update in each.
    EXPECT_EQ(Probe::For("speaks"), (Lines{"Update", "Update"}));
}

TEST_F(LifecycleTest, DestroyWaitsForTheEndOfTheFrameAndDestroyImmediateDoesNot) {
    Probe& a = Make("A");
    Probe& b = Make("B");
    Probe& c = Make("C");
    Ref<Probe> refB(b), refC(c);
    Ref<SceneObject> objectB(b.gameObject());
    a.onUpdate = [&](Probe&) {
        // b and c refer to destroyed components after the first frame, so the hook must return
        // before it touches them again.
        if (engine::Time::frameCount() != 1) return;
        engine::Destroy(b.gameObject());
        engine::DestroyImmediate(c.gameObject());
        EXPECT_TRUE(refB) << "a destroyed object lives until the end of the frame";
        EXPECT_FALSE(refC);
    };
    Probe::Journal().clear();
    engine.Frame(0.02f);
    EXPECT_FALSE(refB);
    EXPECT_FALSE(objectB);
    // Destroy was called during the Update pass, yet B still gets its own Update and LateUpdate
    // before the closing pair.
    EXPECT_EQ(Probe::For("B"),
              (Lines{"Start", "FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    // A was made first, so its hook runs before C's turn in the Update pass: C goes without an
    // Update.
    EXPECT_EQ(Probe::For("C"), (Lines{"Start", "FixedUpdate", "OnDisable", "OnDestroy"}));
    engine.Frame(0.02f);
    // Start, FixedUpdate, Update and LateUpdate in the first frame, then three more without Start:
    // 4 + 3 = 7.
    EXPECT_EQ(Probe::For("A").size(), 7u) << "A keeps running";
}

TEST_F(LifecycleTest, AwakeWaitsForTheFirstActivationAndRunsOnce) {
    Probe& p = Make("P", /*active=*/false);
    EXPECT_TRUE(Probe::For("P").empty());
    p.gameObject().SetActive(true);
    p.gameObject().SetActive(false);
    p.gameObject().SetActive(true);
    // The second activation brings only OnEnable; Awake isn't repeated.
    EXPECT_EQ(Probe::For("P"), (Lines{"Awake", "OnEnable", "OnDisable", "OnEnable"}));

    // A disabled behaviour on an active object is awoken but neither enabled nor started.
    SceneObject& o = engine::CreateObject("Q");
    SceneObject& child = engine::CreateObject("QChild");
    child.transform().SetParent(o.transform());
    child.SetActive(false);
    Probe& q = child.AddComponent<Probe>();
    // Disabled while its object is still inactive, so the activation on the next line has only
    // Awake to run.
    q.SetEnabled(false);
    child.SetActive(true);
    engine.Frame(0.02f);
    EXPECT_EQ(Probe::For("QChild"), (Lines{"Awake"}));
    q.SetEnabled(true);
    o.SetActive(false);  // the parent takes the child out of the hierarchy
    EXPECT_FALSE(child.activeInHierarchy());
    o.SetActive(true);
    engine.Frame(0.02f);
    // Start comes once, in the first frame that finds the behaviour enabled, after the off and on
    // of its parent.
    EXPECT_EQ(Probe::For("QChild"), (Lines{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start",
                                           "FixedUpdate", "Update", "LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyTakesChildrenAndSkipsOnDestroyOfNeverAwokenOnes) {
    Probe& parent = Make("Parent");
    // "Awake" is the name of an object here, so "Awake.OnDisable" below means the OnDisable of
    // that object.
    Probe& awake = Make("Awake");
    Probe& sleeping = Make("Sleeping", /*active=*/false);
    awake.transform().SetParent(parent.transform());
    sleeping.transform().SetParent(parent.transform());
    Ref<SceneObject> child(sleeping.gameObject());
    Probe::Journal().clear();
    engine::DestroyImmediate(parent.gameObject());
    // The whole tree is disabled first and then destroyed, parent before child in both rounds.
    // Sleeping was never awoken and so adds no line; the Ref shows that it is gone too.
    EXPECT_EQ(Probe::Journal(),
              (Lines{"Parent.OnDisable", "Awake.OnDisable", "Parent.OnDestroy", "Awake.OnDestroy"}));
    EXPECT_FALSE(child);
}

TEST_F(LifecycleTest, DestroyingFromOnDestroyIsSafe) {
    // A child that takes its parent down at once, and a parent that destroys a child that is going anyway.
    Probe& parent = Make("Parent");
    Probe& child = Make("Child");
    Probe& other = Make("Other");
    child.transform().SetParent(parent.transform());
    other.transform().SetParent(parent.transform());
    Ref<SceneObject> parentRef(parent.gameObject());
    // This runs while the child is already being destroyed. The request for the parent is put off
    // to the end of the frame, so only the child's two lines appear at first.
    child.onDestroy = [&parent](Probe&) { engine::DestroyImmediate(parent.gameObject()); };
    parent.onDestroy = [&other](Probe&) { engine::DestroyImmediate(other); };
    Probe::Journal().clear();
    engine::DestroyImmediate(child.gameObject());
    EXPECT_EQ(Probe::Journal(), (Lines{"Child.OnDisable", "Child.OnDestroy"}));
    EXPECT_TRUE(parentRef) << "the parent goes at the end of the frame";
    engine.Frame(0.02f);
    EXPECT_FALSE(parentRef);
    EXPECT_EQ(Probe::For("Parent").back(), "OnDestroy");
    const Lines otherCalls = Probe::For("Other");
    // Other is destroyed by the parent's hook and is also part of the parent's tree, but must hear
    // of it only once.
    EXPECT_EQ(std::count(otherCalls.begin(), otherCalls.end(), "OnDestroy"), 1);
}

TEST(EngineShutdownTest, ObjectsGetOnDisableAndOnDestroyEvenWhenTheyMakeMore) {
    Probe::Journal().clear();
    {
        // The engine sits in its own block, not in the fixture, so that its destructor has run by
        // the time the journal is read.
        engine::Engine e;
        Probe& p = engine::CreateObject("Last").AddComponent<Probe>();
        p.onDestroy = [](Probe&) { engine::CreateObject("Late").AddComponent<Probe>(); };
        e.Frame(0.02f);
    }
    EXPECT_EQ(Probe::For("Last"), (Lines{"Awake", "OnEnable", "Start", "FixedUpdate", "Update", "LateUpdate",
                                         "OnDisable", "OnDestroy"}));
    // Late is created while the engine shuts down: it is awoken and enabled, gets no frame and
    // hence no Start, and is still disabled and destroyed in turn.
    EXPECT_EQ(Probe::For("Late"), (Lines{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyCountsScaledTime) {
    Probe& p = Make("P");
    Ref<Probe> ref(p);
    // Only the first and third frames count: 0.125 + 0 + 0.125 reaches 0.25 exactly, since these
    // values have exact binary forms.
    engine::Destroy(p.gameObject(), 0.25f);
    engine.Frame(0.125f);
    EXPECT_TRUE(ref);
    engine::Time::SetTimeScale(0.0f);
    engine.Frame(0.125f);
    EXPECT_TRUE(ref) << "paused time does not count";
    engine::Time::SetTimeScale(1.0f);
    engine.Frame(0.125f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, RefsEmptyOnceTheirTargetIsGoneEvenWhenItsSlotIsReused) {
    Ref<Probe> component;
    Ref<SceneObject> object;
    {
        Probe& p = Make("Old");
        component = &p;
        object = &p.gameObject();
        // A Ref to a derived type converts to one of its base, and has to empty along with the
        // original.
        Ref<engine::Behaviour> widened = component;
        EXPECT_EQ(widened.Get(), &p);
        engine::DestroyImmediate(p);  // the component only; the object stays
        EXPECT_FALSE(component);
        EXPECT_TRUE(object);
        EXPECT_FALSE(widened);
        engine::DestroyImmediate(object.Get());
    }
    EXPECT_FALSE(object);
    Make("New");  // likely reuses the freed slots
    // A Ref must not come back to life by pointing at whatever object now occupies the old slot.
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_EQ(component.Get(), nullptr);
}

TEST_F(LifecycleTest, ApplicationPauseAndQuitReachActiveEnabledBehaviours) {
    // The process id keeps test processes that run side by side from sharing one file.
    const std::filesystem::path prefs = std::filesystem::temp_directory_path() /
                                        ("tb-lifecycle-prefs-" + std::to_string(::getpid()) + ".json");
    engine::Preferences::UseFile(prefs);
    // Application keeps its state outside the engine, so it is reset before the test and again
    // after it.
    engine::Application::ResetState();
    Make("A");
    Make("Inactive", false);
    Make("Disabled").SetEnabled(false);
    Probe::Journal().clear();

    engine::Application::NotifyPause(true);  // the window lost the focus
    engine::Application::NotifyPause(false);
    engine::Application::NotifyQuit();  // paused first, as a phone app is
    // NotifyQuit comes after the pause was lifted, so it sends a pause of its own before the quit.
    // The inactive object and the disabled behaviour receive neither.
    EXPECT_EQ(Probe::Journal(), (Lines{"A.OnApplicationPause(true)", "A.OnApplicationPause(false)",
                                       "A.OnApplicationPause(true)", "A.OnApplicationQuit"}));
    engine::Application::ResetState();
    std::filesystem::remove(prefs);
}

TEST_F(LifecycleTest, AnExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
    engine::LogCapture log;
    Probe& a = Make("A");
    Make("B");
    a.onUpdate = [](Probe&) { throw std::runtime_error("boom"); };
    engine.Frame(0.02f);
    EXPECT_TRUE(log.Contains("boom"));
    // B's Update comes after the throwing one, and LateUpdate as its last line shows that the
    // following pass ran as well.
    EXPECT_EQ(Probe::For("B").back(), "LateUpdate");
}

}  // namespace
