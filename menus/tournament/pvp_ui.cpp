/*
 * Shows the versus lobby and turns its buttons into the next step of the tournament. The state
 * must be set before the lobby is enabled, because OnEnable reads it to choose between greeting,
 * victory and defeat. The opponent's drive, the round number and the tournament state come from
 * TournamentScreenUI, which is also told of wins and losses. In the greeting, a press of start and
 * the opponent's readiness are kept as two flags, and whichever comes second launches the level;
 * after a win, Update counts down and presses the button itself.
 */
#include "menus/tournament/pvp_ui.h"
#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"

#include <cmath>

#include "bike/rider/character_animation_controller.h"
#include "bike/rider/character_visual_controller.h"
#include "core/helpers/helpers.h"
#include "core/progress/bike_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/device_info.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/hud/pvp_name_holder.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/tournament/lobby_bike_model.h"
#include "menus/tournament/tournament_screen_ui.h"
#include "menus/tournament/tournament_widgets.h"
#include "online/firebase_analytics.h"
#include "online/tournament/tournament_manager.h"
#include "online/track_data_manager.h"

namespace {

using widgets::SetText;
using widgets::Show;

// A rider that is unset, inactive or disabled is passed over, so a lobby without riders still
// works.
void Mood(const engine::Ref<CharacterAnimationController>& rider, CharacterAnimationState state) {
    if (CharacterAnimationController* r = rider.Get(); r != nullptr && r->isActiveAndEnabled())
        r->SetAnimationState(state);
}

}  // namespace

PVPUI* PVPUI::Instance() {
    return engine::Singleton<PVPUI>::Get();
}

void PVPUI::Awake() {
    engine::Singleton<PVPUI>::Set(this);
    const auto find = [](engine::Ref<CharacterAnimationController>& rider,
                         const engine::Ref<engine::Transform>& spot) {
        // A rider that is already assigned wins; the search below the spot only fills a gap.
        if (rider.Get() == nullptr && spot.Get() != nullptr)
            rider.Reset(spot->gameObject().GetComponentInChildren<CharacterAnimationController>(true));
    };
    find(PlayerAnimations, PlayerRiderSpot);
    find(OpponenAnimations, OpponentRiderSpot);
}

void PVPUI::OnDestroy() {
    engine::Singleton<PVPUI>::Release(this);
}

void PVPUI::OnEnable() {
    TournamentScreenUI* tournament = TournamentScreenUI::Instance();
    // Without a drive there is no opponent to show, so the lobby keeps whatever it displayed
    // before.
    if (tournament == nullptr || !tournament->CurrentTrackData) return;
    // A reference into the tournament's own optional. The win bookkeeping further down may reset
    // that optional, so nothing after it may read the drive.
    const TrackData& drive = *tournament->CurrentTrackData;
    const bool greeting = currentState == PVPUIState::Greeting;
    const bool won = currentState == PVPUIState::Won;

    if (PvpNameHolder* player = PlayerNameHolder.Get())
        player->SetNameAndFlag(PlayerPrefsHelper::PlayerName(), engine::DeviceInfo::Region());
    if (PvpNameHolder* opponent = OpponentNameHolder.Get()) opponent->SetProfile(drive.Profile);
    // The index counts from 0, so the first round reads as 1. It is read before the win is booked,
    // which raises the index and would otherwise show the round after the one just raced.
    SetText(RoundNumber, "Round " + std::to_string(tournament->currentRoundIndex + 1) + "/" +
                             std::to_string(TournamentScreenUI::kRounds));

    Show(EndResult, !greeting);
    Show(BackButton, greeting);
    Show(VSHolder, greeting);
    Show(PlayerConfetti, won);
    Show(OpponentConfetti, currentState == PVPUIState::Lost);
    if (!greeting) tournament_widgets::Appear(GameResultAnimator.Get());
    const std::string result = won ? "VICTORY" : "DEFEAT";
    SetText(GameResultText, result);
    SetText(GameResultHighLightText, result);
    if (engine::Text* text = GameResultText.Get()) text->color = won ? VictoryColor : DefeatColor;
    tournament_widgets::Appear(ContinueButtonAnimator.Get());
    if (greeting) tournament_widgets::Hide(WaitingForOtherPlayer.Get());

    if (tournament->tournamentState != TournamentScreenUI::TournamentState::NotStarted) {
        const BikeDataManager* bikes = BikeDataManager::Instance();
        // Without a bike manager the player is shown on the Motocross bike.
        ShowBikes(bikes != nullptr ? bikes->CurrentBike() : Bike::Motocross, drive.Bike);
    }
    // The opponent's rider wears the opponent's gear (as a ghost does: nothing of it is saved).
    if (CharacterAnimationController* rider = OpponenAnimations.Get()) {
        if (auto* visual = rider->GetComponent<CharacterVisualController>()) visual->SetGhost(drive);
    }
    Mood(PlayerAnimations, greeting ? CharacterAnimationState::Greeting
                           : won    ? CharacterAnimationState::Win
                                    : CharacterAnimationState::Lose);
    // The opponent's mood mirrors the player's: a win for one is a loss for the other, and both
    // greet before the race.
    Mood(OpponenAnimations, greeting ? CharacterAnimationState::Greeting
                            : won    ? CharacterAnimationState::Lose
                                     : CharacterAnimationState::Win);
    if (greeting) {
        if (PvpNameHolder* player = PlayerNameHolder.Get()) player->DisableTimes();
        if (PvpNameHolder* opponent = OpponentNameHolder.Get()) opponent->DisableTimes();
    }

    engine::Text* autoContinue = AutoContinueText.Get();
    if (won) {
        // Once per race, however often the lobby is shown with its result.
        if (roundResultPending) {
            // Cleared before the calls below, so that showing the lobby again can't raise the
            // round index a second time.
            roundResultPending = false;
            tournament->OnTournamentGameWon();
            // Has to follow OnTournamentGameWon, because it looks at the raised index to choose
            // between a countdown to another round and the end of the tournament.
            tournament->SetTimeToNextRound();
        }
        autoContinueTimeLeft = autoContinueTime;
        if (autoContinue != nullptr) autoContinue->gameObject().SetActive(true);
    } else {
        // A value of zero or less means that no countdown runs; Update returns at once on it.
        autoContinueTimeLeft = -1.0f;
        if (autoContinue != nullptr) autoContinue->gameObject().SetActive(false);
    }
}

