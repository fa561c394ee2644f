// The menus' state-driven widget animator on a fake clock: binary-exact frames of 0.125 s.
#include "menus/widgets/tween_animator.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"

namespace {

// The segment lengths below are whole multiples of this step (0.25 s is 2 frames, 0.5 s is 4), so
// a segment ends exactly on a frame. The frame counts in the tests rely on that.
constexpr float kDt = 0.125f;
using State = TweenAnimatorSequenceState;

// The linear curve makes the expected values simple arithmetic: from + (to - from) * elapsed /
// seconds. Segment(0, 1, 0.25f) therefore stands at 0.5 after one frame.
TweenAnimatorState Segment(float from, float to, float seconds) {
    TweenAnimatorState s;
    s.CurveX = engine::AnimationCurve::Linear(0, 0, 1, 1);
    s.SingleValueStart = from;
    s.SingleValueEnd = to;
    s.AnimationTime = seconds;
    return s;
}

class TweenAnimatorTest : public ::testing::Test {
protected:
    // The object is switched off before its components are added, so a test can fill the lists and
    // set StartsAtStart before Wake() first makes the animator active.
    TweenAnimatorTest() {
        engine.AddSubsystem(std::make_unique<engine::TweenManager>());
        engine::SceneObject& o = engine::CreateObject("Widget");
        o.SetActive(false);
        target = &o.transform();
        group = &o.AddComponent<engine::CanvasGroup>();
        animator = &o.AddComponent<TweenAnimator>();
    }

    // Without the loop flag this is a one-shot sequence. The animator's lists hold copies, so the
    // checks read stateIndex and isRunning back from the list, not from the value returned here.
    TweenAnimatorSequence Scale(std::vector<TweenAnimatorState> segments, bool loop = false) {
        TweenAnimatorSequence s;
        s.OwnType = TweenAnimationType::Scale;
        s.ObjectToAnimate.Reset(target);
        s.AnimationStates = std::move(segments);
        s.IsLooping = loop;
        return s;
    }
    void Wake() { target->gameObject().SetActive(true); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kDt);
    }
    float ScaleX() const { return target->LocalScale().x; }

    engine::Engine engine;
    engine::Transform* target = nullptr;
    engine::CanvasGroup* group = nullptr;
    TweenAnimator* animator = nullptr;
};

TEST_F(TweenAnimatorTest, ALoopingSequencePlaysItsSegmentsInOrderAgainAndAgain) {
    animator->ListOfAnimationSequences.push_back(
        Scale({Segment(0, 1, 0.25f), Segment(1, 2, 0.25f), Segment(2, 3, 0.25f)}, true));
    animator->StartsAtStart = true;
    Wake();
    std::vector<int> order;
    // 14 frames are 1.75 s, or seven segments of 0.25 s: two whole rounds of three and the first
    // segment of a third.
    for (int i = 0; i < 14; ++i) {
        engine.Frame(kDt);
        const int at = animator->ListOfAnimationSequences[0].stateIndex;
        if (order.empty() || order.back() != at) order.push_back(at);
    }
    order.resize(7);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    EXPECT_TRUE(animator->ListOfAnimationSequences[0].isRunning);
}

TEST_F(TweenAnimatorTest, AppearTurnsIdleWhenItsQuickestOneShotSequenceEnds) {
    animator->ListOfAppearAnimationSequences.push_back(Scale({Segment(0, 1, 0.25f)}));
    // A fade writes to a canvas group, not to a transform, so this sequence is built by hand
    // instead of through Scale().
    TweenAnimatorSequence alpha;
    alpha.OwnType = TweenAnimationType::CanvasAlpha;
    alpha.CanvasGroupToAnimate.Reset(group);
    alpha.AnimationStates = {Segment(0, 1, 0.5f)};
    animator->ListOfAppearAnimationSequences.push_back(alpha);
    // The constant 5 lies outside the 0 to 1 range of Appear, so the scale itself tells which list
    // is driving it. At 1 s the segment also outlasts the four frames that follow.
    animator->ListOfAnimationSequences.push_back(Scale({Segment(5, 5, 1.0f)}));
    Wake();
    animator->ChangeAnimationStateTo(State::Appear);
    Frames(1);
    EXPECT_EQ(animator->CurrentState, State::Appear);
    EXPECT_FLOAT_EQ(ScaleX(), 0.5f) << "a single value scales every axis";
    Frames(1);
    EXPECT_EQ(animator->CurrentState, State::Idle) << "after the 0.25 s sequence, not the 0.5 s one";
    EXPECT_EQ(animator->ListOfAnimationSequences[0].stateIndex, 0) << "Idle starts at its first segment";
    Frames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 5.0f);
    // One step of the fade is 0.125 / 0.5 = 0.25. The scale sequence stands first in the list, and
    // its end in the second frame stops the fade before it takes a second step.
    EXPECT_FLOAT_EQ(group->alpha, 0.25f) << "the superseded alpha fade stopped where it was";
}

