/*
 * Runs animator controllers written as inline JSON and checks the resulting state, pose, events
 * and log messages. Parameters are set on the animator, a frame or a direct Update advances it,
 * and the pose is then read from the object's transform. Most tests share a fixture with one
 * object and one animator; the event fixture swaps in another controller. The later tests build
 * their own objects to cover layers, binding paths, faulty controller files and avatars.
 */
#include "engine/anim/animator.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"

// Receives animation events by name.
class AnimEventSink : public engine::Behaviour {
public:
    std::vector<std::string> calls;
    void Hit() { calls.push_back("Hit"); }
    void Count(int n) { calls.push_back("Count " + std::to_string(n)); }
    void Say(std::string s) { calls.push_back("Say " + s); }
};
// Events look their function up by name through reflection. The three methods differ in parameter
// type so that the tests can see which event argument is passed on.
REFLECT(AnimEventSink, METHOD(Hit), METHOD(Count), METHOD(Say));

namespace engine {
namespace {

// An eighth of a second is exact in binary, so sums of frames carry no rounding and many checks
// can compare floats with EXPECT_EQ. A 1 s loop takes 8 frames and the 0.5 s Jump takes 4.
constexpr float kDt = 0.125f;

// Idle and Run loop (1 s); Jump plays once (0.5 s). Each clip holds the root's local x at its own level.
const char* kController = R"({
  "parameters": [
    {"name": "Speed", "type": "Float"}, {"name": "Jump", "type": "Trigger"},
    {"name": "Won", "type": "Bool"}, {"name": "Mode", "type": "Int"}],
  "layers": [{
    "name": "Base Layer", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": {"name": "idle", "wrapMode": "Loop", "length": 1,
        "curves": [{"path": "", "property": "localPosition.x", "keys": [[0, 0], [1, 0]]}]}},
      {"name": "Run", "clip": {"name": "run", "wrapMode": "Loop", "length": 1,
        "curves": [{"path": "", "property": "localPosition.x", "keys": [[0, 4], [1, 4]]}]}},
      {"name": "Jump", "clip": {"name": "jump", "length": 0.5,
        "curves": [{"path": "", "property": "localPosition.y", "keys": [[0, 0, 4, 4], [0.5, 2, 4, 4]]}]}},
      {"name": "Win", "clip": {"name": "win", "length": 1}}],
    "anyStateTransitions": [
      {"to": "Win", "canTransitionToSelf": false, "conditions": [{"parameter": "Won", "mode": "If"}]}],
    "transitions": [
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.5}]},
      {"from": "Idle", "to": "Run", "conditions": [{"parameter": "Mode", "mode": "Equals", "threshold": 2}]},
      {"from": "Run", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.5},
                                                   {"parameter": "Mode", "mode": "NotEqual", "threshold": 2}]},
      {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Jump"}]},
      {"from": "Jump", "to": "Idle", "hasExitTime": true, "exitTime": 1}]
  }]})";

// The name stands in for a file path and turns up in the logged messages, which lets tests count
// the messages belonging to one controller.
std::shared_ptr<AnimatorController> Controller(const char* text,
                                               const std::string& name = "anim-test/rider.json") {
    return AnimatorController::FromJson(nlohmann::json::parse(text), name, nullptr);
}

// Each test starts in Idle with default parameters. The first Step already advances the default
// state, whereas a state entered by a transition begins at time 0 in the frame that takes it.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        engine.AddSubsystem(std::make_unique<AnimationSystem>());
        animator = &rider.AddComponent<Animator>();
        animator->SetController(Controller(kController));
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            engine.Frame(kDt);
    }
    std::string State() const { return animator->GetCurrentAnimatorStateInfo(0).name; }
    float X() const { return rider.transform().LocalPosition().x; }

    // Members are constructed in this order, so the engine exists before CreateObject runs for the
    // rider, and the constructor body can then add the animator to it. Keep the order.
    Engine engine;
    SceneObject& rider = CreateObject("Rider");
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ConditionsPickTransitionsInOrder) {
    Step();
    EXPECT_EQ(State(), "Idle");
    animator->SetFloat("Speed", 1.0f);
    Step();
    EXPECT_EQ(State(), "Run");
    // These transitions have no duration, so the new state's pose is written in the same frame
    // that switches to it.
    EXPECT_EQ(X(), 4.0f);
    // Run to Idle needs Speed below 0.5 and Mode different from 2. With Mode at 2 only the first
    // condition holds, so Run goes on.
    animator->SetInt("Mode", 2);
    animator->SetFloat("Speed", 0.0f);
    Step();
    EXPECT_EQ(State(), "Run") << "every condition of a transition must hold";
    animator->SetInt("Mode", 0);
    Step();
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(X(), 0.0f);
    // Speed is still 0, so the first Idle transition fails and the second one, Mode equal to 2, is
    // tried next.
    animator->SetInt("Mode", 2);
    Step();
    EXPECT_EQ(State(), "Run") << "a later transition of the state is taken when an earlier one fails";
}

