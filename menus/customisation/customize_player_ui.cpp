#include "menus/customisation/customize_player_ui.h"

#include "engine/scene/reflection.h"

REFLECT(CustomizePlayerUI, METHOD(ToggleHelmet), METHOD(OnItemBought));
