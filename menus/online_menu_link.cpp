// The menus as the online services see them (online/online_menu_hooks.h), installed when this library is
// linked. Each call reaches whichever screen exists at that moment.
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/notifications/player_information_holder_ui.h"
#include "online/online_menu_hooks.h"

namespace {

class MenusForOnline : public OnlineMenuHooks {
public:
    bool HasMainMenu() const override { return MainMenuUI::Instance() != nullptr; }
    void UpdateResourcesUI() override {
        if (MainMenuUI* menu = MainMenuUI::Instance()) menu->UpdateResourcesUI();
    }
    void InitializeShopIAPItems() override {
        if (MainMenuUI* menu = MainMenuUI::Instance()) menu->InitializeShopIAPItems();
    }
    void RefreshPlayerInformation() override {
        MainMenuUI* menu = MainMenuUI::Instance();
        PlayerInformationHolderUI* holder = menu != nullptr ? menu->playerInformationHolder.Get() : nullptr;
        if (holder == nullptr) return;
        holder->SetPlayerName();
        holder->StartNextNotification();
    }
};

[[maybe_unused]] const bool kInstalled = [] {
    static MenusForOnline menus;
    OnlineMenuHooks::Set(&menus);
    return true;
}();

}  // namespace