TEST_F(AnimatorTest, ExitTimeEndsAStateThatPlaysOnce) {
    // This frame only enters Jump, at time 0. The next three reach 0.125, 0.25 and 0.375 s, which
    // at slope 4 gives the heights below; the fourth reaches 0.5 s, the whole length.
    animator->SetTrigger("Jump");
    Step();
    EXPECT_EQ(State(), "Jump");
    std::vector<float> heights;
    for (int i = 0; i < 3; ++i) {
        Step();
        heights.push_back(rider.transform().LocalPosition().y);
    }
    // Straight Hermite line, slope 4: 0.5 per frame.
    EXPECT_EQ(heights, (std::vector<float>{0.5f, 1.0f, 1.5f}));
    EXPECT_EQ(State(), "Jump");
    Step();  // reaches the exit time (1.0): cut back to Idle in this frame
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(rider.transform().LocalPosition().y, 0.0f) << "leaving the clip restores the bound rest value";
}

TEST_F(AnimatorTest, TriggerIsConsumedOnceAndWaitsUntilUsed) {
    animator->SetTrigger("Jump");
    Step();
    EXPECT_EQ(State(), "Jump");
    // Taking the transition clears the trigger. Had it stayed set, Idle would go straight back to
    // Jump once the clip ended.
    EXPECT_FALSE(animator->GetTrigger("Jump"));
    Step(4);
    EXPECT_EQ(State(), "Idle");
    Step(4);
    EXPECT_EQ(State(), "Idle") << "the used trigger does not fire again";

    animator->SetFloat("Speed", 1.0f);
    Step();
    animator->SetTrigger("Jump");  // Run has no use for it
    Step(3);
    EXPECT_TRUE(animator->GetTrigger("Jump"));
    // The first frame leaves Run for Idle. One transition is taken per frame here, so the trigger
    // set earlier is used in the second.
    animator->SetFloat("Speed", 0.0f);
    Step(2);  // back to Idle, then the waiting trigger is taken
    EXPECT_EQ(State(), "Jump");

    // Four frames finish Jump and return to Idle. The trigger is then set and withdrawn before a
    // frame can see it, so nothing is taken.
    Step(4);
    animator->SetTrigger("Jump");
    animator->ResetTrigger("Jump");
    Step(2);
    EXPECT_EQ(State(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionWinsAndDoesNotRestartItself) {
    animator->SetFloat("Speed", 1.0f);
    Step(2);
    animator->SetBool("Won", true);
    Step();
    EXPECT_EQ(State(), "Win");
    Step(3);
    // Win is entered at time 0 and then runs three frames of a 1 s clip, 0.375. If the any-state
    // transition were taken again while Won is true, the time would fall back to 0.
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.375f)
        << "no transition to itself while the bool stays set";
}

TEST_F(AnimatorTest, CrossFadeBlendsThePoseByElapsedTime) {
    Step();
    animator->CrossFadeInFixedTime("Run", 0.5f);
    std::vector<float> weights, xs;
    for (int i = 0; i < 4; ++i) {
        Step();
        weights.push_back(animator->TransitionWeight(0));
        xs.push_back(X());
    }
    // The weight is elapsed time over duration: 0.125 / 0.5 = 0.25 after one frame. When the fade
    // completes, the target becomes the current state and the weight reads 0, not 1. Idle holds x
    // at 0 and Run at 4, so x is 4 times the weight until then.
    EXPECT_EQ(weights, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.0f}));
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(State(), "Run");

    // Normalised: 0.25 of Run's 1 s. Jump does not drive x, so x blends from 4 towards the rest value 0.
    animator->CrossFade("Jump", 0.25f);
    // The duration is a fraction of the state being left, 0.25 s or two frames, so after one frame
    // x is halfway from 4 to 0. Measured by Jump's 0.5 s it would be over in a single frame.
    Step();
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).name, "Jump");
    EXPECT_EQ(X(), 2.0f);
    Step();
    EXPECT_EQ(State(), "Jump");
}

