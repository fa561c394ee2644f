/*
 * Builds tweens and edits them through handles. A factory asks the current TweenManager for a
 * state and installs closures in it: apply turns an eased factor into a value for the setter, and
 * begin, where present, reads the starting value first. The handle holds only a weak reference, so
 * each later call locks it and does nothing, or returns a neutral value, once the state is gone.
 * Sequence methods take a tween's state away from its manager and place it on the sequence's own
 * timeline.
 */
#include "engine/tween/tween.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/scene/object_base.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// Factors outside 0..1 extrapolate, which is how overshooting eases go past the target.
template <class T>
T Blend(const T& from, const T& to, float e) {
    return from + (to - from) * e;
}

// The start value is fixed when the tween is made. apply returns the factor e rather than the
// blended value, since these types do not fit its float result.
template <class T>
Tween ValueTween(T from, T to, float duration, std::function<void(T)> setter) {
    auto s = TweenManager::Current().Create(duration);
    s->apply = [from, to, setter = std::move(setter)](float e) {
        if (setter) setter(Blend(from, to, e));
        return e;
    };
    return Tween(s);
}

template <class T>
Tween GetterTween(std::function<T()> getter, std::function<void(T)> setter, T to, float duration) {
    auto s = TweenManager::Current().Create(duration);
    // begin writes the start value and apply reads it later, so the two closures share one heap
    // slot; capturing by value would give each its own copy. Without a getter the slot keeps its
    // value-initialised content.
    auto from = std::make_shared<T>();
    s->begin = [from, getter = std::move(getter)] {
        if (getter) *from = getter();
    };
    s->apply = [from, to, setter = std::move(setter)](float e) {
        if (setter) setter(Blend(*from, to, e));
        return e;
    };
    return Tween(s);
}

}  // namespace

// Kept apart from ValueTween because it returns the value itself: from 10 to 20 at e = 0.25 it
// returns 12.5, not 0.25. The setter may be empty.
Tween Tween::Value(float from, float to, float duration, std::function<void(float)> setter) {
    auto s = TweenManager::Current().Create(duration);
    s->apply = [from, to, setter = std::move(setter)](float e) {
        const float v = from + (to - from) * e;
        if (setter) setter(v);
        return v;
    };
    return Tween(s);
}

Tween Tween::Value(Vector2 from, Vector2 to, float duration, std::function<void(Vector2)> setter) {
    return ValueTween(from, to, duration, std::move(setter));
}
Tween Tween::Value(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> setter) {
    return ValueTween(from, to, duration, std::move(setter));
}
Tween Tween::Value(Color from, Color to, float duration, std::function<void(Color)> setter) {
    return ValueTween(from, to, duration, std::move(setter));
}

// The float counterpart of GetterTween, again returning the value instead of the factor.
Tween Tween::To(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    auto s = TweenManager::Current().Create(duration);
    auto from = std::make_shared<float>(0.0f);
    s->begin = [from, getter = std::move(getter)] {
        if (getter) *from = getter();
    };
    s->apply = [from, to, setter = std::move(setter)](float e) {
        const float v = *from + (to - *from) * e;
        if (setter) setter(v);
        return v;
    };
    return Tween(s);
}
Tween Tween::To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 to,
                float duration) {
    return GetterTween(std::move(getter), std::move(setter), to, duration);
}
Tween Tween::To(std::function<Color()> getter, std::function<void(Color)> setter, Color to, float duration) {
    return GetterTween(std::move(getter), std::move(setter), to, duration);
}

// A zero-length tween whose work sits in the onComplete slot, so calling OnComplete on the
// returned handle replaces fn.
Tween Tween::DelayedCall(float delay, std::function<void()> fn) {
    auto s = TweenManager::Current().Create(0.0f);
    s->delay = std::max(0.0f, delay);
    s->onComplete = std::move(fn);
    return Tween(s);
}

Sequence Tween::NewSequence() {
    return TweenManager::Current().CreateSequence();
}

Tween& Tween::SetDelay(float seconds) {
    // The delay is frozen once the tween has started. Negative values become 0, and so does NaN,
    // because std::max keeps its first argument when the comparison fails.
    if (auto s = Lock(); s && !s->started) s->delay = std::max(0.0f, seconds);
    return *this;
}

