/*
 * Runs the page where the player joins or practises a tournament and gets tickets for it. Joining
 * needs a ticket; without one the player is offered a purchase, and declining that leads to a
 * rewarded advertisement. Tickets from either source are stored in LocalDataManager, after which
 * the menu counters and the tournament cards are refreshed. The advertisement's reward arrives
 * through a subscription held while the page is enabled. Separately, a refresh press starts a
 * timed wait that Update checks each frame until a tournament is available or time runs out.
 */
#include "menus/tournament/game_mode_selection_screen.h"

#include "core/hooks/main_menu_hooks.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "core/ui/widget_switches.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/dialogs/confirmable.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/tournament/tournament_screen_ui.h"
#include "menus/tournament/tournament_single_choise_ui.h"
#include "online/ad_manager.h"
#include "online/tournament/tournament_manager.h"

namespace {

using widgets::Show;

int PriceOfTicket() {
    const TournamentManager* manager = TournamentManager::Instance();
    // Without a manager the price falls back to 200 coins, so the dialog and the purchase still
    // agree on one amount.
    return manager != nullptr ? manager->PriceOfTicket : 200;
}

}  // namespace

bool GameModeSelectionScreen::IsTournamentOpen() {
    const TournamentManager* manager = TournamentManager::Instance();
    const LevelDataManager* levels = LevelDataManager::Instance();
    // The comparison is strict: with an unlock level of 5, the highest open level must be at least
    // 6. A missing manager counts as closed.
    return manager != nullptr && levels != nullptr &&
           manager->TournamentUnlockLevel < levels->GetHighestOpenLevelNumber();
}

void GameModeSelectionScreen::SetIsGameModeOpen() {
    Show(UnlocksAfterScreen, !IsTournamentOpen());
}

void GameModeSelectionScreen::OnEnable() {
    if (LocalDataManager::Instance() == nullptr) return;
    // Ends any wait left over from the last time the page was open; RefreshingObject is hidden
    // below to match.
    pollTournamentTime = -1.0f;
    const bool open = IsTournamentOpen();
    // The name is asked for only once tournaments are open to the player.
    Show(SetNameScreen, !PlayerPrefsHelper::HasSetName() && open);
    const TournamentManager* manager = TournamentManager::Instance();
    Show(RefreshButton, manager == nullptr || !manager->IsTournamentAvailable());
    Show(RefreshingObject, false);
    engine::Ref<GameModeSelectionScreen> self(this);
    // Assigning the member replaces the earlier subscription, so a reward is not handled twice by
    // this page.
    adRewardSubscription_ =
        AdHooks::Current().OnRewardedAdRewarded.SubscribeScoped([self](RewardedAdPlacement p) {
            if (GameModeSelectionScreen* page = self.Get()) page->OnAdForTicketWatched(p);
        });
    SetIsGameModeOpen();
}

void GameModeSelectionScreen::OnDisable() {
    adRewardSubscription_ = {};
}

void GameModeSelectionScreen::OnJoinTournamentPressed() {
    const LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr || store->TournamentTickets() <= 0) {
        // Passing false marks the purchase as part of joining, so a successful one goes on into
        // the tournament.
        ConfirmPurchaseTicket(false);
        return;
    }
    if (::TournamentScreenUI* bracket = TournamentScreenUI.Get()) bracket->StartNewTournament();
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OnTournamentButtonPressed();
}

// Builds the ticket dialog for two situations. With fromButton true the player only buys a ticket;
// with false the purchase continues into joining, and declining offers an advertisement. The
// dialog also opens when coins are short, with a text that says so, and OnTicketPurchased makes
// the binding check.
void GameModeSelectionScreen::ConfirmPurchaseTicket(bool fromButton) {
    MainMenuUI* menu = MainMenuUI::Instance();
    const LocalDataManager* store = LocalDataManager::Instance();
    if (menu == nullptr || store == nullptr) return;
    const int price = PriceOfTicket();
    const bool affordable = store->Coins() >= price;
    auto ticket = std::make_shared<CallBackConfirmable>();
    ticket->headerText = "Buy Ticket?";
    if (fromButton) {
        ticket->descriptionText = affordable ? "Do you want to buy a tournament ticket?"
                                             : "Not enough coins to buy a tournament ticket";
    } else {
        ticket->descriptionText =
            affordable
                ? "Do you want to buy a tournament ticket and join the tournament?"
                : "You need a ticket to enter tournament (costs " + std::to_string(price) + " coins to buy)";
    }
    ticket->UsedSprite = TicketSprite;
    ticket->UseSprite = true;
    ticket->UseResourceButton = true;
    ticket->price = price;
    ticket->usedResource = PurchaseResourceTypes::Coins;
    engine::Ref<GameModeSelectionScreen> self(this);
    // fromButton is inverted because the callback's parameter means join afterwards.
    ticket->callBack = [self, fromButton] {
        if (GameModeSelectionScreen* page = self.Get()) page->OnTicketPurchased(!fromButton);
    };
    if (!fromButton) {
        // Declining to buy offers the advertisement instead.
        ticket->UseResourceButtonForDecline = true;
        ticket->declineCallBack = [self] {
            if (GameModeSelectionScreen* page = self.Get()) page->OnAdForTicketAccepted();
        };
    }
    menu->ToggleConfirmWindow(std::move(ticket), true);
}

