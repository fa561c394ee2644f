#pragma once

#include <string>
#include "core/helpers/hook_slot.h"

// What the core managers ask of the main menu, its garage screen and the notification centre.
// The inert default stands in until the menus exist: no menu is there and every call does nothing.
class MainMenuHooks : public HookSlot<MainMenuHooks> {
public:
    // Title of the reward pop-up.
    enum class RewardedState {
        DailyTicket = 0,
        RewardedAdTicket = 1,
        RewardedAdItem = 2,
        RewardedAdTestDrive = 3,
        ItemPurchased = 4,
        BikePurchased = 5
    };

    virtual ~MainMenuHooks() = default;

    // MainMenuUI.Instance exists.
    virtual bool HasMainMenu() const { return false; }
    // Garage: equip the bike shown.
    virtual void EquipCurrentBike(bool /*backToUI*/) {}
    // Garage: refresh the test-drive button and the bike tiles.
    virtual void SetTestDriveButton() {}
    // The menu's Continue action.
    virtual void OnLevelSelectionButtonClicked() {}
    virtual void OpenRewardScreenWithState(RewardedState /*state*/, const std::string& /*sprite*/,
                                           const std::string& /*breadText*/) {}
    // Chest reward screen: with setId > 0 that item of slot setSlot, else amountOfRewards random items.
    virtual void OpenRewardChest(int /*amountOfRewards*/, int /*setId*/, int /*setSlot*/) {}
    virtual void UpdatePlayerInformationHolder() {}
    // NotificationCenterUI.Instance exists.
    virtual bool HasNotificationCenter() const { return false; }
    virtual void AddExperienceNotification(int /*notificationType*/, int /*currentExp*/, int /*currentLevel*/,
                                           bool /*isLevelUp*/, int /*totalGainedExp*/) {}
};
