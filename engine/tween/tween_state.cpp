/*
 * Turns a time into the state of a tween or sequence. EvaluateAt finds the pass and the position
 * within it, catches up on passes that ended since the last call, and has ApplyPass ease the
 * progress and either write the value or move a sequence through SequenceGoto. That calls
 * EvaluateAt again on the children, so sequences nest. User callbacks may kill the tween, hence
 * killed is tested again before work goes on after them.
 */
#include "engine/tween/tween_state.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {
namespace {

// Step callbacks raised for one evaluation at most; tiny looping durations would otherwise spin.
constexpr int64_t kMaxPassesPerStep = 1000;

float EaseValue(const TweenState& s, float r) {
    switch (s.easeKind) {
        case TweenState::EaseKind::Type:
            return Ease01(s.ease, r);
        case TweenState::EaseKind::Curve:
            return s.curve.Evaluate(r);
        case TweenState::EaseKind::Function:
            return s.easeFn ? s.easeFn(r) : r;
    }
    return r;
}

// Zero length counts as one pass even with endless loops, which keeps TotalTime finite. A loops
// value of 0 also gives one pass.
int PassCount(const TweenState& s, float length) {
    if (!(length > 0.0f)) return 1;  // nothing to repeat
    if (s.loops < 0) return -1;
    return std::max(1, s.loops);
}

// Leaves started set, so a replay keeps the start values already captured and does not raise
// onStart again.
void Reset(TweenState& s) {
    s.completed = false;
    s.passesDone = 0;
    if (s.isSequence) {
        s.lastPosition = -1.0f;
        for (auto& c : s.children)
            Reset(*c.tween);
    }
}

// The clamp absorbs easing that leaves 0..1. A callback at the position last reached is not raised
// again on leaving it: going from 1 to 3 raises those in (1, 3], going back those in [1, 3).
void SequenceGoto(TweenState& seq, float p) {
    p = std::clamp(p, 0.0f, seq.Length());
    const float last = seq.lastPosition;
    const bool forward = p >= last;
    seq.lastPosition = p;

    auto visitChild = [&](SequenceChild& c) {
        const float raw = p - c.start;
        // A child not yet reached is left alone, so it captures its start values only when its
        // turn comes. One already touched is taken back to 0 instead.
        if (raw < 0.0f && !c.touched) return;
        const float span = c.tween->TotalTime();
        const float ct = std::clamp(raw, 0.0f, span);
        if (c.touched && ct == c.lastTime) return;
        c.touched = true;
        c.lastTime = ct;
        EvaluateAt(*c.tween, ct);
    };
    if (forward) {
        for (size_t i = 0; i < seq.children.size() && !seq.killed; ++i)
            visitChild(seq.children[i]);
    } else {
        for (size_t i = seq.children.size(); i-- > 0 && !seq.killed;)
            visitChild(seq.children[i]);
    }

    // Callbacks fire when the position passes their time, in either direction.
    auto crosses = [&](float t) { return forward ? (last < t && t <= p) : (p <= t && t < last); };
    const size_t n = seq.callbacks.size();
    for (size_t k = 0; k < n && !seq.killed; ++k) {
        const size_t i = forward ? k : n - 1 - k;
        if (i < seq.callbacks.size() && crosses(seq.callbacks[i].time) && seq.callbacks[i].fn) {
            auto fn = seq.callbacks[i].fn;  // the callback may append to the sequence
            fn();
        }
    }
}

// Puts the children back to their start values for a restarting pass, last child first so that the
// earliest one's value stands. Setting lastPosition directly raises none of this sequence's own
// callbacks, and -1 lets one at time 0 fire again.
void RewindSequence(TweenState& seq) {
    for (size_t i = seq.children.size(); i-- > 0;) {
        SequenceChild& c = seq.children[i];
        if (!c.touched) continue;
        EvaluateAt(*c.tween, 0.0f);
        // Comes after EvaluateAt, since a nested sequence needs its old lastPosition to see the
        // move as backward.
        Reset(*c.tween);
        c.lastTime = 0.0f;
    }
    seq.lastPosition = -1.0f;
}

void ApplyPass(TweenState& s, int64_t pass, float within, float length) {
    const float ratio = length > 0.0f ? within / length : 1.0f;
    const bool backward = s.loopType == LoopType::PingPong && pass % 2 == 1;
    const float e = EaseValue(s, backward ? 1.0f - ratio : ratio);
    float reported = e;
    if (s.isSequence) {
        SequenceGoto(s, e * length);
    } else if (s.apply) {
        reported = s.apply(e);
    }
    if (!s.killed && s.onUpdate) s.onUpdate(reported);
}

}  // namespace

