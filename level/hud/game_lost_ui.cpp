/*
 * Registers the lost panel's marker component with reflection, without fields or methods.
 */
#include "level/hud/game_lost_ui.h"

#include "engine/scene/reflection.h"

REFLECT(GameLostUI);
