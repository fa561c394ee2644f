#pragma once

#include <string>

#include "core/catalogues/bike.h"
#include "engine/base/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Text;
class Transform;
}  // namespace engine
class CharacterAnimationController;
class PvpNameHolder;

// The versus lobby: before a race the player and the round's opponent side by side with their bikes,
// names and flags, the race starting once the player asked and the opponent is ready (in either order);
// after a race "VICTORY" or "DEFEAT". A win moves on to the bracket by itself after 15 s of real time and
// does the round's bookkeeping once; a loss waits for the player and ends the tournament.
//
//   Greeting (set each time the bracket shows) -> Won or Lost (set by the race's result panel)
class PVPUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    enum class PVPUIState : int { Greeting = 0, Won = 1, Lost = 2 };

    static constexpr float autoContinueTime = 15.0f;  // s

    // Null without a lobby; the latest one made.
    static PVPUI* Instance();

    // Authored.
    engine::Ref<engine::SceneObject> EndResult;
    engine::Ref<engine::SceneObject> BackButton;
    engine::Ref<engine::SceneObject> PlayerConfetti;
    engine::Ref<engine::SceneObject> OpponentConfetti;
    engine::Ref<engine::SceneObject> VSHolder;
    engine::Ref<engine::Text> RoundNumber;
    engine::Ref<engine::Text> GameResultText;
    engine::Ref<engine::Text> GameResultHighLightText;
    engine::Ref<engine::Text> AutoContinueText;
    engine::Ref<engine::Animator> GameResultAnimator;
    engine::Ref<engine::Animator> ContinueButtonAnimator;
    engine::Ref<engine::Animator> WaitingForOtherPlayer;
    engine::Ref<engine::Transform> PlayerBikeSpot;
    engine::Ref<engine::Transform> OpponentBikeSpot;
    engine::Ref<CharacterAnimationController> PlayerAnimations;
    engine::Ref<CharacterAnimationController> OpponenAnimations;
    // Where the lobby's riders stand; a rider placed there from a template gives its animations when the two
    // above are not set.
    engine::Ref<engine::Transform> PlayerRiderSpot;
    engine::Ref<engine::Transform> OpponentRiderSpot;
    engine::Color VictoryColor{1.0f, 0.8f, 0.2f, 1.0f};
    engine::Color DefeatColor{0.85f, 0.25f, 0.2f, 1.0f};
    engine::Ref<PvpNameHolder> PlayerNameHolder;
    engine::Ref<PvpNameHolder> OpponentNameHolder;

    bool isOtherReady = false;
    bool startPressed = false;

    PVPUIState CurrentState() const { return currentState; }
    Bike SpawnedPlayerBike() const { return spawnedPlayerBike; }
    Bike SpawnedOpponentBike() const { return spawnedOpponentBike; }
    float AutoContinueTimeLeft() const { return autoContinueTimeLeft; }

    // The start and continue button (also pressed by the auto-continue and by the round countdown at zero).
    void OnStartGamePressed();
    void OnBackPressed();
    void OtherPlayerReady();
    void EnableWaitingForOtherPlayer();
    // Won or Lost also makes the next showing of a win do the round's bookkeeping.
    void SetPVPStateTo(PVPUIState state);
    void EnablePlayerTimes(const std::string& playerTime, const std::string& opponentTime, bool enable);
    // Starts the race: the day's level as a versus race against the round's drive.
    void LoadLevelWhenBothReady();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowBikes(Bike player, Bike opponent);

    PVPUIState currentState = PVPUIState::Greeting;
    Bike spawnedPlayerBike = Bike::Null;
    Bike spawnedOpponentBike = Bike::Null;
    engine::Ref<engine::SceneObject> playerBikeModel;
    engine::Ref<engine::SceneObject> opponentBikeModel;
    float autoContinueTimeLeft = -1.0f;
    bool roundResultPending = false;  // one-shot: a race's result not yet booked
};