void GameModeSelectionScreen::OnTicketPurchased(bool joinTournament) {
    LocalDataManager* store = LocalDataManager::Instance();
    const int price = PriceOfTicket();
    // Price and balance are read again because both may have changed while the dialog was open; if
    // coins are short, nothing is taken and no ticket is given.
    if (store == nullptr || store->Coins() < price) return;
    store->SetCoins(store->Coins() - price);
    store->SetTournamentTickets(store->TournamentTickets() + 1);
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->UpdateResourcesUI();
    if (joinTournament) {
        // The ticket is already stored, so this call finds a count above 0 and joins instead of
        // opening the dialog again.
        OnJoinTournamentPressed();
    } else {
        UpdateJoinAnimatorForButtons();
    }
}

void GameModeSelectionScreen::OnAdForTicketPressed() {
    MainMenuUI* menu = MainMenuUI::Instance();
    if (menu == nullptr) return;
    const AdManager* ads = AdManager::Instance();
    // The cases run from most to least specific: a video is ready, the limit is reached, the
    // service is connected but has no video, and last no connection. Testing the connection before
    // the limit would hide the limit message.
    const bool available = AdHooks::Current().IsRewardedAdAvailable(RewardedAdPlacement::Ticket);
    auto ad = std::make_shared<CallBackConfirmable>();
    if (available) {
        ad->headerText = "Free Ticket?";
        ad->descriptionText = "Do you want a tournament ticket?";
    } else if (ads != nullptr && ads->IsRewardedAdCapped(RewardedAdPlacement::Ticket)) {
        ad->headerText = "No Free Tickets Left";
        ad->descriptionText = "You have watched every ticket video for now. Try again later";
    } else if (ads != nullptr && ads->IsInitialized()) {
        // Connected, but no video has loaded yet.
        ad->headerText = "No Video Yet";
        ad->descriptionText = "There is no video to watch right now. Try again in a moment";
    } else {
        ad->headerText = "No connection";
        ad->descriptionText = "Connect online to get free tournament ticket";
    }
    ad->UsedSprite = TicketSprite;
    ad->UseSprite = true;
    ad->UseResourceButton = true;
    ad->price = 0;
    engine::Ref<GameModeSelectionScreen> self(this);
    ad->callBack = [self] {
        if (GameModeSelectionScreen* page = self.Get()) page->OnAdForTicketAccepted();
    };
    // The dialog opens in every case, since it also explains why there is no video; available
    // tells the window which kind it is.
    menu->ToggleConfirmWindow(std::move(ad), available);
}

void GameModeSelectionScreen::OnAdForTicketAccepted() {
    // No ticket is given here. It is added in OnAdForTicketWatched, when the reward event arrives.
    AdHooks::Current().TryToShowRewardedAd(RewardedAdPlacement::Ticket);
}

void GameModeSelectionScreen::OnAdForTicketWatched(RewardedAdPlacement placement) {
    // The event carries its placement, and rewards for other placements must not add a ticket.
    if (placement != RewardedAdPlacement::Ticket) return;
    LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr) return;
    store->SetTournamentTickets(store->TournamentTickets() + 1);
    if (MainMenuUI* menu = MainMenuUI::Instance()) {
        menu->UpdateResourcesUI();
        menu->OpenRewardScreenWithState(MainMenuHooks::RewardedState::RewardedAdTicket, "",
                                        "You got a tournament ticket!");
    }
    UpdateJoinAnimatorForButtons();
}

