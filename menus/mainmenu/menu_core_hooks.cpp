/*
 * Forwards the core managers' menu calls to one MainMenuUI. Most calls go straight to that menu,
 * the two garage calls go on to its bike customization screen, and the notification calls go to
 * the notification centre's current instance. The screen and the centre may be absent, so they are
 * looked up on each call and a call without its target does nothing.
 */
#include "menus/mainmenu/menu_core_hooks.h"

#include "menus/garage/bike_customization_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/notifications/notification_center_ui.h"

namespace {

class MenuCoreHooks : public MainMenuHooks {
public:
    explicit MenuCoreHooks(MainMenuUI& menu) : menu_(menu) {}

    bool HasMainMenu() const override { return true; }
    void EquipCurrentBike(bool backToUI) override {
        if (BikeCustomizationUI* garage = menu_.CustomizeBikeUI.Get()) garage->EquipCurrentBike(backToUI);
    }
    void SetTestDriveButton() override {
        if (BikeCustomizationUI* garage = menu_.CustomizeBikeUI.Get()) garage->SetTestDriveButton();
    }
    void OnLevelSelectionButtonClicked() override { menu_.OnLevelSelectionButtonClicked(); }
    void OpenRewardScreenWithState(RewardedState state, const std::string& sprite,
                                   const std::string& breadText) override {
        menu_.OpenRewardScreenWithState(state, sprite, breadText);
    }
    // The slot arrives as a plain int and the cast checks no range, so callers must pass the
    // number of a real ItemEquipmentSlot.
    void OpenRewardChest(int amountOfRewards, int setId, int setSlot) override {
        menu_.OpenRewardChest(amountOfRewards, setId, static_cast<ItemEquipmentSlot>(setSlot));
    }
    void UpdatePlayerInformationHolder() override { menu_.UpdatePlayerInformationHolder(); }
    bool HasNotificationCenter() const override { return NotificationCenterUI::Instance() != nullptr; }
    void AddExperienceNotification(int notificationType, int currentExp, int currentLevel, bool isLevelUp,
                                   int totalGainedExp) override {
        if (NotificationCenterUI* centre = NotificationCenterUI::Instance())
            centre->AddExperienceNotification(static_cast<NotificationType>(notificationType), currentExp,
                                              currentLevel, isLevelUp, totalGainedExp);
    }

private:
    // Not owned: the menu must outlive this object, since the forwarding calls use it without a
    // check.
    MainMenuUI& menu_;
};

}  // namespace

std::unique_ptr<MainMenuHooks> MakeMenuCoreHooks(MainMenuUI& menu) {
    return std::make_unique<MenuCoreHooks>(menu);
}
