#pragma once
// Owns the input state and its sources; each frame's PollInput starts a new input frame and lets every
// source feed it, in the order they were added. While alive it is what the Input facade reads.

#include <memory>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/scene/engine_subsystem.h"

namespace engine {

class InputSubsystem : public EngineSubsystem {
public:
    InputSubsystem();
    ~InputSubsystem() override;
    InputSubsystem(const InputSubsystem&) = delete;
    InputSubsystem& operator=(const InputSubsystem&) = delete;

    void PollInput() override;

    template <class T>
    T& AddSource(std::unique_ptr<T> source) {
        T& ref = *source;
        sources_.push_back(std::move(source));
        return ref;
    }
    InputState& state() { return state_; }

private:
    InputState state_;
    std::vector<std::unique_ptr<InputSource>> sources_;
};

}  // namespace engine
