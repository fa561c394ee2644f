#pragma once

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class Animator;
class CanvasGroup;
}  // namespace engine
class TweenAnimator;

// Makes a view's widgets appear one after another when the view opens: the normal group hides and then
// each widget is told "Appear" one interval of real time after the one before; the other group replays the
// same way on request (HideAndAppearAnimators). An empty entry keeps its place in the timing.
class UIViewAnimationEnabler : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    std::vector<engine::Ref<engine::Animator>> NormalAnimators;
    float AnimationNormalAppearDelay = -1.0f;  // s of real time between two widgets; <= 0: all at once
    std::vector<engine::Ref<engine::Animator>> OtherAnimators;
    float AnimationOtherAppearDelay = -1.0f;  // s, for both other groups
    std::vector<engine::Ref<TweenAnimator>> TweenAnimators;
    std::vector<engine::Ref<TweenAnimator>> OtherTweenAnimators;

    void HideAndAppearAnimators();
    void HideAndAppearTweenAnimators();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ButtonDelayedAnimations();
    engine::Routine ButtonDelayedTweenAnimations();
    engine::Routine OtherDelayedAnimations();
    engine::Routine OtherTweenDelayedAnimations();

    engine::RoutineHandle normalAnimators_{};
    engine::RoutineHandle normalTweens_{};
    engine::RoutineHandle otherAnimators_{};
    engine::RoutineHandle otherTweens_{};
};

// Keeps canvas groups enabled only while they fade, and with alsoAffectObject switches a group's object
// off at alpha 0. While the second group rests fully opaque, the first group's object is off once that
// group rests at alpha 1 too.
class CanvasGroupEnabler : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    bool alsoAffectObject = false;
    std::vector<engine::Ref<engine::CanvasGroup>> AffectedGroups;

protected:
    void Update() override;
};
