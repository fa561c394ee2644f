#include "menus/tournament/game_mode_selection_screen.h"

#include "engine/scene/reflection.h"

REFLECT(GameModeSelectionScreen, METHOD(OnDailyRewardClaimed));
