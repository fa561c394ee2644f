/*
 * Runs the knockout tournament behind the bracket page, from the first fetch to the prize.
 * Starting asks TournamentManager for a drive to race and for the other players' profiles; once
 * both have come and the screen is active, the slots join one after another, and the last join
 * reveals the continue button. The versus lobby then reports a win, which raises the round and
 * fetches its drive, or a loss, which ends the tournament. Round index, state, fetch results and
 * waiting count are shared by these steps, and a generation number discards answers meant for an
 * abandoned tournament.
 */
#include "menus/tournament/tournament_screen_ui.h"
#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"

#include "core/store/local_data_manager.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "engine/ui/text.h"
#include "menus/dialogs/confirmable.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/tournament/player_info_ui.h"
#include "menus/tournament/pvp_ui.h"
#include "menus/tournament/tournament_widgets.h"
#include "online/ad_manager.h"
#include "online/tournament/local_player_profile.h"
#include "online/tournament/tournament_manager.h"

namespace {

using widgets::Show;

void TryToShowInterstitial() {
    if (AdManager* ads = AdManager::Instance()) ads->TryToShowInterstitial();
}

}  // namespace

TournamentScreenUI* TournamentScreenUI::Instance() {
    return engine::Singleton<TournamentScreenUI>::Get();
}

// The argument is the number of rounds won, which is what the round index holds when a tournament
// ends. Values outside 0 to 3 give an empty text.
std::string TournamentScreenUI::EndText(int roundReached) {
    switch (roundReached) {
        case 0:
            return "You finished top 8!";
        case 1:
            return "You finished top 4!";
        case 2:
            return "You finished top 2!";
        case 3:
            return "You won the tournament!";
        default:
            return "";
    }
}

// Takes the same count of won rounds as EndText. Going out in the first round falls to the default
// and still gives 100 coins; two wins give 350.
int TournamentScreenUI::PrizeCoins(int roundReached) {
    switch (roundReached) {
        case 1:
            return 200;
        case 2:
            return 350;
        case 3:
            return 500;
        default:
            return 100;
    }
}

void TournamentScreenUI::Awake() {
    engine::Singleton<TournamentScreenUI>::Set(this);
}

void TournamentScreenUI::OnDestroy() {
    engine::Singleton<TournamentScreenUI>::Release(this);
}

// Out-of-range rounds are clamped to the nearest bracket. This matters after the final win, when
// the index has moved past the last round and still has to name the top bracket.
std::vector<engine::Ref<PlayerInfoUI>>& TournamentScreenUI::BracketOfRound(int round) {
    if (round <= 0) return PlayerInfoUIsLowerBracket;
    if (round == 1) return PlayerInfoUIsMiddleBracket;
    return PlayerInfoUIsTopBracket;
}

PlayerInfoUI* TournamentScreenUI::PlayersSlot() {
    std::vector<engine::Ref<PlayerInfoUI>>& bracket = BracketOfRound(currentRoundIndex);
    // The front slot of a bracket is the player's own.
    return bracket.empty() ? nullptr : bracket.front().Get();
}

std::optional<PlayerProfile> TournamentScreenUI::GetOpponentProfile() const {
    // The cast only allows the non-const lookup to be shared; nothing is changed through it.
    const auto& bracket = const_cast<TournamentScreenUI*>(this)->BracketOfRound(currentRoundIndex);
    const PlayerInfoUI* slot = bracket.empty() ? nullptr : bracket.front().Get();
    return slot != nullptr ? slot->GetOpponentProfile() : std::nullopt;
}

bool TournamentScreenUI::IsJoinFailedScreenShown() const {
    const engine::Animator* failed = TournamentJoinFailedScreenAnimator.Get();
    return failed != nullptr && tournament_widgets::IsShown(failed);
}

