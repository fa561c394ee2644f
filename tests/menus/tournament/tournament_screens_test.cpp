// The tournament's screens in the shipped menu scene: the round countdown and the simulated opponent, the
// tournament page's tickets, the bracket over the embedded database's bundled drives, and the versus lobby.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/helpers/helpers.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "engine/ui/text.h"
#include "menus/dialogs/confirmation_window_ui.h"
#include "menus/rewards/daily_free_ticket_window.h"
#include "menus/tournament/game_mode_selection_screen.h"
#include "menus/tournament/player_info_ui.h"
#include "menus/tournament/pvp_ui.h"
#include "menus/tournament/tournament_screen_ui.h"
#include "online/firebase_common.h"
#include "online/firebase_db.h"
#include "online/tournament/tournament_manager.h"
#include "services/database/realtime_database.h"

#include <nlohmann/json.hpp>
#include "tests/menus/menu_scene_fixture.h"

namespace {

using S = MainMenuState;
using State = TournamentScreenUI::TournamentState;

std::string Small(const std::string& text) {
    return text + Helpers::GetStringInSmallerSizeByPercent(50, "s");
}

class TournamentScreensTest : public MenuSceneFixture {
protected:
    void SetUp() override {
        TournamentManager::SetClockForTests(
            [] { return engine::DateTime(2024, 2, 1, 12, 0, 0, 0, engine::DateTimeKind::Local, 0); });
        FirebaseCommon::ResetForTests();
        // Level 1 is today's tournament; order numbers past 18 open the tournament.
        std::vector<LevelData> records = MenuTestLevels(0);
        for (int order = 0; order < 22; ++order)
            records.push_back(MenuTestLevel(order == 0 ? 1 : 101 + order, order));
        OpenMenu(records);
        tournament = TournamentScreenUI::Instance();
        lobby = PVPUI::Instance();
        page = menu->GameModeSelectionScreenScript.Get();
        ASSERT_NE(tournament, nullptr);
        ASSERT_NE(lobby, nullptr);
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        TournamentManager::SetClockForTests({});
        FirebaseCommon::ResetForTests();
    }

    // Levels open up to the given order number.
    void OpenUpTo(int order) {
        for (const LevelData* level : levels->NormalLevels()) {
            if (level->OrderNumber <= order) levels->SetStarsFromLevel(level->Index, 3);
        }
        levels->GetHighestOpenOrderNumber();
    }
    // The tournament service on the embedded database with its bundled drives, ready.
    TournamentManager& Service() {
        FirebaseCommon::Initialize();
        Frames(2);
        TournamentManager& manager = engine::CreateObject("Tournament").AddComponent<TournamentManager>();
        Frames(3);
        EXPECT_TRUE(manager.IsTournamentAvailable());
        return manager;
    }
    std::string Text(const char* name) { return FindAny(name)->GetComponent<engine::Text>()->text; }
    bool On(const char* name) {
        const engine::SceneObject* o = FindAny(name);
        return o != nullptr && o->activeInHierarchy();
    }
    ConfirmationWindowUI& Dialog() { return *menu->confirmationWindow.Get(); }
    // Joined with a ticket, until the round's players are in.
    void JoinAndFill() {
        store->SetTournamentTickets(1);
        menu->SetMainMenuToGameModeSelectionScreen();
        page->OnJoinTournamentPressed();
        ASSERT_TRUE(RunUntil(
            [&] {
                return tournament->AwaitingPlayers() == 0 && tournament->CurrentTrackData &&
                       On("TournamentContinueButton");
            },
            600));
    }
    bool RunUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i)
            Frames(1);
        return done();
    }

    TournamentScreenUI* tournament = nullptr;
    PVPUI* lobby = nullptr;
    GameModeSelectionScreen* page = nullptr;
};

