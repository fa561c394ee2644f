#pragma once

#include <memory>

#include "core/hooks/main_menu_hooks.h"

class MainMenuUI;

// What the core managers reach of the menu (core/hooks/main_menu_hooks.h), answered by the menu that
// exists; installed by the menu while it lives.
std::unique_ptr<MainMenuHooks> MakeMenuCoreHooks(MainMenuUI& menu);
