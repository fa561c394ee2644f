#pragma once

#include <functional>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/input_state.h"

// Input a test pushes: each entry runs on the input state at the next poll, then is gone.
class QueuedInput : public engine::InputSource {
public:
    std::vector<std::function<void(engine::InputState&)>> next;
    void Pump(engine::InputState& state) override {
        for (auto& e : next)
            e(state);
        next.clear();
    }
};
