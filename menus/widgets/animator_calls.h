#pragma once

#include <string_view>

namespace engine {
class Animator;
}

// Requests to a widget's animator by the fixed names the menus use. Each wakes an animator that was put
// to sleep, and acts only when the animator's controller has a parameter (or state) of that name and
// kind, so a widget authored without some animation simply skips it.
namespace AnimatorCalls {

bool Trigger(engine::Animator* animator, std::string_view trigger);
// Clears a trigger that was set but not taken, so that it cannot fire a later transition.
void ResetTrigger(engine::Animator* animator, std::string_view trigger);
bool SetBool(engine::Animator* animator, std::string_view name, bool value);
// Jumps to the state of the first layer that has it.
bool Play(engine::Animator* animator, std::string_view state);
bool HasState(const engine::Animator* animator, std::string_view state);
bool HasTrigger(const engine::Animator* animator, std::string_view trigger);

}  // namespace AnimatorCalls
