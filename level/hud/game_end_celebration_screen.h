#pragma once

#include "engine/scene/behaviour.h"

// The continue button's target in the end-celebration scene: back to the menu, then the scene goes.
class GameEndCelebrationScreen : public engine::Behaviour {
public:
    void OnContinuePressed();
};