// The three SetEase overloads share easeKind, so the last call decides which source is in force.
Tween& Tween::SetEase(EaseType ease) {
    if (auto s = Lock()) {
        s->easeKind = detail::TweenState::EaseKind::Type;
        s->ease = ease;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (auto s = Lock()) {
        s->easeKind = detail::TweenState::EaseKind::Curve;
        s->curve = curve;
    }
    return *this;
}

Tween& Tween::SetEase(std::function<float(float)> ease) {
    if (auto s = Lock()) {
        s->easeKind = detail::TweenState::EaseKind::Function;
        s->easeFn = std::move(ease);
    }
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    if (auto s = Lock()) {
        // Any negative count is stored as -1 and 0 becomes 1, so -5 means endless and 0 plays
        // once.
        s->loops = loops < 0 ? -1 : std::max(1, loops);
        s->loopType = type;
        // Covers a tween made endless after it joined a sequence; Adopt covers the opposite order.
        if (s->inSequence && s->loops < 0) {
            Log::Warning("Tween: endless loops inside a sequence play once");
            s->loops = 1;
        }
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    // TweenManager::Update reads this flag on each pass, so a change alters the later time steps
    // and keeps the elapsed time.
    if (auto s = Lock()) s->unscaled = ignoreTimeScale;
    return *this;
}

Tween& Tween::SetTarget(const Object& target) {
    if (auto s = Lock()) {
        const uint32_t slot = target.Slot();
        const uint32_t generation = target.Generation();
        // Captures slot and generation by value, so the liveness test never touches an object that
        // may be destroyed. The raw pointer serves as an identity to compare with.
        s->alive = [slot, generation] { return Object::IsAlive(slot, generation); };
        s->target = &target;
    }
    return *this;
}

// Each of these setters replaces the previous handler; handlers do not accumulate.
Tween& Tween::OnStart(std::function<void()> fn) {
    if (auto s = Lock()) s->onStart = std::move(fn);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void(float)> fn) {
    if (auto s = Lock()) s->onUpdate = std::move(fn);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> fn) {
    if (auto s = Lock()) s->onStepComplete = std::move(fn);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto s = Lock()) s->onComplete = std::move(fn);
    return *this;
}

void Tween::Kill(bool complete) {
    auto s = Lock();
    if (!s) return;
    // Completion runs before the flag is set, while the local shared pointer keeps the state in
    // existence. The manager drops a killed tween in the sweep of its next Update.
    if (complete) detail::CompleteNow(*s);
    s->killed = true;
}

void Tween::Complete() {
    if (auto s = Lock()) detail::CompleteNow(*s);
}

void Tween::Pause() {
    // Update skips paused tweens without adding to elapsed, so Resume continues from the same
    // point.
    if (auto s = Lock()) s->paused = true;
}
void Tween::Resume() {
    if (auto s = Lock()) s->paused = false;
}

bool Tween::IsActive() const {
    auto s = Lock();
    // A finished tween can stay in the manager's list until the next sweep, so having a state is
    // not enough. Paused tweens still count as active.
    return s && !s->killed && !s->completed && !s->TargetGone();
}
bool Tween::IsPaused() const {
    auto s = Lock();
    return s && s->paused;
}
uint64_t Tween::Id() const {
    auto s = Lock();
    return s ? s->id : 0;
}
float Tween::Elapsed() const {
    auto s = Lock();
    return s ? s->elapsed : 0.0f;
}

// Moves a tween into this sequence at the given start. A refusal returns false and leaves both
// sides unchanged.
bool Sequence::Adopt(const Tween& tween, float start) {
    auto seq = Lock();
    auto child = tween.Lock();
    if (!seq || !child) return false;
    if (child == seq || child->inSequence || child->started || child->killed) {
        Log::Warning("Tween: a tween that already runs, or belongs to a sequence, cannot be added to one");
        return false;
    }
    if (child->loops < 0) {
        Log::Warning("Tween: endless loops inside a sequence play once");
        child->loops = 1;
    }
    // Detach can drop the manager's owning reference; the local child pointer holds the state
    // until the children list takes it. During an update the state stays in the manager's list,
    // and inSequence makes the loop and the sweep treat it as gone.
    if (child->manager != nullptr) child->manager->Detach(child);
    child->inSequence = true;
    seq->children.push_back({child, start});
    // Join reads this: after Insert(1.5, a), Join(b) also starts at 1.5.
    seq->lastAppendStart = start;
    return true;
}

Sequence& Sequence::Append(const Tween& tween) {
    // The length is read before the tween is added, so it is the old end of the timeline.
    if (auto seq = Lock()) Adopt(tween, seq->Length());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    if (auto seq = Lock()) Adopt(tween, seq->lastAppendStart);
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
    Adopt(tween, std::max(0.0f, time));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Leaves lastAppendStart alone, so a following Join still lines up with the last tween, not
    // with the gap.
    if (auto seq = Lock()) seq->sequenceLength = seq->Length() + std::max(0.0f, seconds);
    return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
    auto seq = Lock();
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!seq || !(seconds > 0.0f)) return *this;
    for (auto& c : seq->children)
        c.start += seconds;
    for (auto& cb : seq->callbacks)
        cb.time += seconds;
    // Everything that holds a timeline position must shift by the same amount. With a tween at 1
    // and 0.5 prepended, the tween and a later Join both land at 1.5.
    seq->lastAppendStart += seconds;
    seq->sequenceLength += seconds;
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    // Added without sorting, which relies on Length() being no earlier than the callbacks already
    // stored.
    if (auto seq = Lock()) seq->callbacks.push_back({seq->Length(), std::move(fn)});
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> fn) {
    if (auto seq = Lock()) {
        time = std::max(0.0f, time);
        seq->callbacks.push_back({time, std::move(fn)});
        // Stretches the timeline to reach a callback placed beyond its current end.
        seq->sequenceLength = std::max(seq->sequenceLength, time);
        // The stable sort keeps callbacks with equal times in the order they were added.
        std::stable_sort(seq->callbacks.begin(), seq->callbacks.end(),
                         [](const auto& a, const auto& b) { return a.time < b.time; });
    }
    return *this;
}

float Sequence::Length() const {
    auto seq = Lock();
    return seq ? seq->Length() : 0.0f;
}

}  // namespace engine
