/*
 * Plays chains of tweened values on transforms and canvas groups, with a state choosing which list
 * of chains is shown. A chain drives itself: the tween that ends a segment calls OnStateCompleted,
 * which stores the segment's end values and starts the next one. The tweens write only the
 * CurrentValue fields, and LateUpdate passes those on to the targets. A one-shot chain that runs
 * out reports to its animator, which may switch state and restart another list inside that same
 * call. AdoptLists has to run before a list starts, so that its tweens are tied to the animator.
 */
#include "menus/widgets/tween_animator.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/record_fields.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas_group.h"

namespace engine {

// Bounds of the enumerators, Idle 0 to Disappear 3; a new state has to widen them.
template <>
struct EnumValueRange<TweenAnimatorSequenceState> {
    static constexpr long long min = 0, max = 3;
};
template <>
struct EnumValueRange<TweenAnimationType> {
    static constexpr long long min = 0, max = 3;
};

template <>
struct FieldTraits<TweenAnimatorState> {
    static bool Read(TweenAnimatorState& value, const nlohmann::json& json, ReadContext& ctx) {
        using S = TweenAnimatorState;
        // The key strings are the names looked up in the data, spelling included, so a corrected
        // spelling here would no longer match existing records.
        return ReadRecord(value, json, ctx, Member("CurveX", &S::CurveX), Member("CurveY", &S::CurveY),
                          Member("CurveZ", &S::CurveZ), Member("SeperateAxises", &S::SeperateAxises),
                          Member("StartVector", &S::StartVector), Member("EndVector", &S::EndVector),
                          Member("SingleValueStart", &S::SingleValueStart),
                          Member("SingleValueEnd", &S::SingleValueEnd),
                          Member("AnimationTime", &S::AnimationTime));
    }
    // Curves, vectors and numbers hold no object references, so plain assignment is enough and the
    // context goes unused.
    static void Clone(TweenAnimatorState& copy, const TweenAnimatorState& original, CloneContext&) {
        copy = original;
    }
};

template <>
struct FieldTraits<TweenAnimatorSequence> {
    static bool Read(TweenAnimatorSequence& value, const nlohmann::json& json, ReadContext& ctx) {
        using S = TweenAnimatorSequence;
        // isRunning, stateIndex and the current values are run-time state and are not read, so a
        // freshly loaded sequence stands at -1, before its first segment.
        return ReadRecord(value, json, ctx, Member("Name", &S::Name), Member("OwnType", &S::OwnType),
                          Member("IsLooping", &S::IsLooping), Member("ObjectToAnimate", &S::ObjectToAnimate),
                          Member("CanvasGroupToAnimate", &S::CanvasGroupToAnimate),
                          Member("AnimationStates", &S::AnimationStates),
                          Member("OwnAnimator", &S::OwnAnimator));
    }
    // A copy starts with no tweens of its own and is adopted by the copied animator when it wakes.
    static void Clone(TweenAnimatorSequence& copy, const TweenAnimatorSequence& original, CloneContext& ctx) {
        copy.Name = original.Name;
        copy.OwnType = original.OwnType;
        copy.IsLooping = original.IsLooping;
        copy.isRunning = original.isRunning;
        copy.CurrentValueX = original.CurrentValueX;
        copy.CurrentValueY = original.CurrentValueY;
        copy.CurrentValueZ = original.CurrentValueZ;
        // The three references go through their own traits with the clone context, unlike the
        // plain fields around them.
        FieldTraits<Ref<Transform>>::Clone(copy.ObjectToAnimate, original.ObjectToAnimate, ctx);
        FieldTraits<Ref<CanvasGroup>>::Clone(copy.CanvasGroupToAnimate, original.CanvasGroupToAnimate, ctx);
        copy.AnimationStates = original.AnimationStates;
        FieldTraits<Ref<TweenAnimator>>::Clone(copy.OwnAnimator, original.OwnAnimator, ctx);
        copy.stateIndex = original.stateIndex;
    }
};

}  // namespace engine

namespace {

// Gives nullptr for a value outside the enum; the caller then prints the number instead.
const char* StateName(TweenAnimatorSequenceState state) {
    switch (state) {
        case TweenAnimatorSequenceState::Idle:
            return "Idle";
        case TweenAnimatorSequenceState::IdleHidden:
            return "IdleHidden";
        case TweenAnimatorSequenceState::Appear:
            return "Appear";
        case TweenAnimatorSequenceState::Disappear:
            return "Disappear";
    }
    return nullptr;
}

}  // namespace

// ---- Sequence ----

void TweenAnimatorSequence::KillTweens() {
    // Killing with false skips the completion callback, which would otherwise advance the sequence
    // in the middle of a stop.
    for (engine::Tween& t : tweens_)
        t.Kill(false);
    tweens_.clear();
}