TEST_F(TournamentScreensTest, TheRoundCountdownRunsOnRealTimeAndPressesStartAtZero) {
    engine::Time::SetTimeScale(0.0f);  // a paused game does not stop it
    menu->SetTimeLeftTillNextRoundTo(60.0f, true);
    EXPECT_TRUE(On("TournamentTimeLeft"));
    Frames(1);
    EXPECT_EQ(Text("TournamentTimeLeftText"), Small("59"));
    Seconds(59.5f);
    EXPECT_EQ(Text("TournamentTimeLeftText"), Small("0"));
    EXPECT_FALSE(lobby->startPressed);
    Seconds(0.6f);
    EXPECT_EQ(Text("TournamentTimeLeftText"), Small("0.00"));
    EXPECT_FALSE(On("TournamentTimeLeft"));
    EXPECT_EQ(menu->GetTimeLeftTillNextRound(), -1.0f);
    EXPECT_TRUE(lobby->startPressed) << "start pressed; the opponent is not ready yet";

    // Set to zero: the next frame presses start.
    lobby->startPressed = false;
    menu->SetTimeLeftTillNextRoundTo(0.0f, true);
    Frames(1);
    EXPECT_EQ(Text("TournamentTimeLeftText"), Small("0.00"));
    EXPECT_TRUE(lobby->startPressed);

    // One frame 5 s long (the app was away) with 1 s left: the round is missed, the tournament lost.
    tournament->tournamentState = State::OnGoing;
    menu->SetTimeLeftTillNextRoundTo(1.0f, true);
    engine::Time::SetMaximumDeltaTime(10.0f);
    engine->Frame(5.0f);
    engine::Time::SetMaximumDeltaTime(1.0f / 3.0f);
    EXPECT_EQ(tournament->tournamentState, State::OnGoing);
    Frames(1);
    EXPECT_EQ(tournament->tournamentState, State::Ended);
}

TEST_F(TournamentScreensTest, TheOpponentIsReadyAfterAWaitDrawnFromTheCountdown) {
    // 50 s left: both bounds are 0.
    menu->SetTimeLeftTillNextRoundTo(50.0f, true);
    menu->StartPVPWaitForOtherPlayer();
    EXPECT_FALSE(lobby->isOtherReady);
    Frames(2);
    EXPECT_TRUE(lobby->isOtherReady);

    // A wait of a round before is stopped by the next round's.
    menu->SetTimeLeftTillNextRoundTo(65.0f, true);  // 6..13 s
    menu->StartPVPWaitForOtherPlayer();
    menu->SetTimeLeftTillNextRoundTo(50.0f, true);
    menu->StartPVPWaitForOtherPlayer();
    Frames(2);
    EXPECT_TRUE(lobby->isOtherReady);
    lobby->EnableWaitingForOtherPlayer();
    Seconds(14.0f);
    EXPECT_FALSE(lobby->isOtherReady) << "the stopped wait did not come back";

    // The first round's 60 s gives 1..8 s.
    menu->SetTimeLeftTillNextRoundTo(60.0f, true);
    menu->StartPVPWaitForOtherPlayer();
    Seconds(0.9f);
    EXPECT_FALSE(lobby->isOtherReady);
    Seconds(7.2f);
    EXPECT_TRUE(lobby->isOtherReady);
}

