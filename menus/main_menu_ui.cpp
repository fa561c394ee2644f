#include "menus/main_menu_ui.h"

#include "bike/sound/sound_controller.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/progress/item_data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/dialogs/rate_me_dialog_ui.h"
#include "menus/notifications/notification_center_ui.h"
#include "menus/notifications/player_information_holder_ui.h"
#include "online/ad_manager.h"

namespace {
void Show(const engine::Ref<engine::SceneObject>& object, bool on) {
    if (engine::SceneObject* o = object.Get(); o != nullptr && o->activeSelf() != on) o->SetActive(on);
}

// What the core managers reach of the menu while it exists.
class MenuHooks : public MainMenuHooks {
public:
    explicit MenuHooks(MainMenuUI& menu) : menu_(menu) {}
    bool HasMainMenu() const override { return true; }
    void OnLevelSelectionButtonClicked() override { menu_.OnLevelSelectionButtonClicked(); }
    // No chest screen: the item is granted and marked new at once.
    void OpenRewardChest(int amountOfRewards, int setId, int setSlot) override {
        ItemDataManager* items = ItemDataManager::Instance();
        if (items == nullptr) return;
        if (setId <= 0) {
            engine::Log::Warning("Random chest rewards are not available; " +
                                 std::to_string(amountOfRewards) + " not given");
            return;
        }
        const auto slot = static_cast<ItemEquipmentSlot>(setSlot);
        items->OnItemAddedToInventory(setId, slot);
        items->AddNotificationToItem(slot, setId);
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
    MainMenuUI& menu_;
};
}  // namespace

MainMenuUI* MainMenuUI::Instance() {
    return engine::Singleton<MainMenuUI>::Get();
}

MainMenuUI::~MainMenuUI() = default;

void MainMenuUI::Awake() {
    engine::Singleton<MainMenuUI>::Set(this);
    hooks_ = std::make_unique<MenuHooks>(*this);
    MainMenuHooks::Set(hooks_.get());
}

void MainMenuUI::Start() {
    if (!stateChosen_) SetMainMenuState(MainMenuState::CustomizeBike);
    if (PlayerInformationHolderUI* holder = playerInformationHolder.Get()) {
        holder->SetPlayerName();
        holder->StartNextNotification();
    }
}

void MainMenuUI::HandlePopUpsAfterLevel() {
    if (RateMeDialogUI* rateMe = rateMeDialog.Get()) rateMe->TryToOpenRateMeDialog();
}

void MainMenuUI::UpdatePlayerInformationHolder() {
    PlayerInformationHolderUI* holder = playerInformationHolder.Get();
    if (holder != nullptr && holder->isActiveAndEnabled()) holder->StartNotificationProcess();
}

void MainMenuUI::ShowPlayerName() {
    if (PlayerInformationHolderUI* holder = playerInformationHolder.Get()) holder->SetPlayerName();
}

// The window takes the screen's place; closing it shows the state's screen again.
void MainMenuUI::OnSettingsButtonClicked() {
    engine::SceneObject* settings = SettingsWindow.Get();
    if (settings == nullptr || settings->activeSelf()) return;
    Show(BikeScreen, false);
    Show(LevelsScreen, false);
    settings->SetActive(true);
}

void MainMenuUI::OnDestroy() {
    if (!engine::Singleton<MainMenuUI>::Is(this)) return;
    engine::Singleton<MainMenuUI>::Set(nullptr);
    MainMenuHooks::Remove(hooks_.get());
}

void MainMenuUI::SetMainMenuState(MainMenuState state) {
    state_ = state;
    stateChosen_ = true;
    const bool bikeScreen = state == MainMenuState::Garage || state == MainMenuState::CustomizeBike;
    Show(MenuCanvas, state != MainMenuState::Null);
    Show(BikeScreen, bikeScreen);
    Show(LevelsScreen, state == MainMenuState::Levels);
    if (bikeScreen) {
        if (LevelController* level = LevelController::Instance())
            level->SetShadowDistanceQualitySettings(true);
    }
}

void MainMenuUI::OpenMainMenu(bool /*toLevels*/) {
    const MainMenuState state = openThisUponEnteringMenu != MainMenuState::Null
                                    ? openThisUponEnteringMenu
                                    : MainMenuState::CustomizeBike;
    openThisUponEnteringMenu = MainMenuState::Null;
    SetMainMenuState(state);
    if (SoundController* sound = SoundController::Instance()) sound->PlayMenuMusic();
    if (AdManager* ads = AdManager::Instance()) ads->AskConsentIfShould();
}

void MainMenuUI::OnLevelSelectionButtonClicked() {
    switch (state_) {
        case MainMenuState::Null:
        case MainMenuState::CustomizeBike:
            SetMainMenuState(MainMenuState::Levels);
            break;
        case MainMenuState::Levels:
            if (LevelSelectionUI* selection = LevelSelection.Get())
                StartLevel(selection->indexOfSelectedButton);
            break;
        case MainMenuState::CustomizeCharacter:
            SetMainMenuState(MainMenuState::CustomizeBike);
            break;
        default:
            break;
    }
}

void MainMenuUI::StartLevel(int levelIndex) {
    SceneController* scenes = SceneController::Instance();
    if (levelIndex < 0 || scenes == nullptr) return;
    SetMainMenuState(MainMenuState::Null);
    if (PlayerInformationHolderUI* holder = playerInformationHolder.Get()) holder->ResetNotificationQueue();
    scenes->LoadLevel(levelIndex);
    if (LevelController* level = LevelController::Instance()) level->SetLevelIndex(levelIndex);
    if (GameUI* hud = GameUI::Instance()) hud->OnResumeClicked(true);
    // Shown while the level loads; the loader holds the level back until it closes (at most 5 s).
    if (AdManager* ads = AdManager::Instance()) ads->TryToShowInterstitial();
}

REFLECT(MainMenuUI, FIELD(LevelSelection), FIELD(MenuCanvas), FIELD(BikeScreen), FIELD(LevelsScreen),
        FIELD(playerInformationHolder), FIELD(rateMeDialog), FIELD(SettingsWindow),
        FIELD(openThisUponEnteringMenu), METHOD(OnLevelSelectionButtonClicked),
        METHOD(HandlePopUpsAfterLevel), METHOD(OnSettingsButtonClicked));