void TournamentScreenUI::StartNewTournament() {
    SetEndOfTournament();
    // A stored drive is the mark of a running tournament, so opening the page again resumes it
    // instead of resetting the bracket.
    if (CurrentTrackData) return;  // one is under way
    // Answers to requests made before this point carry the old number and are dropped when they
    // arrive.
    ++fetchGeneration_;
    awaitingPlayers = 0;
    tournamentState = TournamentState::OnGoing;
    currentRoundIndex = 0;
    ShowJoinFailedScreen(false);
    for (auto* bracket :
         {&PlayerInfoUIsLowerBracket, &PlayerInfoUIsMiddleBracket, &PlayerInfoUIsTopBracket}) {
        for (const engine::Ref<PlayerInfoUI>& slot : *bracket) {
            // Slots of all three brackets are emptied before anything is loaded; doing it later
            // would wipe the player's own profile set below.
            if (PlayerInfoUI* s = slot.Get()) s->ResetSlot();
        }
    }
    LoadTournamentData(0);
    LoadPlayerProfiles();
    if (PlayerInfoUI* own = PlayersSlot()) {
        // LoadTournamentData has just put the whole first bracket into the waiting look, so the
        // player's slot is uncovered after it.
        own->EnablePlayerUI();
        own->SetPlayerProfile(LocalPlayerProfile());
    }
    tournament_widgets::Appear(LookingForPlayersAnimator.Get());
}

void TournamentScreenUI::LoadTournamentData(int round) {
    // Both marks are cleared before the request, since a failure can be reported from within this
    // very call, as happens without a manager. Fetch states are 0 for pending, 1 for received and
    // -1 for failed.
    trackReceived = false;
    trackFetchState = 0;
    for (const engine::Ref<PlayerInfoUI>& slot : BracketOfRound(round)) {
        if (PlayerInfoUI* s = slot.Get()) s->SetPlayerToWaitState();
    }
    TournamentManager* manager = TournamentManager::Instance();
    if (manager == nullptr) {
        OnTournamentDataFetchFailed();
        return;
    }
    // The callbacks hold a Ref and not a bare pointer, so an answer that outlives the screen finds
    // null. The generation check covers the other case, where the screen lives on but the
    // tournament was given up.
    engine::Ref<TournamentScreenUI> self(this);
    const int generation = fetchGeneration_;
    manager->GetTournamentDrive(
        manager->TodaysTournamentLevel(), round,
        [self, generation](const TrackData& data) {
            TournamentScreenUI* screen = self.Get();
            if (screen != nullptr && screen->fetchGeneration_ == generation)
                screen->OnTournamentDataLoaded(data);
        },
        [self, generation] {
            TournamentScreenUI* screen = self.Get();
            if (screen != nullptr && screen->fetchGeneration_ == generation)
                screen->OnTournamentDataFetchFailed();
        });
}

void TournamentScreenUI::LoadPlayerProfiles() {
    profilesReceived = false;
    profileFetchState = 0;
    TournamentManager* manager = TournamentManager::Instance();
    if (manager == nullptr) {
        ProfileFetchFailed();
        return;
    }
    engine::Ref<TournamentScreenUI> self(this);
    // Starting a tournament raises the number once for both requests, so the drive and the
    // profiles share it and go stale together.
    const int generation = fetchGeneration_;
    manager->GetProfiles(
        [self, generation](const std::vector<PlayerProfile>& profiles) {
            TournamentScreenUI* screen = self.Get();
            if (screen != nullptr && screen->fetchGeneration_ == generation)
                screen->OnPlayerProfilesReceived(profiles);
        },
        [self, generation] {
            TournamentScreenUI* screen = self.Get();
            if (screen != nullptr && screen->fetchGeneration_ == generation) screen->ProfileFetchFailed();
        });
}

void TournamentScreenUI::OnTournamentDataLoaded(const TrackData& data) {
    CurrentTrackData = data;
    trackReceived = true;
    trackFetchState = 1;
    SetReadyAfterReceivingAllData();
    // Despite its name this is called after a success too: the other request may have failed
    // earlier, and its failure is only shown once both have finished.
    OnServerDataLoadFailed();
}

void TournamentScreenUI::OnTournamentDataFetchFailed() {
    engine::Log::Error("Failed to fetch tournament data!");
    trackFetchState = -1;
    OnServerDataLoadFailed();
}