TEST_F(AnimatorTest, PlayJumpsAndUpdateZeroWritesThePoseAtOnce) {
    // The start time is normalised: 0.5 of a 0.5 s clip is 0.25 s, and at slope 4 the height is 1.
    // Update(0) then writes the pose without moving time on.
    animator->Play("Jump", 0, 0.5f);
    animator->Update(0.0f);
    EXPECT_EQ(rider.transform().LocalPosition().y, 1.0f);
    const AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Jump"));
    // A state answers to its own name and to the name qualified by its layer.
    EXPECT_TRUE(info.IsName("Base Layer.Jump"));
    EXPECT_FALSE(info.IsName("Idle"));
    EXPECT_EQ(info.length, 0.5f);
    EXPECT_EQ(info.normalizedTime, 0.5f);

    animator->Play("Jump");  // already playing: keeps its time
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // An explicit start time does restart a state that is already playing, and the new time can be
    // read before the next update.
    animator->Play("Jump", 0, 0.0f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

TEST_F(AnimatorTest, SpeedStopAndDisableHoldTheState) {
    // This member scales time for the whole animator and is separate from the controller parameter
    // "Speed" used below. At 2, one frame of 0.125 s covers 0.25 of the 1 s Idle clip.
    animator->speed = 2.0f;
    Step();
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    animator->StopPlayback();
    Step(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    // Playback has to resume before the parameter can have an effect: the two stopped frames above
    // left the time at 0.25.
    animator->StartPlayback();
    animator->SetFloat("Speed", 1.0f);
    Step();
    EXPECT_EQ(State(), "Run");
    // Disabling resets state and parameters at once, without waiting for a frame.
    animator->SetEnabled(false);
    EXPECT_EQ(State(), "Idle") << "a disabled animator starts again from the default state";
    EXPECT_EQ(animator->GetFloat("Speed"), 0.0f);
    Step(2);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f) << "and does not run";
    // The reset happens on disabling and not on enabling, so a trigger set in between is still
    // there for the first frame that runs.
    animator->SetTrigger("Jump");  // while disabled: kept for when it runs again
    animator->SetEnabled(true);
    Step();
    EXPECT_EQ(State(), "Jump");
}

TEST_F(AnimatorTest, OverrideReplacesTheClipOfASlot) {
    auto override = std::make_shared<AnimatorOverrideController>(Controller(kController));
    auto fast = std::make_shared<AnimationClip>();
    fast->name = "fast";
    fast->wrapMode = ClipWrapMode::Loop;
    fast->SetCurve("", "", "localPosition.x", AnimationCurve::Constant(0, 1, 9));
    // The slot is named after the original clip, "run", and not after the state "Run" that plays
    // it.
    override->SetClip("run", fast);
    animator->SetOverrideController(override);
    animator->SetFloat("Speed", 1.0f);  // stay in Run
    animator->Play("Run");
    animator->Update(0.0f);
    EXPECT_EQ(X(), 9.0f);
    // Clearing the slot brings back the controller's own clip, which holds x at 4. The next update
    // picks up the change without a new Play.
    override->SetClip("run", nullptr);
    animator->Update(0.0f);
    EXPECT_EQ(X(), 4.0f);
}

TEST(AnimatorLayers, LaterLayersOverrideByWeightAndSpeedParametersScaleTime) {
    Engine engine;
    SceneObject& o = CreateObject("Arm");
    auto& animator = o.AddComponent<Animator>();
    animator.SetController(Controller(R"({
      "parameters": [{"name": "Pace", "type": "Float", "default": 2}],
      "layers": [
        {"name": "Base", "states": [{"name": "Walk", "speedParameter": "Pace", "clip": {"length": 1,
          "wrapMode": "Loop", "curves": [
            {"path": "", "property": "localPosition.x", "keys": [[0, 2], [1, 2]]},
            {"path": "", "property": "localPosition.y", "keys": [[0, 1], [1, 1]]}]}}]},
        {"name": "Wave", "weight": 0.5, "states": [{"name": "Up", "clip": {"length": 1, "curves": [
            {"path": "", "property": "localPosition.x", "keys": [[0, 10], [1, 10]]}]}}]}]})"));
    // Update is called directly, so this engine needs no AnimationSystem. The upper layer pulls x
    // from 2 towards 10 by its weight 0.5, giving 6; it has no curve for y, so the base value 1
    // stays.
    animator.Update(0.125f);
    EXPECT_EQ(o.transform().LocalPosition(), Vector3(6, 1, 0))
        << "x halfway to the upper layer, y from the base";
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f) << "time runs at speed x Pace";
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(1).IsName("Wave.Up"));
    animator.SetLayerWeight(1, 0.0f);
    animator.SetFloat("Pace", 0.5f);
    // At weight 0 the upper layer adds nothing and x returns to 2. Time moves by 0.5 x 0.5 = 0.25,
    // from 0.25 to 0.5, so a changed parameter affects only the time still to come.
    animator.Update(0.5f);
    EXPECT_EQ(o.transform().LocalPosition().x, 2.0f);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
}

