#pragma once

// Internal record of one tween or sequence; users hold engine::Tween handles instead.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/tween/easing.h"

namespace engine {

class TweenManager;

enum class LoopType {
    Restart,   // each pass starts again from the start value
    PingPong,  // every other pass plays backwards
};

namespace detail {

struct TweenState;

struct SequenceChild {
    std::shared_ptr<TweenState> tween;
    float start = 0.0f;    // seconds from the start of the sequence
    bool touched = false;  // evaluated at least once
    float lastTime = 0.0f;
};

struct SequenceCallback {
    float time = 0.0f;
    std::function<void()> fn;
};

struct TweenState {
    uint64_t id = 0;
    TweenManager* manager = nullptr;
    float duration = 0.0f;  // one pass, seconds
    float delay = 0.0f;
    int loops = 1;  // passes; -1 repeats forever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool paused = false;
    bool killed = false;
    bool started = false;    // past the delay, start values captured
    bool completed = false;  // every pass has played (completion callback raised)
    bool inSequence = false;
    float elapsed = 0.0f;  // seconds since the tween began, delay included
    int passesDone = 0;

    enum class EaseKind { Type, Curve, Function } easeKind = EaseKind::Type;
    EaseType ease = EaseType::Linear;
    AnimationCurve curve;
    std::function<float(float)> easeFn;

    // Captures start values once the delay has passed.
    std::function<void()> begin;
    // Writes the tweened value for eased progress e; returns the value reported to onUpdate.
    std::function<float(float)> apply;

    std::function<void()> onStart;
    std::function<void(float)> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;

    // Bound target: when alive() answers false the tween stops without calling anything.
    std::function<bool()> alive;
    const void* target = nullptr;

    // Sequences only.
    bool isSequence = false;
    std::vector<SequenceChild> children;
    std::vector<SequenceCallback> callbacks;
    float sequenceLength = 0.0f;  // end of the last interval or callback; see Length()
    float lastAppendStart = 0.0f;
    float lastPosition = -1.0f;  // sequence position of the previous evaluation; -1 before the first

    bool TargetGone() const { return alive && !alive(); }
    // Seconds of delay plus every pass; infinite for endless loops.
    float TotalTime() const;
    // One pass: the duration, or for a sequence the end of its last member, interval or callback (members
    // may change their delay or loops after being added).
    float Length() const;
};

// Moves the tween to time t (seconds since it began, delay included), raising callbacks on the way.
void EvaluateAt(TweenState& s, float t);
// Plays the remaining passes to the end at once (one pass for endless loops) and completes.
void CompleteNow(TweenState& s);

}  // namespace detail
}  // namespace engine