TEST_F(TournamentScreensTest, TicketsAreBoughtWithCoinsOrEarnedWithAnAdvertisement) {
    OpenUpTo(19);
    TournamentManager& manager = engine::CreateObject("Tournament").AddComponent<TournamentManager>();
    Frames(1);
    menu->SetMainMenuToGameModeSelectionScreen();

    // No ticket and 150 coins: the dialog names the price; confirming buys nothing.
    store->SetCoins(150);
    page->OnJoinTournamentPressed();
    EXPECT_EQ(Text("ConfirmationWindowTitle"), "Buy Ticket?");
    EXPECT_EQ(Text("ConfirmationText"), "You need a ticket to enter tournament (costs 200 coins to buy)");
    Dialog().OnYesPressed();
    EXPECT_EQ(store->Coins(), 150);
    EXPECT_EQ(store->TournamentTickets(), 0);
    EXPECT_EQ(tournament->tournamentState, State::NotStarted);

    // 500 coins, confirmed: a ticket for 200 and the tournament starts at once.
    store->SetCoins(500);
    page->OnJoinTournamentPressed();
    EXPECT_EQ(Text("ConfirmationText"), "Do you want to buy a tournament ticket and join the tournament?");
    Dialog().OnYesPressed();
    EXPECT_EQ(store->Coins(), 300);
    EXPECT_EQ(store->TournamentTickets(), 1);
    EXPECT_EQ(tournament->tournamentState, State::OnGoing);
    EXPECT_EQ(menu->CurrentState(), S::Tournament);
    tournament->OnTournamentLost(false);
    tournament->tournamentState = State::NotStarted;
    menu->SetMainMenuToGameModeSelectionScreen();

    // From the buy button: a ticket, no tournament.
    page->ConfirmPurchaseTicket(true);
    EXPECT_EQ(Text("ConfirmationText"), "Do you want to buy a tournament ticket?");
    Dialog().OnYesPressed();
    EXPECT_EQ(store->Coins(), 100);
    EXPECT_EQ(store->TournamentTickets(), 2);
    EXPECT_EQ(tournament->tournamentState, State::NotStarted);
    page->ConfirmPurchaseTicket(true);
    EXPECT_EQ(Text("ConfirmationText"), "Not enough coins to buy a tournament ticket");
    Dialog().OnNoPressed();

    // A rewarded video of another placement gives nothing here; a ticket video gives a ticket.
    AdHooks::Current().OnRewardedAdRewarded.Invoke(RewardedAdPlacement::SkipLevel);
    EXPECT_EQ(store->TournamentTickets(), 2);
    AdHooks::Current().OnRewardedAdRewarded.Invoke(RewardedAdPlacement::Ticket);
    EXPECT_EQ(store->TournamentTickets(), 3);
    EXPECT_TRUE(On("FreeTicketWindow"));
    EXPECT_EQ(Text("RewardDescription"), "You got a tournament ticket!");
    EXPECT_EQ(Text("FreeTicketWindowTitle"), "Free Ticket");

    // No advertisement service at all: no connection; the dialog only closes.
    page->OnAdForTicketPressed();
    EXPECT_EQ(Text("ConfirmationWindowTitle"), "No connection");
    EXPECT_FALSE(On("ConfirmationYes"));
    Dialog().OnNoPressed();
    (void)manager;
}

TEST_F(TournamentScreensTest, ThePageAsksTheServerAtMostOnceAMinute) {
    // Level 25's day: this game has no level 25, so no tournament comes.
    TournamentManager::SetClockForTests(
        [] { return engine::DateTime(2024, 2, 5, 12, 0, 0, 0, engine::DateTimeKind::Local, 0); });
    OpenUpTo(10);
    menu->SetMainMenuToGameModeSelectionScreen();
    EXPECT_TRUE(On("TournamentLocked")) << "below the unlock level";
    EXPECT_FALSE(On("SetNameWindow"));
    menu->SetMainMenuState(S::Levels);
    OpenUpTo(19);
    TournamentManager& manager = engine::CreateObject("Tournament").AddComponent<TournamentManager>();
    Frames(1);
    menu->SetMainMenuToGameModeSelectionScreen();
    EXPECT_FALSE(On("TournamentLocked"));
    EXPECT_TRUE(On("SetNameWindow")) << "a player who never set a name";
    EXPECT_TRUE(On("TournamentUnAvailable"));
    EXPECT_TRUE(On("TournamentRefreshButton"));

    engine::LogCapture log;
    page->OnRefreshButtonPressed();
    EXPECT_TRUE(On("TournamentRefreshing"));
    Seconds(1.0f);
    page->OnRefreshButtonPressed();
    EXPECT_FLOAT_EQ(page->PollTournamentTime(), GameModeSelectionScreen::kPollSeconds);
    EXPECT_EQ(log.Count("calling SERVER!"), 1u);
    // Nothing came: after the poll the button is back and the card says why.
    Seconds(5.1f);
    EXPECT_TRUE(On("TournamentRefreshButton"));
    EXPECT_FALSE(On("TournamentRefreshing"));
    EXPECT_EQ(Text("ConfirmationWindowTitle"), "No Tournament Available");
    // An answer during a poll ends it at once.
    page->OnRefreshButtonPressed();
    manager.SetIsTournamentAvailable(true);
    Frames(2);
    EXPECT_FALSE(On("TournamentRefreshing"));
    EXPECT_TRUE(On("TournamentJoinButton"));
}

