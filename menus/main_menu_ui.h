#pragma once

#include <memory>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "menus/confirmable.h"
#include "menus/level_selection_ui.h"
#include "menus/main_menu_state.h"

class MainMenuHooks;
class PlayerInformationHolderUI;
class RateMeDialogUI;

// The main menu. Two screens are built: the bike screen (shown for the garage and bike states) with its
// Continue button, and the level map. Continue goes from the bike screen to the level map and from the
// level map starts the selected level. While the menu exists it answers the core managers' menu hooks.
class MainMenuUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // Null before the menu scene exists.
    static MainMenuUI* Instance();

    ~MainMenuUI() override;

    engine::Ref<LevelSelectionUI> LevelSelection;
    // Authored: the menu's canvas (hidden in the Null state) and its screens.
    engine::Ref<engine::SceneObject> MenuCanvas;
    engine::Ref<engine::SceneObject> BikeScreen;
    engine::Ref<engine::SceneObject> LevelsScreen;
    // Authored: the player card, the rate-me dialog and the settings window.
    engine::Ref<PlayerInformationHolderUI> playerInformationHolder;
    engine::Ref<RateMeDialogUI> rateMeDialog;
    engine::Ref<engine::SceneObject> SettingsWindow;

    // The screen OpenMainMenu returns to, once; Null means the bike screen.
    MainMenuState openThisUponEnteringMenu = MainMenuState::Null;

    MainMenuState CurrentState() const { return state_; }
    // Stores the state and shows its screen; Null hides the whole menu.
    void SetMainMenuState(MainMenuState state);
    // Shows the menu after a level. toLevels is not read: the stored return state picks the screen.
    void OpenMainMenu(bool toLevels);
    // Pop-ups after a level: the rate-me dialog when it is due (the daily ticket and the offers are not
    // built yet).
    void HandlePopUpsAfterLevel();
    // The player card plays the experience gains queued since it last looked, when it is active.
    void UpdatePlayerInformationHolder();
    // The player card shows the stored name.
    void ShowPlayerName();
    void OnSettingsButtonClicked();
    // The garage strip's reselection; there is no garage strip.
    void RefreshSelectedBikeOnGarageOpened(MainMenuState /*state*/) {}
    // The confirmation window; none is built, so nothing is confirmed.
    void ToggleConfirmWindow(const Confirmable& /*confirmable*/, bool /*showConfirmButton*/) {}
    // Continue: bike screen -> level map; level map -> the selected level starts.
    void OnLevelSelectionButtonClicked();
    // Hides the menu and starts the level (scene and level controllers, HUD reset to play).
    void StartLevel(int levelIndex);

protected:
    void Awake() override;
    // The bike screen is the menu's first screen (start-up hides the menu again for a new player).
    void Start() override;
    void OnDestroy() override;

private:
    MainMenuState state_ = MainMenuState::Null;
    bool stateChosen_ = false;  // a state was set before the first frame; Start keeps it
    std::unique_ptr<MainMenuHooks> hooks_;
};
