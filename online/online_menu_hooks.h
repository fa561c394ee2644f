#pragma once

#include "core/helpers/hook_slot.h"

// What the online services ask of the main menu: its counters and shop slots after a purchase or the
// store's start, and the player card after a cloud restore. The inert default is a game without menus.
class OnlineMenuHooks : public HookSlot<OnlineMenuHooks> {
public:
    virtual ~OnlineMenuHooks() = default;

    // MainMenuUI.Instance exists.
    virtual bool HasMainMenu() const { return false; }
    // The coin, gem and ticket counters.
    virtual void UpdateResourcesUI() {}
    // The shop's gem packs, once the store knows its prices.
    virtual void InitializeShopIAPItems() {}
    // The player card's level, bar and name, after the stored progress changed under it.
    virtual void RefreshPlayerInformation() {}
};