TEST_F(TournamentScreensTest, TheBracketFillsFromTheBundledDrivesAndSpendsOneTicket) {
    OpenUpTo(19);
    TournamentManager& manager = Service();
    EXPECT_EQ(manager.TodaysTournamentLevel(), 1);
    JoinAndFill();
    EXPECT_EQ(store->TournamentTickets(), 0);
    std::set<std::string> names;
    for (const engine::Ref<PlayerInfoUI>& slot : tournament->PlayerInfoUIsLowerBracket) {
        ASSERT_TRUE(slot->GetSlotProfile());
        names.insert(*slot->GetSlotProfile()->Name);
        EXPECT_LE(slot->PlayerName->text.size(), PlayerInfoUI::kShownNameLength);
        EXPECT_FALSE(slot->PlayerName->supportRichText);
    }
    EXPECT_EQ(names.size(), 8u);
    EXPECT_GT(menu->GetTimeLeftTillNextRound(), 50.0f);
    EXPECT_TRUE(On("TournamentQuitButton"));

    // Continue: the ghost wears the bracket's opponent.
    const PlayerProfile opponent = *tournament->PlayerInfoUIsLowerBracket[1]->GetSlotProfile();
    tournament->OnContinuePressed();
    EXPECT_EQ(menu->CurrentState(), S::PvpScreen);
    EXPECT_EQ(tournament->CurrentTrackData->Profile.Name, opponent.Name);
    EXPECT_EQ(Text("PvpOpponentHolderName"), *opponent.Name);
    EXPECT_EQ(Text("PvpRoundNumber"), "Round 1/3");
    EXPECT_NE(lobby->SpawnedOpponentBike(), Bike::Null);

    // A won race (the menu hidden while it runs): once booked, the next round's drive comes; showing the
    // result again books nothing.
    menu->SetMainMenuState(S::Null);
    lobby->SetPVPStateTo(PVPUI::PVPUIState::Won);
    menu->SetMainMenuToPVPState();
    EXPECT_EQ(tournament->currentRoundIndex, 1);
    EXPECT_FLOAT_EQ(lobby->AutoContinueTimeLeft(), PVPUI::autoContinueTime);
    menu->SetMainMenuState(S::Shop);
    menu->SetMainMenuToPVPState();
    EXPECT_EQ(tournament->currentRoundIndex, 1) << "one race, one round";
    Seconds(15.1f);
    EXPECT_EQ(menu->CurrentState(), S::Tournament);
    ASSERT_TRUE(
        RunUntil([&] { return tournament->AwaitingPlayers() == 0 && tournament->CurrentTrackData; }, 300));
    // The player's path won; the other pairings have one winner each.
    EXPECT_TRUE(tournament->PlayerInfoUIsLowerBracket[1]->GameLostGO->activeSelf());
    EXPECT_FALSE(tournament->PlayerInfoUIsLowerBracket[0]->GameLostGO->activeSelf());
    for (int pair = 1; pair < 4; ++pair) {
        const bool a = tournament->PlayerInfoUIsLowerBracket[2 * pair]->GameLostGO->activeSelf();
        const bool b = tournament->PlayerInfoUIsLowerBracket[2 * pair + 1]->GameLostGO->activeSelf();
        EXPECT_NE(a, b) << "pair " << pair;
        const PlayerInfoUI& winner = *tournament->PlayerInfoUIsLowerBracket[2 * pair + (a ? 1 : 0)];
        EXPECT_EQ(tournament->PlayerInfoUIsMiddleBracket[pair]->GetSlotProfile()->Name,
                  winner.GetSlotProfile()->Name);
    }
    EXPECT_EQ(store->TournamentTickets(), 0) << "later rounds take no ticket";

    // Quitting in round 1 ends the tournament with the top-4 prize.
    tournament->OnQuitTournamentPressed();
    EXPECT_EQ(Text("ConfirmationWindowTitle"), "Quit Tournament?");
    Dialog().OnYesPressed();
    EXPECT_EQ(tournament->tournamentState, State::Ended);
    EXPECT_TRUE(On("TournamentFinished"));
    EXPECT_EQ(Text("TournamentFinishedText"), "You finished top 4!");
    const int coins = store->Coins();
    tournament->OnClaimPrizePressed();
    EXPECT_EQ(store->Coins(), coins + 200);
    EXPECT_EQ(menu->CurrentState(), S::GameModeSelection);
}

