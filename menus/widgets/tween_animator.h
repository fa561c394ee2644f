#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Transform;
}  // namespace engine

class TweenAnimator;

enum class TweenAnimatorSequenceState : int { Idle = 0, IdleHidden = 1, Appear = 2, Disappear = 3 };
enum class TweenAnimationType : int { Scale = 0, Position = 1, Rotation = 2, CanvasAlpha = 3 };

// One segment of a sequence: a single value, or x, y and z on curves of their own, over AnimationTime.
struct TweenAnimatorState {
    engine::AnimationCurve CurveX;  // progress 0..1 to blend factor
    engine::AnimationCurve CurveY;
    engine::AnimationCurve CurveZ;
    bool SeperateAxises = false;
    engine::Vector3 StartVector;
    engine::Vector3 EndVector;
    float SingleValueStart = 0.0f;
    float SingleValueEnd = 0.0f;
    float AnimationTime = 0.0f;  // s
};

// One animated property of one target, played segment after segment, once or in a loop.
struct TweenAnimatorSequence {
    std::string Name = "type";  // for authoring only
    TweenAnimationType OwnType = TweenAnimationType::Scale;
    bool IsLooping = false;
    bool isRunning = false;
    float CurrentValueX = 0.0f;
    float CurrentValueY = 0.0f;
    float CurrentValueZ = 0.0f;
    engine::Ref<engine::Transform> ObjectToAnimate;         // Scale, Position, Rotation
    engine::Ref<engine::CanvasGroup> CanvasGroupToAnimate;  // CanvasAlpha
    std::vector<TweenAnimatorState> AnimationStates;
    engine::Ref<TweenAnimator> OwnAnimator;  // told when a one-shot sequence ends; the owner when unset
    int stateIndex = -1;                     // -1: before the first segment

    // Starts the next segment (or ends, or loops). Also the completion of the segment's tween.
    void OnStateCompleted();
    // Writes the current values to the target while running.
    void AnimateOnUpdate();
    bool IsStateSeperateAxises() const;
    void ResetAnimator();
    void ResetAnimatorIndex() { stateIndex = -1; }
    // Stops the segment's tweens without completing them.
    void KillTweens();

private:
    friend class TweenAnimator;
    TweenAnimator* owner_ = nullptr;  // the animator whose list holds this record, set when it wakes
    std::vector<engine::Tween> tweens_;
};

// A state-driven widget animator: four lists of sequences, one per state; only the current state's list
// reaches its targets. Appear turns into Idle, and Disappear into IdleHidden, when the first one-shot
// sequence of the list ends. A switch stops the tweens still running in the lists, so no late completion
// of a superseded list can advance a restarted sequence or end the new state.
class TweenAnimator : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    std::vector<TweenAnimatorSequence> ListOfAnimationSequences;          // Idle
    std::vector<TweenAnimatorSequence> ListOfHiddenAnimationSequences;    // IdleHidden
    std::vector<TweenAnimatorSequence> ListOfAppearAnimationSequences;    // Appear
    std::vector<TweenAnimatorSequence> ListOfDisappeaAnimationSequences;  // Disappear
    bool reset = false;          // set in a frame: the current list restarts and the flag clears
    bool StartsAtStart = false;  // the Idle list starts when first enabled
    TweenAnimatorSequenceState CurrentState = TweenAnimatorSequenceState::Idle;

    void ChangeAnimationStateTo(TweenAnimatorSequenceState state);
    void OnAnimatorStateFinished();
    // The list of CurrentState; an empty list (and an error line) for a value outside the enum.
    std::vector<TweenAnimatorSequence>& GetCorrectListToAnimateFrom();

protected:
    void Awake() override;
    void OnEnable() override;
    // After the tweens of the frame, so the targets show this frame's values.
    void LateUpdate() override;

private:
    void AdoptLists();
    void RestartList(std::vector<TweenAnimatorSequence>& list);

    std::vector<TweenAnimatorSequence> noList_;
    bool firstEnableDone_ = false;
    std::uint64_t switches_ = 0;  // counts state changes, so a restart loop can tell it was overtaken
};
