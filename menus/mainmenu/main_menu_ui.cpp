// The menu's states and cameras.
#include "menus/mainmenu/main_menu_ui.h"

#include <initializer_list>

#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/level_controller.h"
#include "menus/customisation/customize_player_ui.h"
#include "menus/dialogs/confirmation_window_ui.h"
#include "menus/dialogs/rate_me_dialog_ui.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/mainmenu/menu_widgets.h"
#include "menus/notifications/player_information_holder_ui.h"
#include "menus/rewards/congratulations_screen_ui.h"
#include "menus/rewards/currency_reward_screen.h"
#include "menus/rewards/daily_free_ticket_window.h"
#include "menus/rewards/reward_screen_ui.h"
#include "menus/shop/shop_ui.h"
#include "menus/tournament/game_mode_selection_screen.h"
#include "menus/tournament/tournament_screen_ui.h"
#include "menus/widgets/animator_calls.h"
#include "menus/widgets/layout_components.h"

namespace {

using widgets::Show;
using widgets::ShowObjectOf;

using S = MainMenuState;

bool In(S state, std::initializer_list<S> states) {
    for (S s : states) {
        if (s == state) return true;
    }
    return false;
}

}  // namespace

// The table is indexed by the enum's value, so its order and the bound of 9 must follow the enum.
// A value outside it, such as 12, comes back as "12".
std::string MainMenuStateName(MainMenuState state) {
    static constexpr const char* kNames[] = {"Null",          "Garage",     "Levels",    "CustomizeCharacter",
                                             "CustomizeBike", "Tournament", "PvpScreen", "GameModeSelection",
                                             "Shop"};
    const int i = static_cast<int>(state);
    return i >= 0 && i < 9 ? kNames[i] : std::to_string(i);
}

MainMenuUI* MainMenuUI::Instance() {
    return engine::Singleton<MainMenuUI>::Get();
}

// The one place where a screen change happens: it stores the state, then works out every widget's
// visibility from it, so no screen has to close another. It is safe to call with the current
// state, which simply applies everything again. A new state needs an entry in each list below
// where its widgets should show, and a case in SetCameraAccordingToState.
void MainMenuUI::SetMainMenuState(MainMenuState state) {
    // Stored first because SetAllCameras, reached further down, passes _state to the blur.
    _state = state;
    stateChosen_ = true;
    const bool menuOn = state != S::Null;
    Show(GarageUI, menuOn);
    // LevelSelectionUI is the field for the map's object, switched here; LevelSelection is the
    // field for its script, used when a level is started.
    Show(LevelSelectionUI, state == S::Levels);
    // The reward screen is closed by every change of state, whatever the new one is.
    ShowObjectOf(RewardScreenUI, false);
    ShowObjectOf(CustomizePlayerUI, state == S::CustomizeCharacter);
    ShowObjectOf(CustomizeBikeUI, state == S::CustomizeBike);
    ShowObjectOf(resourcesUI, In(state, {S::Garage, S::CustomizeCharacter, S::CustomizeBike,
                                         S::GameModeSelection, S::Shop}));
    Show(CustomizeButtonParent, In(state, {S::Garage, S::CustomizeCharacter, S::CustomizeBike}));
    AnimatorCalls::SetBool(BikeTabAnimator.Get(), "IsActive", state == S::CustomizeBike);
    AnimatorCalls::SetBool(CharacterTabAnimator.Get(), "IsActive", state == S::CustomizeCharacter);
    Show(MenuEnvironment, menuOn);
    Show(PvpEnvironment, state == S::PvpScreen);
    Show(PvpScreen, state == S::PvpScreen);
    // The PvP surroundings replace the customisation ones, so the two are not shown together.
    Show(CustomizationEnvironment, menuOn && state != S::PvpScreen);
    Show(GameModeSelectionScreen, state == S::GameModeSelection);
    ShowObjectOf(GenderSwitch, state == S::Garage);
    Show(MenuSideBar,
         In(state, {S::Levels, S::CustomizeCharacter, S::CustomizeBike, S::GameModeSelection, S::Shop}));
    Show(TournamentScreen, state == S::Tournament);

    UpdateResourcesUI();
    // Remembers the last state other than Levels, so that the map can be left for the screen it
    // was opened from: after Shop and then Levels, this still holds Shop.
    if (state != S::Levels) previouslyOpenedUI = state;
    // Null is a level running: the menu's own card and buttons must not sit over its controls.
    SetPlayerExperienceHolderVisibility(menuOn && state != S::CustomizeCharacter &&
                                        state != S::CustomizeBike);
    // Null as the second argument means no override, so the state picks its own camera. The
    // character screen was switched on above, before this call toggles its helmet.
    SetCameraAccordingToState(state, MainMenuCameraState::Null);
    Show(ContinueButton, In(state, {S::Garage, S::Levels, S::CustomizeCharacter}));
    Show(SettingsButton, menuOn);
    ShowObjectOf(VignetteUpper, menuOn);
    ShowObjectOf(VignetteLower, menuOn);
    ShowObjectOf(ShopUI, state == S::Shop);
    if (state == S::CustomizeBike || state == S::Garage) {
        if (LevelController* level = LevelController::Instance())
            level->SetShadowDistanceQualitySettings(true);
    }
    if (::SideBarUI* sideBar = SideBarUI.Get()) sideBar->SetAccordingToState(state);
    if (engine::Animator* header = HeaderAnimator.Get()) {
        engine::Transform* parent = header->transform().Parent();
        Show(&header->gameObject(), false);
        if (parent != nullptr) Show(&parent->gameObject(), false);
    }
    if (engine::Text* header = HeaderText.Get())
        header->text = state == S::GameModeSelection ? "Choose Tournament" : "Choose Level";
}

