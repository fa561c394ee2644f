/*
 * Shows a panel by activating its object and then firing a trigger, and hides it by deactivation
 * alone.
 */
#include "menus/tournament/tournament_widgets.h"

#include "engine/anim/animator.h"
#include "engine/scene/scene_object.h"
#include "menus/widgets/animator_calls.h"

namespace tournament_widgets {

void Appear(engine::Animator* animator) {
    if (animator == nullptr) return;
    if (!animator->gameObject().activeSelf()) animator->gameObject().SetActive(true);
    // The result is ignored: without such a trigger the panel is simply active.
    AnimatorCalls::Trigger(animator, "Appear");
}

void Hide(engine::Animator* animator) {
    if (animator == nullptr) return;
    AnimatorCalls::ResetTrigger(animator, "Appear");
    if (animator->gameObject().activeSelf()) animator->gameObject().SetActive(false);
}

bool IsShown(const engine::Animator* animator) {
    // Reads the object's own flag, so an inactive parent does not count.
    return animator != nullptr && animator->gameObject().activeSelf();
}

}  // namespace tournament_widgets
