#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/ghost/track_data.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine
class PlayerInfoUI;

// The daily tournament's bracket: the player and seven opponents, three rounds of knockout. The opponents'
// profiles and each round's drive come from the tournament service; who joins when and who wins the other
// pairings is simulated here. The round's opponent is the profile beside the player in the bracket, and
// the ghost wears it.
//
//   NotStarted -> (join) OnGoing, round 0 -> a won race: the next round (after the final: Ended, round 3)
//   -> a lost race, a quit or a missed round: Ended at the round reached -> the prize: NotStarted
class TournamentScreenUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    enum class TournamentState : int { NotStarted = 0, OnGoing = 1, Ended = 2 };

    static constexpr int kRounds = 3;

    // Null without a bracket screen; the latest one made.
    static TournamentScreenUI* Instance();

    // The end screen's text and coin prize by the round reached (3: the final won).
    static std::string EndText(int roundReached);
    static int PrizeCoins(int roundReached);

    // Authored.
    std::vector<engine::Ref<PlayerInfoUI>> PlayerInfoUIsLowerBracket;   // 8, slot 0 the player's
    std::vector<engine::Ref<PlayerInfoUI>> PlayerInfoUIsMiddleBracket;  // 4
    std::vector<engine::Ref<PlayerInfoUI>> PlayerInfoUIsTopBracket;     // 2
    engine::Ref<engine::SceneObject> TournamentFinishedScreen;
    engine::Ref<engine::Text> TournamentFinishedText;
    engine::Ref<engine::SceneObject> QuitButton;
    engine::Ref<engine::Animator> ContinueButtoAnimator;
    engine::Ref<engine::Animator> TournamentEndScreenAnimator;
    engine::Ref<engine::Animator> TournamentJoinFailedScreenAnimator;
    engine::Ref<engine::Animator> LookingForPlayersAnimator;

    std::optional<TrackData> CurrentTrackData;
    TournamentState tournamentState = TournamentState::NotStarted;
    int currentRoundIndex = 0;

    int GetCurrentRoundIndex() const { return currentRoundIndex; }
    const std::optional<TrackData>& GetTrackData() const { return CurrentTrackData; }
    TournamentState GetCurrentTournamentState() const { return tournamentState; }
    std::optional<PlayerProfile> GetOpponentProfile() const;
    int AwaitingPlayers() const { return awaitingPlayers; }
    bool IsJoinFailedScreenShown() const;

    void StartNewTournament();
    void LoadTournamentData(int round);
    void LoadPlayerProfiles();
    void OnTournamentDataLoaded(const TrackData& data);
    void OnTournamentDataFetchFailed();
    void OnPlayerProfilesReceived(const std::vector<PlayerProfile>& profiles);
    void ProfileFetchFailed();
    // The join-failed screen's buttons: fetch again what failed, or give up without a prize.
    void RetryToLoadServerData();
    void CancelFailedScreen();
    // To the versus lobby once everyone joined; the drive's profile becomes the bracket opponent's.
    void OnContinuePressed();
    void OnQuitTournamentPressed();
    void OnQuitTournamentAgreed();
    void OnClaimPrizePressed();
    // After a won race (the versus lobby): the next round's drive, or the end after the final.
    void OnTournamentGameWon();
    void SetTimeToNextRound();
    void OnTournamentLost(bool showAd);
    void SetEndOfTournament();
    // A slot joined (add false) or waits to join (add true); when every slot joined, the round can start.
    void AdjustWaitingForPlayersIndexAtStartOfTournament(bool add);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<PlayerInfoUI>>& BracketOfRound(int round);
    PlayerInfoUI* PlayersSlot();
    void SetReadyAfterReceivingAllData();
    void OnServerDataLoadFailed();
    void SetPlayerInfos();
    void ShowWaitingForPlayers(bool waiting);
    void ShowJoinFailedScreen(bool on);
    void ToModePage();

    int awaitingPlayers = 0;
    bool profilesReceived = false;
    bool trackReceived = false;
    int profileFetchState = 0;  // 0 waiting, 1 received, -1 failed
    int trackFetchState = 0;
    std::vector<PlayerProfile> currentTournamentProfiles;
    bool doServerReceivingWhenEnabled = false;
    // Answers of a tournament given up or replaced are not taken.
    int fetchGeneration_ = 0;
};