// A switch stops the old tweens: a late completion of an earlier run can neither advance the restarted
// sequence nor end the new state, and a superseded loop stops cycling.
TEST_F(TweenAnimatorTest, ASwitchStopsTheTweensOfTheListsItLeaves) {
    animator->ListOfAppearAnimationSequences.push_back(Scale({Segment(0, 1, 0.5f), Segment(1, 2, 0.5f)}));
    // Both segments hold the scale at 0, so a hidden loop still running after the switch would
    // also spoil the final scale of 2.
    animator->ListOfHiddenAnimationSequences.push_back(
        Scale({Segment(0, 0, 0.25f), Segment(0, 0, 0.25f)}, true));
    Wake();
    animator->ChangeAnimationStateTo(State::Appear);
    Frames(3);  // 0.375 s into the first segment
    // Asking for the state that is already current is not ignored: it restarts the list from its
    // first segment.
    animator->ChangeAnimationStateTo(State::Appear);
    Frames(3);  // the first run's segment would have ended at 0.5 s
    EXPECT_EQ(animator->ListOfAppearAnimationSequences[0].stateIndex, 0);
    EXPECT_FLOAT_EQ(ScaleX(), 0.75f);

    animator->ChangeAnimationStateTo(State::IdleHidden);
    Frames(2);
    animator->ChangeAnimationStateTo(State::Appear);
    // The index is noted after the switch, whatever it is, and must be the same 1.5 s later.
    const int hiddenIndex = animator->ListOfHiddenAnimationSequences[0].stateIndex;
    // 12 frames are 1.5 s, enough for both 0.5 s segments. Appear then gives way to Idle, whose
    // list is empty here, so the scale keeps its last value of 2.
    Frames(12);
    EXPECT_EQ(animator->ListOfHiddenAnimationSequences[0].stateIndex, hiddenIndex) << "no unseen cycling";
    EXPECT_EQ(animator->CurrentState, State::Idle);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
}

TEST_F(TweenAnimatorTest, SeparateAxesTurnAboutZAndOnlyTheXTweenAdvances) {
    TweenAnimatorState turn;
    turn.SeperateAxises = true;
    turn.CurveX = turn.CurveY = turn.CurveZ = engine::AnimationCurve::Linear(0, 0, 1, 1);
    // Halfway through, z is -10 + 20 * 0.5 = 0, and after 0.5 s it is 10. The x and y axes run
    // from 0 to 0.
    turn.StartVector = {0, 0, -10};
    turn.EndVector = {0, 0, 10};
    turn.AnimationTime = 0.5f;
    TweenAnimatorSequence s = Scale({turn});
    s.OwnType = TweenAnimationType::Rotation;
    animator->ListOfAnimationSequences.push_back(s);
    Wake();
    animator->ChangeAnimationStateTo(State::Idle);
    Frames(2);
    EXPECT_NEAR(target->LocalEulerAngles().z, 0.0f, 1e-3f);
    EXPECT_NEAR(target->LocalEulerAngles().x, 0.0f, 1e-3f);
    Frames(2);
    EXPECT_NEAR(target->LocalEulerAngles().z, 10.0f, 1e-3f);
    EXPECT_FALSE(animator->ListOfAnimationSequences[0].isRunning);
    // Three axes finish together, yet the index moves by one and not by three. It now equals the
    // number of segments, which is how a finished one-shot is left.
    EXPECT_EQ(animator->ListOfAnimationSequences[0].stateIndex, 1);
}

TEST_F(TweenAnimatorTest, WithoutStartOrSwitchNothingMovesAndResetRestartsTheList) {
    animator->ListOfAnimationSequences.push_back(Scale({Segment(0, 4, 0.5f)}));
    target->SetLocalScale({2, 2, 2});
    Wake();
    Frames(4);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f);
    // The frame that handles the flag clears it and adds no progress. Only the two frames after it
    // count, and 0.25 / 0.5 of the way from 0 to 4 is 2.
    animator->reset = true;
    Frames(1);
    EXPECT_FALSE(animator->reset);
    Frames(2);
    EXPECT_FLOAT_EQ(ScaleX(), 2.0f) << "0.25 s into the restarted segment";
}

TEST_F(TweenAnimatorTest, AnEmptyOneShotEndsAtOnceAndAStateOutsideTheEnumAppliesNothing) {
    // The list holds one sequence without segments, which ends inside the switch itself, before
    // any frame runs.
    animator->ListOfDisappeaAnimationSequences.push_back(Scale({}));
    Wake();
    animator->ChangeAnimationStateTo(State::Disappear);
    EXPECT_EQ(animator->CurrentState, State::IdleHidden);

    engine::LogCapture log;
    // Writing the field directly bypasses ChangeAnimationStateTo, so the list lookup alone has to
    // cope with the unknown value: it returns an empty list and logs once.
    animator->CurrentState = static_cast<State>(7);
    EXPECT_TRUE(animator->GetCorrectListToAnimateFrom().empty());
    EXPECT_EQ(log.Count("UNSUPPORTED TYPE: 7"), 1u);
}

}  // namespace
