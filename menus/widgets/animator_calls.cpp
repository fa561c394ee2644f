/*
 * Guards animator requests by first looking the name up in the controller. A request whose name is
 * missing, or is a parameter of another type, returns false and leaves the animator untouched.
 * When the lookup succeeds, the animator is woken before the request is passed on.
 */
#include "menus/widgets/animator_calls.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"

namespace AnimatorCalls {
namespace {

// The controller played, or the authored one before the animator has started.
const engine::AnimatorController* Controller(const engine::Animator* animator) {
    if (animator == nullptr) return nullptr;
    // The caller borrows this pointer; ownership stays with the animator.
    if (animator->RuntimeController() != nullptr) return animator->RuntimeController().get();
    return animator->controller.asset.get();
}

// Null when the name is unknown or has another type: a Bool named "Appear" is not found by a
// Trigger request.
const engine::AnimatorParameter* Parameter(const engine::Animator* animator, std::string_view name,
                                           engine::AnimatorParameterType type) {
    const engine::AnimatorController* controller = Controller(animator);
    if (controller == nullptr) return nullptr;
    const int i = controller->FindParameter(name);
    // Must come before the cast below, which would turn a negative index into a huge one.
    if (i < 0) return nullptr;
    const engine::AnimatorParameter& p = controller->parameters[static_cast<std::size_t>(i)];
    return p.type == type ? &p : nullptr;
}

void Wake(engine::Animator& animator) {
    // Enables the component only; activating the object is left to the caller.
    if (!animator.isActiveAndEnabled()) animator.SetEnabled(true);
}

}  // namespace

bool Trigger(engine::Animator* animator, std::string_view trigger) {
    // Also covers a null animator, which has no controller, so the dereference below is reached
    // only with a real one.
    if (Parameter(animator, trigger, engine::AnimatorParameterType::Trigger) == nullptr) return false;
    Wake(*animator);
    animator->SetTrigger(trigger);
    return true;
}

void ResetTrigger(engine::Animator* animator, std::string_view trigger) {
    // Does not wake the animator, as clearing needs no transition to run.
    if (Parameter(animator, trigger, engine::AnimatorParameterType::Trigger) != nullptr)
        animator->ResetTrigger(trigger);
}

bool SetBool(engine::Animator* animator, std::string_view name, bool value) {
    if (Parameter(animator, name, engine::AnimatorParameterType::Bool) == nullptr) return false;
    Wake(*animator);
    animator->SetBool(name, value);
    return true;
}

bool HasState(const engine::Animator* animator, std::string_view state) {
    const engine::AnimatorController* controller = Controller(animator);
    if (controller == nullptr) return false;
    for (const engine::AnimatorLayer& layer : controller->layers) {
        // Layers are searched in order, and one match is enough.
        if (layer.FindState(state) >= 0) return true;
    }
    return false;
}

bool HasTrigger(const engine::Animator* animator, std::string_view trigger) {
    return Parameter(animator, trigger, engine::AnimatorParameterType::Trigger) != nullptr;
}

bool Play(engine::Animator* animator, std::string_view state) {
    if (!HasState(animator, state)) return false;
    Wake(*animator);
    animator->Play(state, -1, 0.0f);
    return true;
}

}  // namespace AnimatorCalls