// Chooses the camera for a state unless the caller names one. A camera other than Null wins
// outright and skips the rest, including the helmet toggle.
void MainMenuUI::SetCameraAccordingToState(MainMenuState state, MainMenuCameraState cameraState) {
    using C = MainMenuCameraState;
    if (cameraState != C::Null) {
        SetAllCameras(cameraState);
        return;
    }
    C camera = C::Null;
    switch (state) {
        case S::Null:
            camera = C::Null;
            break;
        case S::Garage:
            camera = C::Default;
            break;
        case S::Levels:
            camera = C::Levels;
            break;
        case S::CustomizeCharacter:
            camera = C::Head;
            break;
        case S::CustomizeBike:
            camera = C::Bike;
            break;
        // Both tournament screens share one camera.
        case S::Tournament:
        case S::GameModeSelection:
            camera = C::Tournament;
            break;
        case S::PvpScreen:
            camera = C::PVPScreen;
            break;
        case S::Shop:
            camera = C::Shop;
            break;
        default:
            // A state without a case is logged, and camera stays Null, which switches every camera
            // off.
            engine::Log::Error("STATE NOT SUPPOTED IN THE FUNCTION: " + MainMenuStateName(state));
            break;
    }
    // The blur follows the camera shown, once per switch.
    SetAllCameras(camera);
    if (state == S::CustomizeCharacter) {
        if (::CustomizePlayerUI* rider = CustomizePlayerUI.Get()) rider->ToggleHelmet();
    }
}

// Maps a camera state to its scene object, or null for Null, for a value out of range and for a
// reference that is not set.
engine::SceneObject* MainMenuUI::CameraObject(MainMenuCameraState cameraState) const {
    // The order must match MainMenuCameraState from Default to PVPScreen, since the position is
    // the value less one: Head is 3 and takes cameras[2], the helmet camera. A new camera also
    // needs kMainMenuCameraCount raised.
    const engine::Ref<engine::SceneObject>* cameras[kMainMenuCameraCount] = {
        &DefaultVirtualCamera, &CharacterVirtualCamera, &HelmetVirtualCamera,
        &ShirtVirtualCamera,   &PantsVirtualCamera,     &BikeVirtualCamera,
        &LevelUpVirtualCamera, &LevelSelectionCamera,   &SettingsCamera,
        &ShopCamera,           &TournamentCamera,       &PvpCamera};
    // Null becomes -1 and fails the range check below.
    const int i = static_cast<int>(cameraState) - 1;
    return i >= 0 && i < kMainMenuCameraCount ? cameras[i]->Get() : nullptr;
}