void PVPUI::ShowBikes(Bike player, Bike opponent) {
    const auto show = [](Bike bike, Bike& spawned, engine::Ref<engine::SceneObject>& model,
                         const engine::Ref<engine::Transform>& spot) {
        engine::Transform* at = spot.Get();
        // The same bike is kept while its model still exists. If the model was destroyed
        // elsewhere, the reference is empty and the bike is made again, even though the recorded
        // bike matches.
        if (at == nullptr || (bike == spawned && model.Get() != nullptr)) return;
        // Removed at once and not at the end of the frame, so the old and new models don't overlap
        // on the spot.
        if (engine::SceneObject* old = model.Get()) engine::DestroyImmediate(*old);
        model.Reset(lobby_bike_model::Spawn(bike, *at));
        spawned = bike;
    };
    show(player, spawnedPlayerBike, playerBikeModel, PlayerBikeSpot);
    show(opponent, spawnedOpponentBike, opponentBikeModel, OpponentBikeSpot);
}

void PVPUI::Update() {
    if (autoContinueTimeLeft <= 0.0f) return;
    // Unscaled time keeps the countdown running while game time is slowed or paused.
    autoContinueTimeLeft -= engine::Time::unscaledDeltaTime();
    // The cast cuts off the fraction, so 14.9 shows as 14 and the last second as 0. The maximum
    // keeps a long frame from showing a negative number.
    SetText(AutoContinueText,
            "Auto Continue In: " + std::to_string(static_cast<int>(std::max(autoContinueTimeLeft, 0.0f))) +
                Helpers::GetStringInSmallerSizeByPercent(50, "s"));
    if (autoContinueTimeLeft <= 0.0f) {
        // Switched off before the press, so the countdown fires once and the next Update does
        // nothing.
        autoContinueTimeLeft = -1.0f;
        OnStartGamePressed();
    }
}

// One button serves three states. In the greeting it starts the race or records that the player is
// waiting; after a result it returns to the tournament through the main menu.
void PVPUI::OnStartGamePressed() {
    MainMenuUI* menu = MainMenuUI::Instance();
    switch (currentState) {
        case PVPUIState::Greeting:
            if (isOtherReady) {
                LoadLevelWhenBothReady();
            } else {
                startPressed = true;
                tournament_widgets::Appear(WaitingForOtherPlayer.Get());
            }
            break;
        case PVPUIState::Won:
            if (menu != nullptr) menu->OnTournamentButtonPressed();
            break;
        case PVPUIState::Lost:
            // The loss is recorded before the menu opens the tournament again, because the bracket
            // decides from the ended state whether to put up its finish screen.
            if (TournamentScreenUI* tournament = TournamentScreenUI::Instance())
                tournament->OnTournamentLost(true);
            if (menu != nullptr) menu->OnTournamentButtonPressed();
            break;
    }
}

