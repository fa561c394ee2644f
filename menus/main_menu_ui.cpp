/*
 * Switches the main menu between its bike screen and level map, and hides it when a level starts.
 * Every change of screen goes through SetMainMenuState, which records the state and derives from
 * it what is visible. Awake registers the menu and installs a hooks object through which other
 * code can press Continue or grant a chest item, and OnDestroy takes both away again.
 */
#include "menus/main_menu_ui.h"

#include "bike/sound/sound_controller.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/progress/item_data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/objects/secrets/secret_collectible_manager.h"
#include "level/scene_controller.h"
#include "online/ad_manager.h"

namespace {
// Touches the object only when its own switch differs, so setting the same state twice does not
// activate anything again. An unset reference is ignored.
void Show(const engine::Ref<engine::SceneObject>& object, bool on) {
    if (engine::SceneObject* o = object.Get(); o != nullptr && o->activeSelf() != on) o->SetActive(on);
}

// What the core managers reach of the menu while it exists.
class MenuHooks : public MainMenuHooks {
public:
    // Holds a plain reference, which is valid because the menu owns this object through hooks_.
    explicit MenuHooks(MainMenuUI& menu) : menu_(menu) {}
    bool HasMainMenu() const override { return true; }
    void OnLevelSelectionButtonClicked() override { menu_.OnLevelSelectionButtonClicked(); }
    // No chest screen: the item is granted and marked new at once.
    void OpenRewardChest(int amountOfRewards, int setId, int setSlot) override {
        ItemDataManager* items = ItemDataManager::Instance();
        if (items == nullptr) return;
        // Only a positive setId names an item. Zero or less asks for random rewards, which are
        // logged and not given.
        if (setId <= 0) {
            engine::Log::Warning("Random chest rewards are not available; " +
                                 std::to_string(amountOfRewards) + " not given");
            return;
        }
        const auto slot = static_cast<ItemEquipmentSlot>(setSlot);
        // The two calls take the id and the slot in opposite order.
        items->OnItemAddedToInventory(setId, slot);
        items->AddNotificationToItem(slot, setId);
    }

private:
    MainMenuUI& menu_;
};
}  // namespace

MainMenuUI* MainMenuUI::Instance() {
    return engine::Singleton<MainMenuUI>::Get();
}

// Defined here because destroying the unique_ptr needs the full MainMenuHooks type, which the
// header only declares.
MainMenuUI::~MainMenuUI() = default;

void MainMenuUI::Awake() {
    engine::Singleton<MainMenuUI>::Set(this);
    hooks_ = std::make_unique<MenuHooks>(*this);
    MainMenuHooks::Set(hooks_.get());
}

void MainMenuUI::Start() {
    // The flag is needed because Null is both the initial value and a state that can be chosen;
    // testing state_ alone could not tell them apart.
    if (!stateChosen_) SetMainMenuState(MainMenuState::CustomizeBike);
}

void MainMenuUI::OnDestroy() {
    // If another menu has registered since, the singleton and hooks belong to it and must stay.
    if (!engine::Singleton<MainMenuUI>::Is(this)) return;
    engine::Singleton<MainMenuUI>::Set(nullptr);
    MainMenuHooks::Remove(hooks_.get());
}

// Only Garage, CustomizeBike and Levels have a screen here; any other state but Null leaves the
// canvas on with both screens hidden.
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
    // Cleared after reading so that the return screen applies once; the next call falls back to
    // the bike screen.
    openThisUponEnteringMenu = MainMenuState::Null;
    SetMainMenuState(state);
    if (SoundController* sound = SoundController::Instance()) sound->PlayMenuMusic();
    if (SecretCollectibleManager* secrets = SecretCollectibleManager::Instance())
        secrets->SaveSecretCollectibleData();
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
    // Checked before the menu is hidden, so a negative index or an absent scene controller leaves
    // the menu as it was.
    if (levelIndex < 0 || scenes == nullptr) return;
    SetMainMenuState(MainMenuState::Null);
    scenes->LoadLevel(levelIndex);
    if (LevelController* level = LevelController::Instance()) level->SetLevelIndex(levelIndex);
    if (GameUI* hud = GameUI::Instance()) hud->OnResumeClicked(true);
}

REFLECT(MainMenuUI, FIELD(LevelSelection), FIELD(MenuCanvas), FIELD(BikeScreen), FIELD(LevelsScreen),
        FIELD(openThisUponEnteringMenu), METHOD(OnLevelSelectionButtonClicked),
        METHOD(HandlePopUpsAfterLevel));