// Events ----------------------------------------------------------------------------------------------

const char* kEventController = R"({
  "layers": [{"states": [
    {"name": "Loop", "clip": {"name": "beat", "wrapMode": "Loop", "length": 1, "events": [
      {"time": 0.25, "function": "Hit"}, {"time": 0.5, "function": "Count", "intParameter": 3},
      {"time": 0.75, "function": "Say", "stringParameter": "hi"}]}},
    {"name": "Once", "clip": {"name": "once", "length": 1, "events": [
      {"time": 0, "function": "Hit", "intParameter": 7}, {"time": 0.5, "function": "Count"},
      {"time": 1, "function": "Missing"}]}}]}]})";

// The base constructor has already set the first controller; setting another here replaces it. No
// default state is named, so the animator starts in "Loop", the first one listed.
class AnimatorEventTest : public AnimatorTest {
protected:
    AnimatorEventTest() {
        sink = &rider.AddComponent<AnimEventSink>();
        animator->SetController(Controller(kEventController, "anim-test/events.json"));
    }
    AnimEventSink* sink = nullptr;
};

TEST_F(AnimatorEventTest, EventsFireOncePerPassAtTheirTime) {
    // Two frames end exactly at 0.25, and an event lying on the end of a frame belongs to that
    // frame. The following frame must not fire it a second time.
    Step(2);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Hit"}));
    Step(6);  // to 1.0
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Hit", "Count 3", "Say hi"}));
    Step(2);  // second pass
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Hit", "Count 3", "Say hi", "Hit"}));
}

TEST_F(AnimatorEventTest, AFrameThatJumpsPastEventsStillFiresEachOnce) {
    animator->Update(0.6f);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Hit", "Count 3"}));
    sink->calls.clear();
    animator->Update(2.0f);  // 0.6 -> 2.6: the rest of this pass and two more
    // In order: 0.75 of the first pass, then 0.25, 0.5 and 0.75 of the second, then 0.25 and 0.5
    // of the third, which ends at 2.6.
    EXPECT_EQ(sink->calls,
              (std::vector<std::string>{"Say hi", "Hit", "Count 3", "Say hi", "Hit", "Count 3"}));
}

TEST_F(AnimatorEventTest, StartEventArgumentsFitTheMethodAndAMissingMethodIsLoggedOnceWithTheFile) {
    LogCapture log;
    animator->Play("Once");
    // An event at time 0 fires on entering the state, even when no time passes.
    animator->Update(0.0f);
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Hit"})) << "a method without a parameter ignores it";
    animator->Update(1.0f);
    animator->Update(1.0f);
    // The event at 0.5 gives no intParameter, so Count receives 0. The first full second also
    // reaches the event at time 1, whose method does not exist; the next second adds neither a
    // call nor a message.
    EXPECT_EQ(sink->calls, (std::vector<std::string>{"Hit", "Count 0"}))
        << "a clip that plays once fires once";
    EXPECT_EQ(log.Count("'Missing'"), 1u);
    EXPECT_EQ(log.Count("anim-test/events.json"), 1u);
}