// Plays from the first segment again: the index goes to -1 because OnStateCompleted increments it
// before use.
void TweenAnimatorSequence::ResetAnimator() {
    KillTweens();
    stateIndex = -1;
    OnStateCompleted();
}

// False before the first segment and after the last, where there is no segment to ask.
bool TweenAnimatorSequence::IsStateSeperateAxises() const {
    return stateIndex >= 0 && stateIndex < static_cast<int>(AnimationStates.size()) &&
           AnimationStates[static_cast<std::size_t>(stateIndex)].SeperateAxises;
}

// With two segments and no loop the index runs -1, 0, 1, 2: the first two calls start segments 0
// and 1, and the third finds 2 >= 2 and ends the sequence. An empty sequence ends on its first
// call, even with IsLooping set.
void TweenAnimatorSequence::OnStateCompleted() {
    // The finished segment's y and z tweens end in the same update as its x tween.
    tweens_.clear();
    const int count = static_cast<int>(AnimationStates.size());
    if (stateIndex >= 0 && stateIndex < count) {
        // The finished segment's ends, whatever order its tweens completed in.
        const TweenAnimatorState& done = AnimationStates[static_cast<std::size_t>(stateIndex)];
        if (done.SeperateAxises) {
            CurrentValueX = done.EndVector.x;
            CurrentValueY = done.EndVector.y;
            CurrentValueZ = done.EndVector.z;
        } else {
            CurrentValueX = done.SingleValueEnd;
        }
    }
    // Set before the end branch, since the AnimateOnUpdate call there returns at once for a
    // stopped sequence.
    isRunning = true;
    ++stateIndex;
    if (stateIndex >= count) {
        // A looping sequence never reports an end, so an Appear list made only of loops stays in
        // Appear.
        if (IsLooping && count > 0) {
            stateIndex = 0;
        } else {
            // The target keeps the last values, written before the state may change.
            if (count > 0) {
                // Steps back to the last segment for one write, because the axes test needs a
                // valid index. At index count it would answer false, and an end vector of (1, 2,
                // 3) would be written as (1, 1, 1).
                stateIndex = count - 1;
                AnimateOnUpdate();
                stateIndex = count;
            }
            // An explicit OwnAnimator wins over the animator that holds the list. The call can
            // switch state and start other sequences before it returns.
            TweenAnimator* animator = OwnAnimator.Get();
            if (animator == nullptr) animator = owner_;
            if (animator != nullptr) animator->OnAnimatorStateFinished();
            isRunning = false;
            return;
        }
    }
    const TweenAnimatorState& segment = AnimationStates[static_cast<std::size_t>(stateIndex)];
    // The tweens die with the animator, whose records they write.
    auto bind = [this](engine::Tween tween) -> engine::Tween& {
        if (owner_ != nullptr) tween.SetTarget(*owner_);
        tweens_.push_back(tween);
        return tweens_.back();
    };
    if (segment.SeperateAxises) {
        // Only the x tween carries the completion; one on each axis would advance the index three
        // times per segment.
        bind(engine::Tween::Value(segment.StartVector.x, segment.EndVector.x, segment.AnimationTime,
                                  [this](float v) { CurrentValueX = v; })
                 .SetEase(segment.CurveX)
                 .OnComplete([this] { OnStateCompleted(); }));
        bind(engine::Tween::Value(segment.StartVector.y, segment.EndVector.y, segment.AnimationTime,
                                  [this](float v) { CurrentValueY = v; })
                 .SetEase(segment.CurveY));
        bind(engine::Tween::Value(segment.StartVector.z, segment.EndVector.z, segment.AnimationTime,
                                  [this](float v) { CurrentValueZ = v; })
                 .SetEase(segment.CurveZ));
    } else {
        // Only CurrentValueX moves here; AnimateOnUpdate spreads it over all three axes, so
        // leftover y and z values do no harm.
        bind(engine::Tween::Value(segment.SingleValueStart, segment.SingleValueEnd, segment.AnimationTime,
                                  [this](float v) { CurrentValueX = v; })
                 .SetEase(segment.CurveX)
                 .OnComplete([this] { OnStateCompleted(); }));
    }
}

void TweenAnimatorSequence::AnimateOnUpdate() {
    if (!isRunning) return;
    const bool axes = IsStateSeperateAxises();
    const engine::Vector3 v = axes ? engine::Vector3(CurrentValueX, CurrentValueY, CurrentValueZ)
                                   : engine::Vector3(CurrentValueX, CurrentValueX, CurrentValueX);
    // Alpha takes the x value even when the segment has separate axes.
    if (OwnType == TweenAnimationType::CanvasAlpha) {
        if (engine::CanvasGroup* group = CanvasGroupToAnimate.Get()) group->alpha = CurrentValueX;
        return;
    }
    engine::Transform* t = ObjectToAnimate.Get();
    // Without a target nothing is written, but the tweens still run and the sequence still ends on
    // time.
    if (t == nullptr) return;
    switch (OwnType) {
        case TweenAnimationType::Scale:
            t->SetLocalScale(v);
            break;
        case TweenAnimationType::Position:
            t->SetLocalPosition(v);
            break;
        case TweenAnimationType::Rotation:
            t->SetLocalEulerAngles(v);
            break;
        // Already handled above; listed so that the switch names each type.
        case TweenAnimationType::CanvasAlpha:
            break;
    }
}

