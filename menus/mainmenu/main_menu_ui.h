#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/catalogues/currency.h"
#include "core/catalogues/item_catalogue.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/progress/level_progress_unlocks.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "menus/dialogs/confirmable.h"
#include "menus/mainmenu/main_menu_state.h"

namespace engine {
class Animator;
class Image;
class Text;
class Transform;
}  // namespace engine
class BikeCustomizationUI;
class BlurImageOptions;
class ConfirmationWindowUI;
class CongratulationsScreenUI;
class CurrencyRewardScreen;
class CustomizePlayerUI;
class DailyFreeTicketWindow;
class GameModeSelectionScreen;
class LevelSelectionUI;
class PlayerInformationHolderUI;
class RateMeDialogUI;
class ResourceInfoUI;
class RewardScreenUI;
class ShopUI;
class SideBarUI;
class SwitchButton;

// The menu's controller. Every screen of the menu moves between states only through it: a state switch
// shows the state's panels, 3D environments, side bar, counters, vignettes and blur and makes the state's
// virtual camera live (the camera brain blends to it). Null hides the whole menu while a level runs. It
// also opens the menu's pop-ups (reward, chest, currency, level-progress, confirmation) and, after a level,
// at most one of the pop-up chain. While it exists it answers the core managers' menu hooks.
class MainMenuUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    using RewardedState = MainMenuHooks::RewardedState;

    // Null before the menu scene exists; a new menu replaces the last.
    static MainMenuUI* Instance();

    MainMenuUI();
    ~MainMenuUI() override;

    // Authored; screens that are not built yet are stand-ins of their own files.
    engine::Ref<::LevelSelectionUI> LevelSelection;
    engine::Ref<::RewardScreenUI> RewardScreenUI;
    engine::Ref<::ShopUI> ShopUI;
    engine::Ref<engine::SceneObject> GarageUI;
    engine::Ref<engine::SceneObject> LevelSelectionUI;  // the level map's panel
    engine::Ref<engine::SceneObject> CustomizeButtonParent;
    engine::Ref<engine::SceneObject> ContinueButton;
    engine::Ref<engine::SceneObject> SettingsButton;
    engine::Ref<engine::SceneObject> SettingsMenu;
    engine::Ref<engine::SceneObject> MenuEnvironment;
    engine::Ref<engine::SceneObject> MenuSideBar;
    engine::Ref<engine::SceneObject> TournamentScreen;
    engine::Ref<engine::SceneObject> PvpScreen;
    engine::Ref<engine::SceneObject> PvpEnvironment;
    engine::Ref<engine::SceneObject> CustomizationEnvironment;
    engine::Ref<engine::SceneObject> GameModeSelectionScreen;
    engine::Ref<engine::SceneObject> TournamentTimeLeftObject;
    engine::Ref<engine::SceneObject> FreeTicketWindow;
    // One per camera state Default ... PVPScreen, in that order.
    engine::Ref<engine::SceneObject> DefaultVirtualCamera, CharacterVirtualCamera, HelmetVirtualCamera,
        ShirtVirtualCamera, PantsVirtualCamera, BikeVirtualCamera, LevelUpVirtualCamera, LevelSelectionCamera,
        SettingsCamera, ShopCamera, PvpCamera, TournamentCamera;
    engine::Ref<RateMeDialogUI> rateMeDialog;
    engine::Ref<ResourceInfoUI> resourcesUI;
    engine::Ref<PlayerInformationHolderUI> playerInformationHolder;
    engine::Ref<CongratulationsScreenUI> CongratulationsScreen;
    engine::Ref<BlurImageOptions> BlurImage;
    engine::Ref<engine::Image> VignetteUpper;
    engine::Ref<engine::Image> VignetteLower;
    engine::Ref<SwitchButton> GenderSwitch;
    engine::Ref<::SideBarUI> SideBarUI;
    engine::Ref<engine::Text> HeaderText;
    engine::Ref<CurrencyRewardScreen> CoinRewardTemplate;  // inactive templates, copied per reward
    engine::Ref<CurrencyRewardScreen> GemRewardTemplate;
    engine::Ref<DailyFreeTicketWindow> RewardWindow;
    engine::Ref<::GameModeSelectionScreen> GameModeSelectionScreenScript;
    engine::Ref<ConfirmationWindowUI> confirmationWindow;
    engine::Ref<::CustomizePlayerUI> CustomizePlayerUI;
    engine::Ref<engine::Animator> BikeTabAnimator;
    engine::Ref<engine::Animator> CharacterTabAnimator;
    engine::Ref<engine::Animator> HeaderAnimator;
    engine::Ref<BikeCustomizationUI> CustomizeBikeUI;
    // Overlays moved to the end of their parents' child order at start, so drawn on top.
    std::vector<engine::Ref<engine::Transform>> ReorderTheseToLastInOrder;

    // One-shot: the state the next return from a level opens; Null means CustomizeBike.
    MainMenuState openThisUponEnteringMenu = MainMenuState::Null;

    MainMenuState CurrentState() const { return _state; }
    MainMenuState PreviouslyOpenedUI() const { return previouslyOpenedUI; }
    MainMenuCameraState CurrentCameraState() const { return currentCameraState; }
    bool AdPopUpShownThisSession() const { return adPopUpShownThisSession; }
    const LevelProgressUnlocksSO& LevelProgressUnlocks() const { return levelProgressUnlocksSO; }

    // ---- States and cameras ----
    void SetMainMenuState(MainMenuState state);
    void SetCameraAccordingToState(MainMenuState state, MainMenuCameraState cameraState);
    void SetAllCameras(MainMenuCameraState cameraState);
    // The Continue button: bike screen -> level map; level map -> the selected level starts; rider screen
    // -> bike screen; nothing in the other states.
    void OnLevelSelectionButtonClicked();
    void OnTournamentButtonPressed();
    void OnSideBarLevelSelectionClicked();
    void SetMainMenuStateBackToPrevious();
    void SetMainMenuToPVPState();
    void SetMainMenuToGameModeSelectionScreen();
    void OpenCharacterCustomization();
    void OpenShopUI();
    void OpenBikeCustomization();
    void OpenPreviouslyOpenedMainMenuState();
    void ToggleSettingsScreen();
    void SetOpenStateAfterLevel(MainMenuState state) { openThisUponEnteringMenu = state; }
    void UpdateResourcesUI();
    void SetPlayerExperienceHolderVisibility(bool visible);
    void SetLevelUpCamera(bool /*isLevelUp*/) {}
    void NotEnoughResourceFlash(PurchaseResourceTypes resource);

    // ---- Start, return from a level and pop-ups ----
    void OpenMainMenu(bool toLevels);
    void HandlePopUpsAfterLevel();
    void HandlePopUpsAtStart() { TryToShownFreeTicketWindow(); }
    void RefreshSelectedBikeOnGarageOpened(MainMenuState state);
    // sprite: a content path of a picture; empty for the pop-up's own.
    void OpenRewardScreenWithState(RewardedState state, const std::string& sprite,
                                   const std::string& breadText);
    // Gives and shows a chest: item setId of slot setSlot, or with setId <= 0 amountOfRewards random items.
    void OpenRewardChest(int amountOfRewards, int setId, ItemEquipmentSlot setSlot);
    // Gives and shows coins or gems; Currency None has nothing to give and shows nothing.
    void OpenCurrencyReward(Currency currency, int amount, bool tryToOpenDaily);
    void OnCurrencyRewardClosed();
    void OpenCongratulationsScreen(const LevelProgressUnlock& data);
    // The dialog keeps the command until it is opened again.
    void ToggleConfirmWindow(std::shared_ptr<Confirmable> confirmable, bool showConfirmButton);
    void UpdatePlayerInformationHolder();
    void SetPlayerNameToPlayerExperienceHolder();
    void ResetPlayerNotificaionQueue();
    void SetGenderToggleButton();
    void InitializeShopIAPItems();
    void UpdateCustomizeUIOnItemBought();
    // The steps of the pop-up chain; each answers whether it opened.
    bool TryToShownFreeTicketWindow();
    bool RemoveAdsPopUp();
    bool TryToOpenRateMeDialog();

    // Selects the level on the map and starts it as the map's start does (--level, tests).
    void StartLevel(int levelIndex);

    // ---- The tournament's round countdown and simulated opponent (main_menu_tournament.cpp) ----
    // Real time: a paused game does not stop it. At zero it presses the versus lobby's start; a frame that
    // starts more than 3 s past zero (the app was away) loses the tournament instead.
    engine::Ref<engine::Text> TournamentTimeLeftText;
    engine::Ref<engine::Animator> TimeLeftAnimator;
    float timeLeftNextRound = 90.0f;  // s
    bool shouldStartGameTournament = false;
    void SetTimeLeftTillNextRoundTo(float time, bool activate);
    // The seconds left while the countdown runs, else -1.
    float GetTimeLeftTillNextRound() const;
    // The opponent becomes ready after a random wait drawn from the countdown's time; a wait started for an
    // earlier round is stopped first.
    void StartPVPWaitForOtherPlayer();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::SceneObject* CameraObject(MainMenuCameraState cameraState) const;
    void CountDownTournamentRound();
    engine::Routine WaitForOtherPlayer(float wait);

    MainMenuState _state = MainMenuState::Null;
    MainMenuState previouslyOpenedUI = MainMenuState::Null;
    MainMenuCameraState currentCameraState = MainMenuCameraState::Null;
    bool adPopUpShownThisSession = false;
    bool shouldOpenDaily = false;
    bool stateChosen_ = false;  // a state was set before the first frame; Start keeps it
    LevelProgressUnlocksSO levelProgressUnlocksSO;
    std::unique_ptr<MainMenuHooks> hooks_;
    engine::RoutineHandle PvPWaitNumerator;
};
