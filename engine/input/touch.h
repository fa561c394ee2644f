#pragma once

#include "engine/base/vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen for the current frame. Positions in pixels, origin bottom-left.
struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 deltaPosition;  // change since the previous frame; zero in the frame the touch began
};

}  // namespace engine