// Bindings --------------------------------------------------------------------------------------------

TEST(AnimatorBindings, PathsActiveFlagAndRestValues) {
    // Star starts at scale 2 on each axis while the Shown clip drives only y, so x and z show
    // whether axes without a curve are left alone.
    Engine engine;
    engine.AddSubsystem(std::make_unique<AnimationSystem>());
    SceneObject& root = CreateObject("Panel");
    SceneObject& star = CreateObject("Star");
    star.transform().SetParent(root.transform());
    star.transform().SetLocalScale({2, 2, 2});
    auto& animator = root.AddComponent<Animator>();
    animator.SetController(Controller(R"({
      "parameters": [{"name": "Hide", "type": "Trigger"}],
      "layers": [{"states": [
        {"name": "Shown", "clip": {"name": "shown", "length": 1, "curves": [
          {"path": "Star", "property": "localScale.y", "keys": [[0, 0], [1, 1]]}]}},
        {"name": "Hidden", "clip": {"name": "hidden", "length": 1, "curves": [
          {"path": "Star", "property": "m_IsActive", "keys": [[0, 0, 0, "inf"], [1, 0]]},
          {"path": "Nowhere", "property": "localPosition.x", "keys": [[0, 1]]}]}}],
        "anyStateTransitions": [{"to": "Hidden", "conditions": [{"parameter": "Hide"}]}]}]})",
                                      "anim-test/panel.json"));
    // The capture starts after SetController, and Hidden has not played when the message is
    // counted. The missing path is therefore reported when clips are bound in the frames below,
    // not when its state is entered.
    LogCapture log;
    engine.Frame(0.25f);
    engine.Frame(0.25f);
    EXPECT_EQ(star.transform().LocalScale(), Vector3(2, 0.5f, 2)) << "unanimated axes keep their rest values";
    EXPECT_EQ(log.Count("anim-test/panel.json"), 1u) << "the missing path is named once";
    // Shown alone drives the scale, so leaving it puts y back to 2 from 0.5, while the Hidden
    // clip's 0 turns the star off in the same frame.
    animator.SetTrigger("Hide");
    engine.Frame(0.125f);
    EXPECT_FALSE(star.activeSelf());
    EXPECT_EQ(star.transform().LocalScale(), Vector3(2, 2, 2)) << "back to the rest value";
}

// Controller files ------------------------------------------------------------------------------------

TEST(AnimatorControllerFile, BadEntriesAreLoggedWithTheFileAndSkipped) {
    // Each faulty entry costs only itself: the controller still loads, and one message is logged
    // per fault.
    LogCapture log;
    auto c = Controller(R"({
      "parameters": [{"name": "Go", "type": "Trigger"}, {"name": "Bad", "type": "Vector"}],
      "layers": [{"defaultState": "Nope", "states": [{"name": "A"}, {"name": "B"}, {"name": "A"}],
        "transitions": [
          {"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]},
          {"from": "A", "to": "Gone", "conditions": [{"parameter": "Go"}]},
          {"from": "Ghost", "to": "B", "conditions": [{"parameter": "Go"}]},
          {"from": "B", "to": "A", "conditions": [{"parameter": "Missing"}]},
          {"from": "B", "to": "A", "conditions": [{"parameter": "Go", "mode": "Greater"}]},
          {"from": "B", "to": "A"}]}]})",
                        "anim-test/broken.json");
    ASSERT_NE(c, nullptr);
    // One fragment per fault, in order: unknown parameter type, repeated state, unknown default
    // state, unknown target, unknown source, unknown parameter, a Greater test on a trigger, and a
    // transition with neither condition nor exit time.
    const std::vector<const char*> expected = {"'Bad'",   "'A' given twice", "'Nope'",       "'Gone'",
                                               "'Ghost'", "'Missing'",       "does not fit", "neither"};
    for (const char* fragment : expected)
        EXPECT_EQ(log.Count(fragment), 1u) << fragment;
    // The total equals the number of fragments, so no further message was logged. These counts
    // must come before the animator calls below, which log 'Nope' again.
    EXPECT_EQ(log.Count("anim-test/broken.json"), expected.size());
    ASSERT_EQ(c->layers.size(), 1u);
    // The second "A" is dropped. Of the transitions only A to B on Go survives, and B is left with
    // none.
    EXPECT_EQ(c->layers[0].states.size(), 2u);
    EXPECT_EQ(c->layers[0].states[0].transitions.size(), 1u);
    EXPECT_TRUE(c->layers[0].states[1].transitions.empty());

    Engine engine;
    SceneObject& o = CreateObject("O");
    auto& animator = o.AddComponent<Animator>();
    animator.SetController(c);
    animator.SetTrigger("Go");
    animator.SetTrigger("Nope");
    animator.Play("Nowhere");
    animator.Update(0.1f);
    // With its default state unknown, the controller starts in "A", the first state; Go then leads
    // to "B". The unknown trigger and the unknown state are logged and change nothing.
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo().name, "B");
    EXPECT_EQ(log.Count("parameter 'Nope' does not exist"), 1u);
    EXPECT_EQ(log.Count("no state 'Nowhere'"), 1u);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// One clip names the arm by its place in the shared skeleton; each body keeps it elsewhere, and its avatar