// Loads today's tournament level as practice: no ticket is checked or spent and the bracket is not
// started. Only the manager is required, because it names the level; the menu, HUD and controllers
// are each skipped when absent.
void GameModeSelectionScreen::OnPractiseTournamentPressed() {
    const TournamentManager* manager = TournamentManager::Instance();
    if (manager == nullptr) return;
    const int level = manager->TodaysTournamentLevel();
    MainMenuUI* menu = MainMenuUI::Instance();
    if (menu != nullptr) {
        menu->SetMainMenuState(MainMenuState::Null);
        menu->ResetPlayerNotificaionQueue();
    }
    if (GameUI* hud = GameUI::Instance()) hud->OnResumeClicked(true);
    if (LevelController* controller = LevelController::Instance()) controller->SetLevelIndex(level);
    if (SceneController* scenes = SceneController::Instance()) scenes->LoadLevel(level);
    // Makes the menu come back to this page after the practice level.
    if (menu != nullptr) menu->SetOpenStateAfterLevel(MainMenuState::GameModeSelection);
}

void GameModeSelectionScreen::OnDailyRewardClaimed() {
    for (const engine::Ref<TournamentSingleChoiseUI>& card : Tournaments) {
        if (TournamentSingleChoiseUI* c = card.Get()) c->OnDailyRewardCollected();
    }
}

// Called after a ticket is added, so that each card can match its join animation to the new count.
void GameModeSelectionScreen::UpdateJoinAnimatorForButtons() {
    for (const engine::Ref<TournamentSingleChoiseUI>& card : Tournaments) {
        if (TournamentSingleChoiseUI* c = card.Get()) c->EnableAnimatorIfHasTickets();
    }
}

void GameModeSelectionScreen::OnRefreshButtonPressed() {
    TournamentManager* manager = TournamentManager::Instance();
    // The tournament has arrived since the button was shown, so there is nothing to wait for.
    if (manager != nullptr && manager->IsTournamentAvailable()) {
        Show(RefreshButton, false);
        Show(RefreshingObject, false);
        return;
    }
    const engine::DateTime now = TournamentManager::Now();
    // Limits requests to one in 60 seconds. A press 20 seconds after the last request sends
    // nothing new but still starts the wait below, as the earlier request may yet be answered.
    if (lastTimeAsked.AddSeconds(60.0) < now && manager != nullptr) {
        engine::Log::Error("calling SERVER!");
        manager->RefreshTournament();
        lastTimeAsked = now;
    }
    pollTournamentTime = kPollSeconds;
    Show(RefreshButton, false);
    Show(RefreshingObject, true);
}

void GameModeSelectionScreen::Update() {
    // Zero or less means no wait is running, which is why -1 is used to stop one.
    if (pollTournamentTime <= 0.0f) return;
    pollTournamentTime -= engine::Time::deltaTime();
    const TournamentManager* manager = TournamentManager::Instance();
    // Availability is tested before the timeout, so a tournament that arrives in the last frame of
    // the wait still counts as found.
    if (manager != nullptr && manager->IsTournamentAvailable()) {
        pollTournamentTime = -1.0f;
        Show(RefreshingObject, false);
        for (const engine::Ref<TournamentSingleChoiseUI>& card : Tournaments) {
            if (TournamentSingleChoiseUI* c = card.Get()) c->SetButtonsAccordingToTournamentAvailability();
        }
        Show(RefreshButton, false);
        return;
    }
    // Runs once per wait, because the next Update returns at the top. The button comes back so the
    // player can try again.
    if (pollTournamentTime <= 0.0f) {
        Show(RefreshingObject, false);
        Show(RefreshButton, true);
        // Only the first card reports the failure, whereas success updates every card.
        if (!Tournaments.empty()) {
            if (TournamentSingleChoiseUI* first = Tournaments.front().Get())
                first->OnUnavailableButtonPressed();
        }
    }
}

REFLECT(GameModeSelectionScreen, FIELD(TournamentScreenUI), FIELD(SetNameScreen), FIELD(RefreshButton),
        FIELD(RefreshingObject), FIELD(UnlocksAfterScreen), FIELD(Tournaments), FIELD(TicketSprite),
        METHOD(OnDailyRewardClaimed), METHOD(OnJoinTournamentPressed),
        METHOD(ConfirmPurchaseTicketFromButton), METHOD(OnAdForTicketPressed),
        METHOD(OnPractiseTournamentPressed), METHOD(OnRefreshButtonPressed),
        METHOD(OnTicketPurchasedCallBackJoin), METHOD(OnTicketPurchasedCallBack));
