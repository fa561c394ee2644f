// The menu's start, its return from a level, the after-level pop-up chain and the reward pop-ups.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bike/sound/sound_controller.h"
#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "core/ui/widget_switches.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/objects/secrets/secret_collectible_manager.h"
#include "level/scene_controller.h"
#include "menus/customisation/customize_player_ui.h"
#include "menus/dialogs/confirmation_window_ui.h"
#include "menus/dialogs/rate_me_dialog_ui.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/mainmenu/menu_core_hooks.h"
#include "menus/mainmenu/menu_widgets.h"
#include "menus/notifications/player_information_holder_ui.h"
#include "menus/rewards/congratulations_screen_ui.h"
#include "menus/rewards/currency_reward_screen.h"
#include "menus/rewards/daily_free_ticket_window.h"
#include "menus/rewards/reward_screen_ui.h"
#include "menus/shop/shop_ui.h"
#include "menus/tournament/game_mode_selection_screen.h"
#include "menus/widgets/layout_components.h"
#include "online/ad_manager.h"
#include "online/tournament/tournament_manager.h"

namespace {

using widgets::Show;
using widgets::ShowObjectOf;

}  // namespace

MainMenuUI::MainMenuUI() = default;
MainMenuUI::~MainMenuUI() = default;

// Registers the menu, loads the unlock table that Start claims from, and installs the hooks.
void MainMenuUI::Awake() {
    engine::Singleton<MainMenuUI>::Set(this);
    levelProgressUnlocksSO = LevelProgressUnlocksSO::Load();
    // Their own creation handlers run once, so their controllers exist before they are first shown.
    for (const engine::Ref<engine::SceneObject>* screen : {&TournamentScreen, &PvpScreen}) {
        // Only a screen that is switched off needs this; one that is already on is left alone.
        if (engine::SceneObject* o = screen->Get(); o != nullptr && !o->activeSelf()) {
            o->SetActive(true);
            o->SetActive(false);
        }
    }
    // The countdown display stays hidden until SetTimeLeftTillNextRoundTo switches it on.
    Show(TournamentTimeLeftObject.Get(), false);
    hooks_ = MakeMenuCoreHooks(*this);
    MainMenuHooks::Set(hooks_.get());
}

// The hooks are withdrawn here, while hooks_ still owns them, so that no pointer to them stays
// registered after the menu is gone.
void MainMenuUI::OnDestroy() {
    MainMenuHooks::Remove(hooks_.get());
    engine::Singleton<MainMenuUI>::Release(this);
}

void MainMenuUI::Start() {
    // The start-up may already have sent a new player into the first level (state Null).
    if (!stateChosen_) SetMainMenuState(MainMenuState::CustomizeBike);
    LevelDataManager* levels = LevelDataManager::Instance();
    // A new player is one on the first start with no stars in level 0. A missing level manager
    // counts as no stars. This runs after the state is set because SetMainMenuState switches these
    // same widgets on and would undo the hiding.
    if (PlayerPrefsHelper::IsFirstStart() && (levels == nullptr || levels->GetStarsFromLevel(0) == 0)) {
        ShowObjectOf(resourcesUI, false);
        Show(GarageUI.Get(), false);
        Show(CustomizeButtonParent.Get(), false);
    }
    ShowObjectOf(CongratulationsScreen, false);
    if (BikeCustomizationUI* garage = CustomizeBikeUI.Get()) garage->InitializeBikeGarage();
    if (PlayerInformationHolderUI* holder = playerInformationHolder.Get()) {
        holder->SetPlayerName();
        holder->StartNextNotification();
    }
    levelProgressUnlocksSO.ClaimAllRewardsThatAreUnClaimed();
    // Each overlay moves to the end in turn, so the list's order is kept: A, B, C end up as the
    // last three siblings with C last of all, given a common parent. Unset entries are skipped.
    for (const engine::Ref<engine::Transform>& overlay : ReorderTheseToLastInOrder) {
        if (overlay) overlay->SetAsLastSibling();
    }
    // The blur goes behind the upper vignette, and that behind the lower one.
    if (engine::Image* lower = VignetteLower.Get()) lower->transform().SetAsFirstSibling();
    // Each move to the front pushes the earlier ones back by one place, so the element moved last
    // comes first. Changing the order of these calls changes the layering.
    if (engine::Image* upper = VignetteUpper.Get()) upper->transform().SetAsFirstSibling();
    if (BlurImageOptions* blur = BlurImage.Get()) {
        if (blur->BlurImage) blur->BlurImage->transform().SetAsFirstSibling();
    }
    // The result is not needed here, as no other pop-up competes for the start.
    // HandlePopUpsAfterLevel uses it to end its chain.
    TryToShownFreeTicketWindow();
}