// says where. Swapping the avatar keeps the state and its time.
TEST(AnimatorAvatarTest, ClipsFindTheirBonesThroughTheBodysAvatar) {
    Engine engine;
    engine.AddSubsystem(std::make_unique<AnimationSystem>());
    SceneObject& body = CreateObject("Body");
    SceneObject& rig = CreateObject("Model");
    rig.transform().SetParent(&body.transform(), false);
    SceneObject& arm = CreateObject("Arm");
    arm.transform().SetParent(&rig.transform(), false);
    SceneObject& plain = CreateObject("Arm");  // where the clip's path points without an avatar
    plain.transform().SetParent(&body.transform(), false);
    auto& animator = body.AddComponent<Animator>();
    animator.SetController(AnimatorController::FromJson(nlohmann::json::parse(R"({"layers": [{"states": [
        {"name": "Wave", "clip": {"name": "wave", "wrapMode": "Loop", "length": 2,
          "curves": [{"path": "Arm", "property": "localPosition.x", "keys": [[0, 0, 1, 1], [2, 2, 1, 1]]}]}}]}]})"),
                                                        "wave.controller", nullptr));
    auto avatar = std::make_shared<Avatar>();
    // Maps the path used in the clip to the bone's place below this body.
    avatar->bones["Arm"] = "Model/Arm";
    animator.SetAvatar(avatar);
    for (int i = 0; i < 4; ++i)
        engine.Frame(0.125f);
    // Four frames make 0.5 s, and the curve rises by 1 per second.
    EXPECT_NEAR(arm.transform().LocalPosition().x, 0.5f, 1e-4f);
    EXPECT_EQ(plain.transform().LocalPosition().x, 0.0f);

    // Another 0.5 s brings the clip to 1.0, now written to the arm directly below the body. Had
    // the swap restarted the state, it would read 0.5. The arm bound before is not put back to its
    // rest value.
    animator.SetAvatar(nullptr);  // back to the paths as written
    for (int i = 0; i < 4; ++i)
        engine.Frame(0.125f);
    EXPECT_NEAR(plain.transform().LocalPosition().x, 1.0f, 1e-4f) << "the state kept its time";
    EXPECT_NEAR(arm.transform().LocalPosition().x, 0.5f, 1e-4f) << "left where it was";

    std::string error;
    // A bone must map to a string; anything like a number here makes the read fail with an error
    // text.
    EXPECT_FALSE(Avatar::FromJson(nlohmann::json::parse(R"({"bones": {"Arm": 3}})"), &error));
    EXPECT_FALSE(error.empty());
    auto read =
        Avatar::FromJson(nlohmann::json::parse(R"({"name": "Female", "bones": {"A": "B/A"}})"), &error);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Resolve("A"), "B/A");
    // A path without an entry resolves to itself, so an avatar needs to list only the bones that
    // differ.
    EXPECT_EQ(read->Resolve("C"), "C");
}

}  // namespace
}  // namespace engine