float TweenState::Length() const {
    if (!isSequence) return duration;
    float length = sequenceLength;
    for (const auto& c : children)
        length = std::max(length, c.start + c.tween->TotalTime());
    return length;
}

float TweenState::TotalTime() const {
    const float length = Length();
    const int passes = PassCount(*this, length);
    if (passes < 0) return std::numeric_limits<float>::infinity();
    return delay + static_cast<float>(passes) * std::max(0.0f, length);
}

void EvaluateAt(TweenState& s, float t) {
    if (s.killed) return;
    if (s.TargetGone()) {
        s.killed = true;
        return;
    }
    s.elapsed = t;
    // Once started, a time before the delay is evaluated as 0, showing the start value.
    if (t < s.delay && !s.started) return;
    const float local = std::max(0.0f, t - s.delay);
    if (!s.started) {
        s.started = true;
        if (s.begin) s.begin();
        if (s.killed) return;
        if (s.onStart) s.onStart();
        if (s.killed) return;
    }

    const float length = s.Length();
    const int passes = PassCount(s, length);
    int64_t pass = 0;
    float within = 0.0f;
    bool finished = false;
    if (!(length > 0.0f)) {
        finished = true;
    } else if (passes > 0 && local >= static_cast<float>(passes) * length) {
        pass = passes - 1;
        within = length;
        finished = true;
    } else if (local > 0.0f) {
        // A time exactly on a pass boundary shows the end of the pass that ended there.
        pass = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(local / length)) - 1);
        // With length 2, time 4 gives pass 1 and within 2, while 4.5 gives pass 2 and within 0.5.
        within = std::clamp(local - static_cast<float>(pass) * length, 0.0f, length);
    }

    if (s.passesDone > pass) s.passesDone = pass;  // moved backwards inside a parent sequence
    if (pass - s.passesDone > kMaxPassesPerStep) s.passesDone = pass - kMaxPassesPerStep;
    while (s.passesDone < pass) {
        if (s.isSequence) {
            ApplyPass(s, s.passesDone, length, length);  // let the ended pass reach its end
            if (s.killed) return;
        }
        if (s.onStepComplete) s.onStepComplete();
        if (s.killed) return;
        ++s.passesDone;
        // PingPong needs no rewind, as the next pass runs back from where this one ended.
        if (s.isSequence && s.loopType == LoopType::Restart) RewindSequence(s);
    }

    ApplyPass(s, pass, within, length);
    if (s.killed) return;
    if (finished && !s.completed) {
        s.completed = true;
        s.passesDone = pass + 1;
        if (s.onStepComplete) s.onStepComplete();
        if (s.killed) return;
        if (s.onComplete) s.onComplete();
    }
}

void CompleteNow(TweenState& s) {
    if (s.killed || s.completed) return;
    const float total = s.TotalTime();
    if (std::isfinite(total)) {
        EvaluateAt(s, total);
        return;
    }
    // Endless loops finish the pass they are in.
    s.loops = static_cast<int>(std::min<int64_t>(s.passesDone + 1, std::numeric_limits<int>::max()));
    // With 3 passes done, loops became 4, so a delay of 1 and a length of 2 end at 9.
    EvaluateAt(s, s.TotalTime());
}

}  // namespace engine::detail