// ---- Animator ----

void TweenAnimator::Awake() {
    AdoptLists();
}

// Repeated before each start, as an entry added after waking may have no owner yet, and without
// one its tweens get no target.
void TweenAnimator::AdoptLists() {
    for (auto* list : {&ListOfAnimationSequences, &ListOfHiddenAnimationSequences,
                       &ListOfAppearAnimationSequences, &ListOfDisappeaAnimationSequences}) {
        for (TweenAnimatorSequence& s : *list)
            s.owner_ = this;
    }
}

void TweenAnimator::OnEnable() {
    // Enabling again does not restart anything. The flag is set even when StartsAtStart is off, so
    // turning that on later has no effect.
    if (firstEnableDone_) return;
    firstEnableDone_ = true;
    if (!StartsAtStart) return;
    AdoptLists();
    // Starts the Idle list whatever CurrentState is, though its values reach the targets only
    // while the state is Idle.
    for (TweenAnimatorSequence& s : ListOfAnimationSequences)
        s.OnStateCompleted();
}

std::vector<TweenAnimatorSequence>& TweenAnimator::GetCorrectListToAnimateFrom() {
    switch (CurrentState) {
        case TweenAnimatorSequenceState::Idle:
            return ListOfAnimationSequences;
        case TweenAnimatorSequenceState::IdleHidden:
            return ListOfHiddenAnimationSequences;
        case TweenAnimatorSequenceState::Appear:
            return ListOfAppearAnimationSequences;
        case TweenAnimatorSequenceState::Disappear:
            return ListOfDisappeaAnimationSequences;
    }
    const char* name = StateName(CurrentState);
    engine::Log::Error(std::string("UNSUPPORTED TYPE: ") +
                       (name != nullptr ? name : std::to_string(static_cast<int>(CurrentState))));
    // Callers get a mutable reference, so the fallback list is emptied before each use.
    noList_.clear();
    return noList_;
}

void TweenAnimator::LateUpdate() {
    std::vector<TweenAnimatorSequence>& list = GetCorrectListToAnimateFrom();
    for (TweenAnimatorSequence& s : list)
        s.AnimateOnUpdate();
    // The flag clears before the restart, and the targets have already received this frame's
    // values from the old run.
    if (reset) {
        reset = false;
        RestartList(list);
    }
}

void TweenAnimator::RestartList(std::vector<TweenAnimatorSequence>& list) {
    AdoptLists();
    // A nested switch raises the counter. If this run took 5 and a sequence without segments ends
    // Appear at once, the Idle restart takes 6 and the loop below stops.
    const std::uint64_t at = ++switches_;
    // All tweens stop before any sequence starts, so nothing from the earlier run can complete
    // during the restart.
    for (TweenAnimatorSequence& s : list)
        s.KillTweens();
    for (TweenAnimatorSequence& s : list) {
        s.stateIndex = -1;
        s.OnStateCompleted();
        // A sequence that ended at once may have switched the state: the rest of this list is not current.
        if (switches_ != at) return;
    }
}

void TweenAnimator::ChangeAnimationStateTo(TweenAnimatorSequenceState state) {
    // The outgoing list is stopped while CurrentState still selects it; after the assignment the
    // lookup would return the new list. Passing the current state simply restarts its list.
    for (TweenAnimatorSequence& s : GetCorrectListToAnimateFrom()) {
        s.KillTweens();
        s.stateIndex = -1;
    }
    CurrentState = state;
    RestartList(GetCorrectListToAnimateFrom());
}

// The end of a sequence in Idle or IdleHidden changes nothing, which also stops the chain of
// switches there.
void TweenAnimator::OnAnimatorStateFinished() {
    if (CurrentState == TweenAnimatorSequenceState::Appear) {
        ChangeAnimationStateTo(TweenAnimatorSequenceState::Idle);
    } else if (CurrentState == TweenAnimatorSequenceState::Disappear) {
        ChangeAnimationStateTo(TweenAnimatorSequenceState::IdleHidden);
    }
}

REFLECT(TweenAnimator, FIELD(ListOfAnimationSequences), FIELD(ListOfHiddenAnimationSequences),
        FIELD(ListOfAppearAnimationSequences), FIELD(ListOfDisappeaAnimationSequences), FIELD(reset),
        FIELD(StartsAtStart), FIELD(CurrentState), METHOD(ChangeAnimationStateTo),
        METHOD(OnAnimatorStateFinished));