// Leaves the choice of screen to openThisUponEnteringMenu, with the bike screen as the fallback,
// then starts the menu music, saves the collected secrets and lets the ad manager ask for consent.
// Each of these managers may be absent.
void MainMenuUI::OpenMainMenu(bool /*toLevels*/) {
    const MainMenuState state = openThisUponEnteringMenu != MainMenuState::Null
                                    ? openThisUponEnteringMenu
                                    : MainMenuState::CustomizeBike;
    // Used up before the state is set, so a return screen holds for one visit to the menu only.
    openThisUponEnteringMenu = MainMenuState::Null;
    SetMainMenuState(state);
    if (SoundController* sound = SoundController::Instance()) sound->PlayMenuMusic();
    if (SecretCollectibleManager* secrets = SecretCollectibleManager::Instance())
        secrets->SaveSecretCollectibleData();
    if (AdManager* ads = AdManager::Instance()) ads->AskConsentIfShould();
}

// At most one pop-up opens per return: each step reports whether it opened something, and the
// first that did ends the chain. The order is therefore the priority.
void MainMenuUI::HandlePopUpsAfterLevel() {
    if (TryToShownFreeTicketWindow()) return;
    if (RemoveAdsPopUp()) return;
    TryToOpenRateMeDialog();
}

// Grants the free ticket and opens its window, and returns true only when it did so. Without a
// tournament or level manager nothing is given.
bool MainMenuUI::TryToShownFreeTicketWindow() {
    TournamentManager* tournament = TournamentManager::Instance();
    const LevelDataManager* levels = LevelDataManager::Instance();
    // The highest open level must be past the unlock level, not just equal to it: with an unlock
    // level of 5, an open level of 5 gives no ticket and 6 does.
    if (tournament == nullptr || levels == nullptr ||
        tournament->TournamentUnlockLevel >= levels->GetHighestOpenLevelNumber() ||
        !tournament->IsFreeTicketAvailable())
        return false;
    // The ticket is granted before the window opens, so it does not depend on how the window is
    // closed, and the counters are refreshed after the grant to include it.
    tournament->GetFreeTicket();
    UpdateResourcesUI();
    OpenRewardScreenWithState(RewardedState::DailyTicket, "", "");
    return true;
}

bool MainMenuUI::RemoveAdsPopUp() {
    // The remove-advertisements offer opens in the shop's purchase pop-up, which the game does not have
    // yet.
    return false;
}

bool MainMenuUI::TryToOpenRateMeDialog() {
    RateMeDialogUI* dialog = rateMeDialog.Get();
    return dialog != nullptr && dialog->TryToOpenRateMeDialog();
}

// Acts only for the Garage state: the earlier bike is selected first, because the scroll that
// follows goes to the current selection.
void MainMenuUI::RefreshSelectedBikeOnGarageOpened(MainMenuState state) {
    if (state != MainMenuState::Garage) return;
    if (BikeCustomizationUI* garage = CustomizeBikeUI.Get()) {
        garage->SelectPreviouslySelectedBike();
        garage->ScrollToCurrentSelectedBike();
    }
}