// Turns on the camera asked for and turns the others off. Null matches none of them, as the loop
// starts at 1, so all go dark.
void MainMenuUI::SetAllCameras(MainMenuCameraState cameraState) {
    currentCameraState = cameraState;
    for (int c = 1; c <= kMainMenuCameraCount; ++c) {
        const auto state = static_cast<MainMenuCameraState>(c);
        Show(CameraObject(state), state == cameraState);
    }
    // The blur depends on both the camera and the state, so it is adjusted after both are up to
    // date.
    if (BlurImageOptions* blur = BlurImage.Get()) blur->AdjustBlurVisibility(cameraState, _state);
}

// Continue depends on the current screen: bike to map, map to level, character back to bike. In
// the remaining states the press is ignored.
void MainMenuUI::OnLevelSelectionButtonClicked() {
    switch (_state) {
        case S::Null:
        case S::CustomizeBike:
            // The bike being looked at is equipped before the state change hides the bike screen.
            if (BikeCustomizationUI* garage = CustomizeBikeUI.Get()) garage->EquipCurrentBike(true);
            SetMainMenuState(S::Levels);
            break;
        case S::Levels:
            // The map starts the level it has selected; the state is not changed here.
            if (::LevelSelectionUI* map = LevelSelection.Get()) map->LoadLevelWithCurrentIndex();
            break;
        case S::CustomizeCharacter:
            SetMainMenuState(S::CustomizeBike);
            break;
        default:
            break;
    }
}

void MainMenuUI::OnTournamentButtonPressed() {
    SetMainMenuState(S::Tournament);
    SetAllCameras(MainMenuCameraState::Tournament);
}

void MainMenuUI::OnSideBarLevelSelectionClicked() {
    SetMainMenuState(S::Levels);
}

// Applies the current state again, not an earlier one. ToggleSettingsScreen moves the camera
// without touching _state, so coming from Shop, _state is still Shop and its camera returns. To go
// back to an earlier screen, use OpenPreviouslyOpenedMainMenuState.
void MainMenuUI::SetMainMenuStateBackToPrevious() {
    SetMainMenuState(_state);
    SetCameraAccordingToState(_state, MainMenuCameraState::Null);
}

void MainMenuUI::SetMainMenuToPVPState() {
    SetMainMenuState(S::PvpScreen);
    SetAllCameras(MainMenuCameraState::PVPScreen);
}

// Resumes a tournament that has started and otherwise offers the choice of mode. Without a
// tournament screen instance, it counts as not started.
void MainMenuUI::SetMainMenuToGameModeSelectionScreen() {
    const TournamentScreenUI* tournament = TournamentScreenUI::Instance();
    const bool underWay = tournament != nullptr &&
                          tournament->tournamentState != TournamentScreenUI::TournamentState::NotStarted;
    SetMainMenuState(underWay ? S::Tournament : S::GameModeSelection);
    SetAllCameras(MainMenuCameraState::Tournament);
}

void MainMenuUI::OpenCharacterCustomization() {
    SetMainMenuState(S::CustomizeCharacter);
}

void MainMenuUI::OpenShopUI() {
    SetMainMenuState(S::Shop);
}

void MainMenuUI::OpenBikeCustomization() {
    SetMainMenuState(S::CustomizeBike);
}

// From the level map this returns to the screen before it. From any other state it applies that
// same state again, because SetMainMenuState has already recorded it.
void MainMenuUI::OpenPreviouslyOpenedMainMenuState() {
    SetMainMenuState(previouslyOpenedUI);
}

