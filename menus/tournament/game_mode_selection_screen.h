#pragma once

#include "engine/scene/behaviour.h"

// The tournament mode selection as the main menu drives it. No tournament is built yet: the screen only
// stands in the menu's GameModeSelection state.
class GameModeSelectionScreen : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    void OnDailyRewardClaimed() {}
};
