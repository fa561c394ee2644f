/*
 * Brings widgets in one step at a time and switches canvas groups according to their alpha.
 * OnEnable starts the normal lists and HideAndAppearAnimators the other ones; animators and tween
 * animators run in separate routines with the same delay. Each delayed routine first hides its
 * whole list, then waits once before every entry. The stored handles let a sequence be stopped
 * before it is started again. CanvasGroupEnabler is independent of this: its Update derives
 * everything from the current alpha values in each frame.
 */
#include "menus/widgets/ui_view_animation_enabler.h"

#include "engine/anim/animator.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "menus/widgets/tween_animator.h"

namespace {

// Enabled on an object active in the hierarchy, also before its own enable notification has run (the view
// is told first when it opens with its widgets).
bool Live(const engine::Behaviour* b) {
    return b != nullptr && b->enabled() && b->gameObject().activeInHierarchy();
}

// Passes over entries that are empty, disabled or inactive, so callers may hand in a list as it
// was authored.
void TriggerLive(const std::vector<engine::Ref<engine::Animator>>& animators, const char* trigger) {
    for (const engine::Ref<engine::Animator>& a : animators) {
        if (Live(a.Get())) a->SetTrigger(trigger);
    }
}

}  // namespace

void UIViewAnimationEnabler::OnEnable() {
    // With a delay of 0.1 and three entries, the steps come at about 0.1, 0.2 and 0.3 s. Both
    // routines use the same delay, so animator and tween with the same index appear together.
    if (AnimationNormalAppearDelay > 0.0f) {
        normalAnimators_ = StartRoutine(ButtonDelayedAnimations());
        normalTweens_ = StartRoutine(ButtonDelayedTweenAnimations());
    } else {
        TriggerLive(NormalAnimators, "Appear");
    }
}

void UIViewAnimationEnabler::OnDisable() {
    // The routines stop before "Hide" goes out; otherwise a pending step could still send "Appear"
    // to a widget already told to hide.
    StopRoutine(normalAnimators_);
    StopRoutine(otherAnimators_);
    normalAnimators_ = {};
    otherAnimators_ = {};
    TriggerLive(NormalAnimators, "Hide");
}

engine::Routine UIViewAnimationEnabler::ButtonDelayedAnimations() {
    TriggerLive(NormalAnimators, "Hide");
    for (std::size_t i = 0; i < NormalAnimators.size(); ++i) {
        co_await WaitSecondsRealtime(AnimationNormalAppearDelay);
        // Checked after the wait, so a widget switched off in the meantime is skipped while its
        // interval still passes.
        if (engine::Animator* a = NormalAnimators[i].Get(); Live(a)) a->SetTrigger("Appear");
    }
}

engine::Routine UIViewAnimationEnabler::ButtonDelayedTweenAnimations() {
    // Hiding needs no live check: inactive tween animators are set to IdleHidden too. The later
    // Appear goes only to live ones.
    for (const engine::Ref<TweenAnimator>& t : TweenAnimators) {
        if (TweenAnimator* animator = t.Get())
            animator->ChangeAnimationStateTo(TweenAnimatorSequenceState::IdleHidden);
    }
    for (std::size_t i = 0; i < TweenAnimators.size(); ++i) {
        co_await WaitSecondsRealtime(AnimationNormalAppearDelay);
        if (TweenAnimator* animator = TweenAnimators[i].Get(); Live(animator))
            animator->ChangeAnimationStateTo(TweenAnimatorSequenceState::Appear);
    }
}

void UIViewAnimationEnabler::HideAndAppearAnimators() {
    // A call during a running sequence drops the remaining steps and starts from the first entry
    // again.
    StopRoutine(otherAnimators_);
    otherAnimators_ = {};
    if (AnimationOtherAppearDelay > 0.0f) {
        otherAnimators_ = StartRoutine(OtherDelayedAnimations());
    } else {
        // Without a delay nothing is hidden first, and "Appear" is played directly instead of
        // being set as a trigger.
        for (const engine::Ref<engine::Animator>& a : OtherAnimators) {
            if (engine::Animator* animator = a.Get()) animator->Play("Appear");
        }
    }
    HideAndAppearTweenAnimators();
}

