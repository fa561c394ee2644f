#pragma once

namespace engine {

class InputState;

// Something that feeds raw events into the input state once per frame, after InputState::BeginFrame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Pump(InputState& state) = 0;
};

}  // namespace engine