// Only opens the settings. The camera is overridden while _state stays as it is, which is what
// lets SetMainMenuStateBackToPrevious restore the view.
void MainMenuUI::ToggleSettingsScreen() {
    Show(SettingsMenu, true);
    SetCameraAccordingToState(_state, MainMenuCameraState::Settings);
}

// Rewrites the counters' text. Call it after changing a balance, as the reward and ticket methods
// do; SetMainMenuState also calls it on each change.
void MainMenuUI::UpdateResourcesUI() {
    if (ResourceInfoUI* counters = resourcesUI.Get()) counters->SetTextValues();
}

void MainMenuUI::SetPlayerExperienceHolderVisibility(bool visible) {
    if (PlayerInformationHolderUI* holder = playerInformationHolder.Get()) holder->SetVisibility(visible);
}

void MainMenuUI::NotEnoughResourceFlash(PurchaseResourceTypes resource) {
    if (ResourceInfoUI* counters = resourcesUI.Get()) counters->FlashNoResources(resource);
}

REFLECT(MainMenuUI, FIELD(LevelSelection), FIELD(RewardScreenUI), FIELD(ShopUI), FIELD(GarageUI),
        FIELD(LevelSelectionUI), FIELD(CustomizeButtonParent), FIELD(ContinueButton), FIELD(SettingsMenu),
        FIELD(MenuEnvironment), FIELD(MenuSideBar), FIELD(TournamentScreen), FIELD(PvpScreen),
        FIELD(PvpEnvironment), FIELD(CustomizationEnvironment), FIELD(GameModeSelectionScreen),
        FIELD(TournamentTimeLeftObject), FIELD(FreeTicketWindow), FIELD(DefaultVirtualCamera),
        FIELD(CharacterVirtualCamera), FIELD(HelmetVirtualCamera), FIELD(ShirtVirtualCamera),
        FIELD(PantsVirtualCamera), FIELD(BikeVirtualCamera), FIELD(LevelUpVirtualCamera),
        FIELD(LevelSelectionCamera), FIELD(SettingsCamera), FIELD(ShopCamera), FIELD(PvpCamera),
        FIELD(TournamentCamera), FIELD(rateMeDialog), FIELD(resourcesUI), FIELD(playerInformationHolder),
        FIELD(CongratulationsScreen), FIELD(BlurImage), FIELD(VignetteUpper), FIELD(VignetteLower),
        FIELD(GenderSwitch), FIELD(SideBarUI), FIELD(HeaderText), FIELD(CoinRewardTemplate),
        FIELD(GemRewardTemplate), FIELD(RewardWindow), FIELD(GameModeSelectionScreenScript),
        FIELD(confirmationWindow), FIELD(CustomizePlayerUI), FIELD(BikeTabAnimator),
        FIELD(CharacterTabAnimator), FIELD(HeaderAnimator), FIELD(CustomizeBikeUI),
        FIELD(ReorderTheseToLastInOrder), FIELD(openThisUponEnteringMenu), FIELD(SettingsButton),
        FIELD(TournamentTimeLeftText), FIELD(TimeLeftAnimator), METHOD(OnLevelSelectionButtonClicked),
        METHOD(OnTournamentButtonPressed), METHOD(OnSideBarLevelSelectionClicked),
        METHOD(SetMainMenuStateBackToPrevious), METHOD(SetMainMenuToPVPState),
        METHOD(SetMainMenuToGameModeSelectionScreen), METHOD(OpenCharacterCustomization), METHOD(OpenShopUI),
        METHOD(OpenBikeCustomization), METHOD(OpenPreviouslyOpenedMainMenuState),
        METHOD(ToggleSettingsScreen), METHOD(UpdateResourcesUI), METHOD(HandlePopUpsAfterLevel),
        METHOD(HandlePopUpsAtStart), METHOD(OnCurrencyRewardClosed), METHOD(SetMainMenuState),
        METHOD(OpenMainMenu));