engine::Routine UIViewAnimationEnabler::OtherDelayedAnimations() {
    TriggerLive(OtherAnimators, "Hide");
    for (std::size_t i = 0; i < OtherAnimators.size(); ++i) {
        co_await WaitSecondsRealtime(AnimationOtherAppearDelay);
        if (engine::Animator* a = OtherAnimators[i].Get()) a->SetTrigger("Appear");
    }
}

// Can also be called alone, to replay the tweens without touching the other animators.
void UIViewAnimationEnabler::HideAndAppearTweenAnimators() {
    StopRoutine(otherTweens_);
    otherTweens_ = {};
    if (AnimationOtherAppearDelay > 0.0f) {
        otherTweens_ = StartRoutine(OtherTweenDelayedAnimations());
    } else {
        for (const engine::Ref<TweenAnimator>& t : OtherTweenAnimators) {
            if (TweenAnimator* animator = t.Get())
                animator->ChangeAnimationStateTo(TweenAnimatorSequenceState::Appear);
        }
    }
}

engine::Routine UIViewAnimationEnabler::OtherTweenDelayedAnimations() {
    for (const engine::Ref<TweenAnimator>& t : OtherTweenAnimators) {
        if (TweenAnimator* animator = t.Get())
            animator->ChangeAnimationStateTo(TweenAnimatorSequenceState::IdleHidden);
    }
    for (std::size_t i = 0; i < OtherTweenAnimators.size(); ++i) {
        co_await WaitSecondsRealtime(AnimationOtherAppearDelay);
        if (TweenAnimator* animator = OtherTweenAnimators[i].Get(); Live(animator))
            animator->ChangeAnimationStateTo(TweenAnimatorSequenceState::Appear);
    }
}

REFLECT(UIViewAnimationEnabler, FIELD(NormalAnimators), FIELD(AnimationNormalAppearDelay),
        FIELD(OtherAnimators), FIELD(AnimationOtherAppearDelay), FIELD(TweenAnimators),
        FIELD(OtherTweenAnimators), METHOD(HideAndAppearAnimators));

void CanvasGroupEnabler::Update() {
    bool upperGroupShown = false;
    // Goes from last to first, so that group 1 is settled before group 0 asks whether it is
    // covered.
    for (int i = static_cast<int>(AffectedGroups.size()) - 1; i >= 0; --i) {
        engine::CanvasGroup* group = AffectedGroups[static_cast<std::size_t>(i)].Get();
        if (group == nullptr) continue;
        engine::SceneObject& object = group->gameObject();
        const float a = group->alpha;
        // The comparison is exact: 0.999 still counts as fading, and only 0 and 1 are resting
        // values.
        const bool fading = a != 0.0f && a != 1.0f;
        if (group->isActiveAndEnabled()) {
            group->SetEnabled(fading);
            if (alsoAffectObject) object.SetActive(a != 0.0f);
        } else if (fading) {
            // An object switched off at alpha 0 arrives here once its alpha moves, and is switched
            // on again even without alsoAffectObject.
            group->SetEnabled(true);
            object.SetActive(true);
        } else if (a == 1.0f && alsoAffectObject) {
            // With both groups at alpha 1, an enabled group 0 is first only disabled as a group;
            // the next Update comes here and switches its object off.
            object.SetActive(!upperGroupShown);
        } else if (a == 0.0f && alsoAffectObject) {
            object.SetActive(false);
        }
        // Read after the switching above, so it reflects this frame's state. Only index 1 sets the
        // flag, hence only group 0 can be hidden by it.
        if (i == 1 && object.activeInHierarchy() && group->alpha == 1.0f) upperGroupShown = true;
    }
}

REFLECT(CanvasGroupEnabler, FIELD(alsoAffectObject), FIELD(AffectedGroups));