void PVPUI::OnBackPressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OnTournamentButtonPressed();
    // Forgetting the press keeps an opponent who becomes ready later from starting a race after
    // the player has left the lobby. The opponent's readiness is kept.
    startPressed = false;
    tournament_widgets::Hide(WaitingForOtherPlayer.Get());
}

void PVPUI::OtherPlayerReady() {
    isOtherReady = true;
    // Readiness alone starts nothing; without an earlier press it is only remembered for
    // OnStartGamePressed.
    if (startPressed) LoadLevelWhenBothReady();
}

void PVPUI::EnableWaitingForOtherPlayer() {
    isOtherReady = false;
}

void PVPUI::SetPVPStateTo(PVPUIState state) {
    currentState = state;
    // Set for a loss too, though only the won branch of OnEnable uses it up. Going back to the
    // greeting drops a result that was not booked.
    roundResultPending = state != PVPUIState::Greeting;
}

void PVPUI::EnablePlayerTimes(const std::string& playerTime, const std::string& opponentTime, bool enable) {
    if (PvpNameHolder* player = PlayerNameHolder.Get()) player->SetTime(playerTime, enable);
    if (PvpNameHolder* opponent = OpponentNameHolder.Get()) opponent->SetTime(opponentTime, enable);
}

void PVPUI::LoadLevelWhenBothReady() {
    // The press is used up even when the checks below refuse the race, so it can't carry over to
    // another opponent.
    startPressed = false;
    TournamentScreenUI* tournament = TournamentScreenUI::Instance();
    TournamentManager* manager = TournamentManager::Instance();
    // A tournament given up while its opponent was getting ready has no race.
    if (tournament == nullptr || manager == nullptr || !tournament->CurrentTrackData ||
        tournament->tournamentState != TournamentScreenUI::TournamentState::OnGoing)
        return;
    const int level = manager->TodaysTournamentLevel();
    // A copy, so the drive stays valid through the calls below even if the tournament's own data
    // is reset or replaced meanwhile.
    const TrackData drive = *tournament->CurrentTrackData;
    tournament_widgets::Hide(WaitingForOtherPlayer.Get());
    if (MainMenuUI* menu = MainMenuUI::Instance()) {
        menu->SetTimeLeftTillNextRoundTo(0.0f, false);
        menu->SetMainMenuState(MainMenuState::Null);
        menu->SetOpenStateAfterLevel(MainMenuState::Tournament);
        // The menu is put away and told to reopen on the tournament after the level, which is
        // where the result leads back to.
        menu->ResetPlayerNotificaionQueue();
    }
    if (GameUI* hud = GameUI::Instance()) hud->OnResumeClicked(true);
    if (SceneController* scenes = SceneController::Instance()) scenes->LoadLevel(level);
    if (LevelController* controller = LevelController::Instance()) {
        controller->SetLevelIndex(level);
        controller->SetVersusLevel(drive);
    }
    // The recorder gets the same drive as the level controller, so both work with one opponent.
    if (TrackDataManager* recorder = TrackDataManager::Instance()) recorder->SetOpponentData(drive);
    FirebaseAnalytics::SetTournamentLevelStarted(level, tournament->currentRoundIndex);
}

REFLECT(PVPUI, FIELD(EndResult), FIELD(BackButton), FIELD(PlayerConfetti), FIELD(OpponentConfetti),
        FIELD(VSHolder), FIELD(RoundNumber), FIELD(GameResultText), FIELD(GameResultHighLightText),
        FIELD(AutoContinueText), FIELD(GameResultAnimator), FIELD(ContinueButtonAnimator),
        FIELD(WaitingForOtherPlayer), FIELD(PlayerBikeSpot), FIELD(OpponentBikeSpot), FIELD(PlayerAnimations),
        FIELD(OpponenAnimations), FIELD(PlayerRiderSpot), FIELD(OpponentRiderSpot), FIELD(VictoryColor),
        FIELD(DefeatColor), FIELD(PlayerNameHolder), FIELD(OpponentNameHolder), METHOD(OnStartGamePressed),
        METHOD(OnBackPressed));