void TournamentScreenUI::OnPlayerProfilesReceived(const std::vector<PlayerProfile>& profiles) {
    currentTournamentProfiles = profiles;
    profileFetchState = 1;
    // Slot 0 belongs to the player, so profile i goes to slot i + 1. With eight slots, profiles 0
    // to 6 fill slots 1 to 7 and further ones are ignored. Writing the test as i + 1 avoids
    // subtracting from the size of an empty bracket.
    for (std::size_t i = 0; i < profiles.size() && i + 1 < PlayerInfoUIsLowerBracket.size(); ++i) {
        if (PlayerInfoUI* slot = PlayerInfoUIsLowerBracket[i + 1].Get()) slot->SetPlayerProfile(profiles[i]);
    }
    profilesReceived = true;
    SetReadyAfterReceivingAllData();
    OnServerDataLoadFailed();
}

void TournamentScreenUI::ProfileFetchFailed() {
    profileFetchState = -1;
    OnServerDataLoadFailed();
}

void TournamentScreenUI::OnServerDataLoadFailed() {
    // Waits until neither request is pending, so one failure screen covers both. While the screen
    // is hidden nothing is shown; OnEnable makes this check again.
    if (profileFetchState == 0 || trackFetchState == 0 || !gameObject().activeInHierarchy()) return;
    if (profileFetchState == -1 || trackFetchState == -1) ShowJoinFailedScreen(true);
}

void TournamentScreenUI::ShowJoinFailedScreen(bool on) {
    if (on) {
        tournament_widgets::Appear(TournamentJoinFailedScreenAnimator.Get());
    } else {
        tournament_widgets::Hide(TournamentJoinFailedScreenAnimator.Get());
    }
}

void TournamentScreenUI::RetryToLoadServerData() {
    // Hidden before the requests, because one that fails at once brings the failure screen back,
    // and hiding it afterwards would cover that up.
    ShowJoinFailedScreen(false);
    // Only the failed request is repeated; an answer already received is kept.
    if (profileFetchState == -1) LoadPlayerProfiles();
    // The round being fetched, whichever it is.
    if (trackFetchState == -1) LoadTournamentData(currentRoundIndex);
}

void TournamentScreenUI::CancelFailedScreen() {
    ShowJoinFailedScreen(false);
    OnTournamentLost(false);
    // OnTournamentLost leaves the state as ended, which would bring up the finish screen.
    // Overwriting it makes the cancelled tournament count as never started.
    tournamentState = TournamentState::NotStarted;
    currentRoundIndex = 0;
    ToModePage();
}

void TournamentScreenUI::SetReadyAfterReceivingAllData() {
    // The slots join by routines, which an inactive object does not start, so the work is put off
    // until OnEnable.
    if (!gameObject().activeInHierarchy()) {
        doServerReceivingWhenEnabled = true;
        return;
    }
    doServerReceivingWhenEnabled = false;
    if (!profilesReceived || !trackReceived) return;
    SetPlayerInfos();
    for (const engine::Ref<PlayerInfoUI>& slot : PlayerInfoUIsLowerBracket) {
        if (PlayerInfoUI* s = slot.Get()) s->SetUIAccordingToCurrentProfile();
    }
    // The ticket is taken here and not at the start, so a tournament whose data never arrives
    // costs nothing. Later rounds pass through here without paying again.
    if (currentRoundIndex == 0) {
        if (LocalDataManager* store = LocalDataManager::Instance())
            store->SetTournamentTickets(store->TournamentTickets() - 1);
        if (MainMenuUI* menu = MainMenuUI::Instance()) menu->UpdateResourcesUI();
    }
}

