/*
 * Attaches its own state to the Input facade and opens each frame before the sources add events.
 */
#include "engine/input/input_subsystem.h"

#include "engine/input/input.h"

namespace engine {

InputSubsystem::InputSubsystem() {
    Input::SetState(&state_);
}

InputSubsystem::~InputSubsystem() {
    // Another state may have been attached since; that one stays.
    if (Input::state() == &state_) Input::SetState(nullptr);
}

void InputSubsystem::PollInput() {
    state_.BeginFrame();
    for (auto& source : sources_)
        source->Pump(state_);
}

}  // namespace engine