void MainMenuUI::OpenRewardScreenWithState(RewardedState state, const std::string& sprite,
                                           const std::string& breadText) {
    // The window's contents are set before its object is shown.
    if (DailyFreeTicketWindow* window = RewardWindow.Get()) window->SetToState(state, sprite, breadText);
    Show(FreeTicketWindow.Get(), true);
}

// Gives either the one item named by setId and setSlot, or amountOfRewards random items when setId
// is zero or less. With a named item, amountOfRewards is not used.
void MainMenuUI::OpenRewardChest(int amountOfRewards, int setId, ItemEquipmentSlot setSlot) {
    ItemDataManager* items = ItemDataManager::Instance();
    if (items == nullptr) return;
    std::vector<SingleItemData> rewards;
    if (setId > 0) {
        // The item is looked up only if the slot knows its id; an unknown one is logged, and
        // neither an item nor a screen follows.
        const SingleItemData* item =
            items->IsKnownItem(setSlot, setId) ? items->GetItemDataWithIdForSlot(setId, setSlot) : nullptr;
        if (item == nullptr) {
            engine::Log::Error("No item " + std::to_string(setId) + " in slot " + SlotName(setSlot) +
                               " for a chest");
            return;
        }
        rewards.push_back(*item);
    } else {
        rewards = items->ItemDataAllSO.GetRandomItemsWithoutDefaults(amountOfRewards);
    }
    // What the chest shows is given: the items are owned and marked new before the screen opens.
    for (const SingleItemData& item : rewards) {
        // An item already owned is not added a second time, but it is still marked new and still
        // shown in the chest.
        if (!items->DoesPlayerOwnTheItem(item.ItemId, item.EquipmentSlot()))
            items->OnItemAddedToInventory(item.ItemId, item.EquipmentSlot());
        items->AddNotificationToItem(item.EquipmentSlot(), item.ItemId);
    }
    // A random draw can come back empty, and then the screen stays closed.
    if (rewards.empty()) return;
    // The field has the same name as its class and hides it inside the methods, so the type needs
    // the leading ::. Other fields here follow the same pattern.
    if (::RewardScreenUI* screen = RewardScreenUI.Get()) {
        Show(&screen->gameObject(), true);
        screen->StartRewardProcedure(rewards);
    }
}

// Adds the amount to the stored balance, refreshes the counters and then shows a pop-up. The
// pop-up is display only: with no template set, the player still receives the currency.
void MainMenuUI::OpenCurrencyReward(Currency currency, int amount, bool tryToOpenDaily) {
    // Remembered for OnCurrencyRewardClosed, which decides whether the daily reward follows this
    // one.
    shouldOpenDaily = tryToOpenDaily;
    LocalDataManager* store = LocalDataManager::Instance();
    if (currency == Currency::None || store == nullptr) {
        engine::Log::Warning("A currency reward of " + std::to_string(amount) +
                             " without a currency: nothing given");
        return;
    }
    // None was turned away above; whatever else is not Coins is credited as gems. With 120 coins
    // stored, a reward of 50 stores 170.
    if (currency == Currency::Coins) {
        store->SetCoins(store->Coins() + amount);
    } else {
        store->SetGems(store->Gems() + amount);
    }
    UpdateResourcesUI();
    const CurrencyRewardScreen* original =
        currency == Currency::Coins ? CoinRewardTemplate.Get() : GemRewardTemplate.Get();
    if (original == nullptr) return;
    // Works on a copy placed under the menu, so the template stays unchanged for the next reward.
    // The amount is set before the copy is shown.
    engine::SceneObject& copy = engine::Instantiate(original->gameObject(), &transform());
    if (CurrencyRewardScreen* screen = copy.GetComponent<CurrencyRewardScreen>())
        screen->SetAmountOfCurrency(amount);
    Show(&copy, true);
}