void TournamentScreenUI::SetPlayerInfos() {
    awaitingPlayers = 0;
    std::vector<engine::Ref<PlayerInfoUI>>& bracket = BracketOfRound(currentRoundIndex);
    if (bracket.empty()) return;
    if (PlayerInfoUI* own = bracket.front().Get()) {
        own->SetPlayerUI(0.0f);
        // Counting after the start is fine for this slot, as its join waits at least a frame.
        AdjustWaitingForPlayersIndexAtStartOfTournament(true);
    }
    // The nearer the countdown is to its end, the more players are there already.
    const MainMenuUI* menu = MainMenuUI::Instance();
    const float countdown = menu != nullptr ? menu->GetTimeLeftTillNextRound() : -1.0f;
    // Gives a threshold of 1 - a / 25 for having joined early. At 60 seconds left, a is 20 and the
    // threshold 0.2; at 40 seconds it reaches 1, and at 65 it is 0. Without a countdown, a is -41
    // and the threshold 2.64, far above 1.
    const float a = countdown >= 0.0f ? countdown - 40.0f : -41.0f;
    for (std::size_t i = 1; i < bracket.size(); ++i) {
        PlayerInfoUI* slot = bracket[i].Get();
        if (slot == nullptr) continue;
        const bool preJoined = 1.0f - a / 25.0f > engine::Random::Value();
        slot->DisablePlayerUI();
        AdjustWaitingForPlayersIndexAtStartOfTournament(true);
        // In the first round an early join is ignored, so opponents trickle in over 0.05 to 5
        // seconds. Later rounds let early ones appear almost at once.
        float delay = preJoined && currentRoundIndex != 0 ? 0.02f : engine::Random::Range(0.05f, 5.0f);
        // With the tournament over there is nobody to wait for, so the bracket fills without
        // delay.
        if (tournamentState == TournamentState::Ended) delay = 0.02f;
        slot->SetPlayerUI(delay);
    }
}

// Each slot adds one when it starts waiting and takes one away when it joins. With eight slots the
// count climbs to 8, and only the eighth join brings it back to 0 and goes on below.
void TournamentScreenUI::AdjustWaitingForPlayersIndexAtStartOfTournament(bool add) {
    awaitingPlayers += add ? 1 : -1;
    if (add || awaitingPlayers != 0) return;
    MainMenuUI* menu = MainMenuUI::Instance();
    // Only the first round starts its countdown here; for later rounds SetTimeToNextRound has set
    // it right after the win.
    if (currentRoundIndex == 0 && tournamentState == TournamentState::OnGoing && menu != nullptr)
        menu->SetTimeLeftTillNextRoundTo(60.0f, true);
    ShowWaitingForPlayers(false);
    if (menu != nullptr) menu->StartPVPWaitForOtherPlayer();
}

void TournamentScreenUI::ShowWaitingForPlayers(bool waiting) {
    Show(QuitButton, !waiting);
    if (waiting) {
        tournament_widgets::Hide(ContinueButtoAnimator.Get());
        tournament_widgets::Appear(LookingForPlayersAnimator.Get());
    } else {
        tournament_widgets::Appear(ContinueButtoAnimator.Get());
        tournament_widgets::Hide(LookingForPlayersAnimator.Get());
    }
}

void TournamentScreenUI::OnContinuePressed() {
    // Slots still joining could change who the opponent is, so the press is ignored until the last
    // one is in.
    if (awaitingPlayers > 0) return;
    if (!CurrentTrackData) {
        engine::Log::Error("NO TRACK DATA?");
        return;
    }
    // The drive comes with a profile of its own; the bracket's opponent replaces it, so the lobby
    // shows the same rival as the bracket. If the slot has none, the drive's profile stays.
    if (std::optional<PlayerProfile> opponent = GetOpponentProfile()) CurrentTrackData->Profile = *opponent;
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuToPVPState();
}

void TournamentScreenUI::OnQuitTournamentPressed() {
    MainMenuUI* menu = MainMenuUI::Instance();
    if (menu == nullptr) return;
    auto quit = std::make_shared<CallBackConfirmable>();
    quit->headerText = "Quit Tournament?";
    quit->descriptionText = "Do you want to quit the tournament?";
    quit->UseSprite = false;
    quit->UseResourceButton = false;
    // The dialog may be answered after this screen is gone, so the callback looks it up through a
    // Ref.
    engine::Ref<TournamentScreenUI> self(this);
    quit->callBack = [self] {
        if (TournamentScreenUI* screen = self.Get()) screen->OnQuitTournamentAgreed();
    };
    menu->ToggleConfirmWindow(std::move(quit), true);
}

void TournamentScreenUI::OnQuitTournamentAgreed() {
    const int round = currentRoundIndex;
    OnTournamentLost(true);
    // With at least one round won, the player gets the finish screen, from which the prize is
    // claimed. Quitting in the first round goes straight back to the mode page.
    if (round > 0) {
        SetEndOfTournament();
        return;
    }
    tournamentState = TournamentState::NotStarted;
    currentRoundIndex = 0;
    ToModePage();
}