TEST_F(TournamentScreensTest, DataThatArriveWhileTheBracketIsHiddenAreTakenWhenItShows) {
    OpenUpTo(19);
    Service();
    store->SetTournamentTickets(1);
    tournament->StartNewTournament();  // joined, then the player went to the shop
    menu->SetMainMenuState(S::Shop);
    Frames(10);
    EXPECT_EQ(store->TournamentTickets(), 1);
    menu->SetMainMenuToGameModeSelectionScreen();  // under way: the bracket
    EXPECT_EQ(menu->CurrentState(), S::Tournament);
    Frames(1);
    EXPECT_EQ(store->TournamentTickets(), 0);
    ASSERT_TRUE(RunUntil([&] { return tournament->AwaitingPlayers() == 0; }, 400));
}

TEST_F(TournamentScreensTest, RetryFetchesTheRoundThatFailed) {
    OpenUpTo(19);
    TournamentManager& manager = Service();
    JoinAndFill();
    // Round 1's drive does not come: the drives of the level are gone.
    services::RealtimeDatabase& db = *FirebaseDb::DatabaseRef();
    const services::DbPath round = FirebaseDb::GetTournamentRoundRef(1, 0);
    std::optional<nlohmann::json> drives;
    db.Get(round, [&](const services::DbReadResult& r) { drives = r.value.Get(); });
    Frames(2);
    ASSERT_TRUE(drives && drives->is_object());
    db.Remove(round);
    Frames(2);
    lobby->SetPVPStateTo(PVPUI::PVPUIState::Won);
    menu->SetMainMenuToPVPState();
    ASSERT_EQ(tournament->currentRoundIndex, 1);
    menu->OnTournamentButtonPressed();
    ASSERT_TRUE(RunUntil([&] { return tournament->IsJoinFailedScreenShown(); }, 60));
    // Back again: Retry asks for round 1's drive, and the round goes on.
    db.Set(round, *drives);
    Frames(2);
    tournament->RetryToLoadServerData();
    ASSERT_TRUE(
        RunUntil([&] { return tournament->CurrentTrackData && tournament->AwaitingPlayers() == 0; }, 400));
    EXPECT_EQ(tournament->currentRoundIndex, 1);
    EXPECT_FALSE(tournament->IsJoinFailedScreenShown());
    (void)manager;
}

TEST_F(TournamentScreensTest, TheLobbyStartsWhenBothAreReadyInEitherOrder) {
    OpenUpTo(19);
    Service();
    JoinAndFill();
    tournament->OnContinuePressed();
    lobby->isOtherReady = false;
    lobby->OnStartGamePressed();
    EXPECT_TRUE(lobby->startPressed);
    EXPECT_TRUE(On("PvpWaiting"));
    lobby->OnBackPressed();
    EXPECT_FALSE(lobby->startPressed);
    EXPECT_EQ(menu->CurrentState(), S::Tournament);

    tournament->OnContinuePressed();
    lobby->OnStartGamePressed();
    lobby->OtherPlayerReady();  // the race starts at once
    EXPECT_FALSE(lobby->startPressed);
    EXPECT_EQ(menu->CurrentState(), S::Null);
    EXPECT_EQ(menu->openThisUponEnteringMenu, S::Tournament);
    EXPECT_EQ(menu->GetTimeLeftTillNextRound(), -1.0f);

    // A lost race waits for the player; continuing ends the tournament at its round.
    menu->OpenMainMenu(false);
    lobby->SetPVPStateTo(PVPUI::PVPUIState::Lost);
    menu->SetMainMenuToPVPState();
    EXPECT_EQ(Text("PvpResultText"), "DEFEAT");
    EXPECT_LT(lobby->AutoContinueTimeLeft(), 0.0f);
    lobby->OnStartGamePressed();
    EXPECT_EQ(tournament->tournamentState, State::Ended);
    EXPECT_EQ(menu->CurrentState(), S::Tournament);
    EXPECT_EQ(Text("TournamentFinishedText"), "You finished top 8!");
}

}  // namespace