void MainMenuUI::OnCurrencyRewardClosed() {
    if (!shouldOpenDaily) return;
    // Cleared at once, so one closed pop-up leads to at most one daily reward.
    shouldOpenDaily = false;
    TournamentManager* tournament = TournamentManager::Instance();
    if (tournament == nullptr || !tournament->IsDailyTournamentWinRewardAvailable()) return;
    // Claimed before the gems are given. The false passed below keeps shouldOpenDaily off, so
    // closing the gem pop-up ends the chain instead of starting it again.
    tournament->ClaimDailyTournamentReward();
    OpenCurrencyReward(Currency::Gems, tournament->dailyGemReward, false);
    if (::GameModeSelectionScreen* page = GameModeSelectionScreenScript.Get()) page->OnDailyRewardClaimed();
}

void MainMenuUI::OpenCongratulationsScreen(const LevelProgressUnlock& data) {
    CongratulationsScreenUI* screen = CongratulationsScreen.Get();
    if (screen == nullptr) return;
    screen->OpenCongratulationsScreen(data);
    Show(&screen->gameObject(), true);
}

// Takes shared ownership of the confirmable and moves it on to the window. Without a window the
// request is dropped and nothing is confirmed.
void MainMenuUI::ToggleConfirmWindow(std::shared_ptr<Confirmable> confirmable, bool showConfirmButton) {
    ConfirmationWindowUI* window = confirmationWindow.Get();
    if (window == nullptr) return;
    Show(&window->gameObject(), true);
    window->OpenConfirmationWindow(std::move(confirmable), showConfirmButton);
}

void MainMenuUI::UpdatePlayerInformationHolder() {
    PlayerInformationHolderUI* holder = playerInformationHolder.Get();
    // An inactive card is left alone, and this call does not start its notifications.
    if (holder != nullptr && holder->isActiveAndEnabled()) holder->StartNotificationProcess();
}

void MainMenuUI::SetPlayerNameToPlayerExperienceHolder() {
    if (PlayerInformationHolderUI* holder = playerInformationHolder.Get()) holder->SetPlayerName();
}

void MainMenuUI::ResetPlayerNotificaionQueue() {
    if (PlayerInformationHolderUI* holder = playerInformationHolder.Get()) holder->ResetNotificationQueue();
}

void MainMenuUI::SetGenderToggleButton() {
    SwitchButton* toggle = GenderSwitch.Get();
    const ::CustomizePlayerUI* rider = CustomizePlayerUI.Get();
    // The switch is on for a rider who is not male, hence the negation.
    if (toggle != nullptr && rider != nullptr) toggle->ToggleButtonTo(!rider->IsMale());
}

void MainMenuUI::InitializeShopIAPItems() {
    if (::ShopUI* shop = ShopUI.Get()) shop->InitializeShopIAPItems();
}

void MainMenuUI::UpdateCustomizeUIOnItemBought() {
    if (::CustomizePlayerUI* rider = CustomizePlayerUI.Get()) rider->OnItemBought();
}

// Hands the work to the level map when there is one, selecting the index first because the map
// loads whatever is selected. A negative index does nothing.
void MainMenuUI::StartLevel(int levelIndex) {
    if (levelIndex < 0) return;
    if (::LevelSelectionUI* map = LevelSelection.Get()) {
        map->SetSelectedIndex(levelIndex);
        map->LoadLevelWithCurrentIndex();
        return;
    }
    // A menu without a map still starts the level as the map would.
    SetMainMenuState(MainMenuState::Null);
    ResetPlayerNotificaionQueue();
    if (GameUI* hud = GameUI::Instance()) hud->OnResumeClicked(true);
    // The level controller learns the index before the scene controller starts loading it.
    if (LevelController* level = LevelController::Instance()) level->SetLevelIndex(levelIndex);
    if (SceneController* scenes = SceneController::Instance()) scenes->LoadLevel(levelIndex);
    if (AdManager* ads = AdManager::Instance()) ads->TryToShowInterstitial();
}