void TournamentScreenUI::OnClaimPrizePressed() {
    // Saved first, since the reset below clears the index that the prize depends on.
    const int round = currentRoundIndex;
    tournamentState = TournamentState::NotStarted;
    CurrentTrackData.reset();
    currentRoundIndex = 0;
    // Called once the state is no longer ended, which makes it hide the finish screen.
    SetEndOfTournament();
    if (MainMenuUI* menu = MainMenuUI::Instance()) {
        menu->OpenCurrencyReward(Currency::Coins, PrizeCoins(round), round == kRounds);
        menu->SetMainMenuToGameModeSelectionScreen();
    }
}

void TournamentScreenUI::OnTournamentGameWon() {
    // From here on the index equals the number of rounds won. After the last one it stays at
    // kRounds, so the end text and the prize can still be worked out from it.
    ++currentRoundIndex;
    if (currentRoundIndex < kRounds) {
        LoadTournamentData(currentRoundIndex);
        return;
    }
    CurrentTrackData.reset();
    tournamentState = TournamentState::Ended;
}

void TournamentScreenUI::SetTimeToNextRound() {
    if (currentRoundIndex >= kRounds) {
        TryToShowInterstitial();
        return;
    }
    if (MainMenuUI* menu = MainMenuUI::Instance())
        menu->SetTimeLeftTillNextRoundTo(engine::Random::Range(58.0f, 65.0f), true);
}

void TournamentScreenUI::OnTournamentLost(bool showAd) {
    // Requests still under way are made stale, so a late drive can't revive the tournament. The
    // round index is left alone because the finish screen and the prize need it.
    ++fetchGeneration_;
    CurrentTrackData.reset();
    currentTournamentProfiles.clear();
    tournamentState = TournamentState::Ended;
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetTimeLeftTillNextRoundTo(0.0f, false);
    if (showAd) TryToShowInterstitial();
}

// Brings the finish screen in line with the state, whichever way that changed, so it can be called
// repeatedly and belongs after the state has been set.
void TournamentScreenUI::SetEndOfTournament() {
    engine::SceneObject* screen = TournamentFinishedScreen.Get();
    if (tournamentState != TournamentState::Ended) {
        if (screen != nullptr && screen->activeSelf()) screen->SetActive(false);
        return;
    }
    if (screen != nullptr && !screen->activeSelf()) screen->SetActive(true);
    if (engine::Text* text = TournamentFinishedText.Get()) text->text = EndText(currentRoundIndex);
    tournament_widgets::Appear(TournamentEndScreenAnimator.Get());
}

void TournamentScreenUI::ToModePage() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuToGameModeSelectionScreen();
}

void TournamentScreenUI::OnEnable() {
    SetEndOfTournament();
    if (PVPUI* lobby = PVPUI::Instance()) lobby->SetPVPStateTo(PVPUI::PVPUIState::Greeting);
    // Worked out before the postponed work runs, because that call clears the flag; the slots it
    // starts will end the waiting themselves through the count.
    const bool waiting =
        !profilesReceived || !trackReceived || awaitingPlayers > 0 || doServerReceivingWhenEnabled;
    ShowWaitingForPlayers(waiting);
    if (doServerReceivingWhenEnabled) SetReadyAfterReceivingAllData();
    // A fetch that failed while the screen was hidden is shown now, or the bracket would wait forever.
    OnServerDataLoadFailed();
}

REFLECT(TournamentScreenUI, FIELD(PlayerInfoUIsLowerBracket), FIELD(PlayerInfoUIsMiddleBracket),
        FIELD(PlayerInfoUIsTopBracket), FIELD(TournamentFinishedScreen), FIELD(TournamentFinishedText),
        FIELD(QuitButton), FIELD(ContinueButtoAnimator), FIELD(TournamentEndScreenAnimator),
        FIELD(TournamentJoinFailedScreenAnimator), FIELD(LookingForPlayersAnimator),
        METHOD(RetryToLoadServerData), METHOD(CancelFailedScreen), METHOD(OnContinuePressed),
        METHOD(OnQuitTournamentPressed), METHOD(OnClaimPrizePressed));
