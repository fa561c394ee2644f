#pragma once

#include <vector>

#include "bike/bike_run_context.h"
#include "bike/trick_types.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}
class GameOnUIButton;
class LevelProgressSliderHandler;
class TrickNotificationUI;
enum class RewardedAdPlacement;

// Which HUD panel is up.
enum class GameUIState : int {
    InMenu = 0,
    InGame = 1,
    GameLost = 2,
    GamePaused = 3,
    GameWon = 4,
    VersusModeFinish = 5
};

// The three entries of every list of trick points.
enum class TrickTypesInUI : int { FLIPS = 0, WHEELIE = 1, TOTAL = 2 };

// The in-level HUD, one component on the HUD canvas that lives as long as the app: the five bike controls
// as held flags (keyboard and on-screen buttons) with the frame of each press, the one-shot jump with its
// cooldown, the run's read-outs (time, countdown, progress), the panel switch by run state, the buttons
// that leave, restart or resume a run, and the trick detector's hooks.
class GameUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static GameUI* Instance();

    // Authored with the layout.
    engine::Ref<engine::Text> GameTimeText;
    engine::Ref<engine::Text> CountdownText;
    engine::Ref<engine::Text> SecretCollectibleText;
    engine::Ref<engine::Text> CoinRewadText;
    engine::Ref<engine::SceneObject> CheckpointButton;
    engine::Ref<engine::SceneObject> GameLostUI;
    engine::Ref<engine::SceneObject> GameLostSecondRoundUI;
    engine::Ref<engine::SceneObject> GameWonUI;
    engine::Ref<engine::SceneObject> GameOnUI;
    engine::Ref<engine::SceneObject> PauseUI;
    engine::Ref<engine::SceneObject> RestartButton;
    engine::Ref<engine::SceneObject> SecondaryRestartButton;
    engine::Ref<engine::SceneObject> SkipLevelButton;
    engine::Ref<engine::SceneObject> PvpEndScreen;
    engine::Ref<engine::SceneObject> PauseButton;
    engine::Ref<engine::SceneObject> CountDownBg;
    engine::Ref<GameOnUIButton> FlipBackwardButton;
    engine::Ref<GameOnUIButton> FlipForwardButton;
    engine::Ref<GameOnUIButton> JumpButton;
    engine::Ref<GameOnUIButton> GasButton;
    engine::Ref<GameOnUIButton> ReverseButton;  // brake
    engine::Ref<::LevelProgressSliderHandler> LevelProgressSliderHandler;
    // The two trick notifications; they take the tricks in turn, one combo each.
    std::vector<engine::Ref<TrickNotificationUI>> trickNotificationUI;
    float JumpCooldownTime = 1.0f;  // seconds after an accepted jump during which presses are ignored

    // Input, read by the bike, the rider and the level controller.
    bool IsGasDown() const { return controls_.gas; }
    bool IsBrakeDown() const { return controls_.brake; }
    bool IsFlipForwardDown() const { return controls_.flipForward; }
    bool IsFlipBackwardDown() const { return controls_.flipBackward; }
    // The one-shot jump request: reading returns it and clears it.
    bool IsJumpDown();
    bool IsAnyInputDown() const {
        return controls_.gas || controls_.brake || controls_.flipForward || controls_.flipBackward;
    }
    bool IsFlipDown() const { return controls_.flipForward || controls_.flipBackward; }
    // The record the bike reads its controls from.
    DriverInput& Controls() { return controls_; }
    bool HasJumped = false;

    // Held, and pressed from released in the current rendered frame.
    bool WasGasDownedThisFrame() const;
    bool WasBrakeDownedThisFrame() const;
    bool WasFlipForwardDownedThisFrame() const;
    bool WasFlipBackwardDownedThisFrame() const;

    // Control handlers: the on-screen controls' press and release, and the keyboard step.
    void OnGasDown();
    void OnGasUp();
    void OnBrakeDown();
    void OnBrakeUp();
    void OnFlipForwardDown();
    void OnFlipForwardUp();
    void OnFlipBackwardDown();
    void OnFlipBackwardUp();
    // Ignored entirely while the jump cooldown runs.
    void OnJumpDown();
    void OnJumpUp();

    // Run display and panels.
    void StartCountdown(float length);
    void StopCountdown();
    void ToggleUI(GameUIState state);
    void SwitchOff() { ToggleUI(GameUIState::InMenu); }
    void UpdateCurrentLevelSecretCollectibleText();
    // "+0" counting up to "+100" over 1 s, hidden after 2 s.
    void AnimateNewCollectedCollectible();
    void ShowGameWonOnSecondRound();
    void SetLevelProgressPercent(float value01);
    void SetLevelProgressPercentOpponent(float value01);
    void SetLevelProgressOpponentActivity(bool isActive);
    GameUIState State() const { return state_; }

    // Buttons.
    void OnPauseButtonClicked();
    // With toggleFlips the run's trick points are cleared too (a level started from the menus).
    void OnResumeClicked(bool toggleFlips);
    void OnCheckpointButtonClicked();
    void OnRestartButtonClicked();
    // R during a run: a restart, where the pause panel would offer one (not in a versus race).
    void OnRestartKeyPressed();
    void OnMenuButtonClicked();
    // Leaves the level for the menu; an absent menu or scene controller is skipped.
    void OnMenuClicked(bool goToLevels);
    // The won panel's next level: the next main level when it is open, else the level map.
    void OnNextLevelClicked();
    void OnContinueToMenuPressed();
    // The skip-level offer: shown on the lost panel when the next main level is locked and a rewarded
    // advertisement is available.
    void CheckIfSkipAdAvailable();
    void OnSkipLevelClicked();
    void OnLevelSkipLevelAccepted();
    void OnRewardedAdWatched(RewardedAdPlacement placement);
    void OnSkipLevelAdWatched();

    // Trick hooks, relayed to the notification whose turn it is; amounts that are not above 0 are ignored.
    // A landing that the notification accepts passes the turn to the other one.
    void OnTrickDone(float amount, TrickTypes type);
    void OnTrickEnded();
    int NotificationIndex() const { return notificationIndex_; }
    // Trick amounts received this run, by TrickTypes value.
    float TrickAmount(TrickTypes type) const { return trickAmounts_[static_cast<int>(type)]; }
    // Adds a landed combo's points (by TrickTypesInUI).
    void AddToTrickPointsThisGame(const std::vector<int>& points);
    // The run's points by TrickTypesInUI, with the combo still being counted; the same at every call until a
    // reset.
    std::vector<int> GetGainedPointsDuringGame() const;
    void ResetGamePoints();

    // Clears the held flags and HasJumped (checkpoint respawn, data reset); keys still held count as
    // pressed at the next keyboard step. The jump request, the cooldown, the press frames and the control
    // looks stay.
    void ClearInput();
    void ResetInput() { ClearInput(); }
    void SetInputChanged() { OnPlayerInputChanged.Invoke(); }
    void StartJumpCooldown();
    // The cooldown part of the frame step: scaled time, so a pause freezes it.
    void UpdateJumpCooldown();

    engine::Event<> OnJumpPressed;
    engine::Event<> OnPlayerInputChanged;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    // Out of focus or minimised, as a phone game sent to the background: the run stops under the pause
    // panel, where the player finds it on coming back.
    void OnApplicationPause(bool paused) override;

private:
    void KeyboardStep();
    void CountdownStep();
    void ProgressStep();
    void OnGameStarted();
    void OnGameFinished();
    void Release(bool& flag, const engine::Ref<GameOnUIButton>& look);
    void Press(bool& flag, int& frame, const engine::Ref<GameOnUIButton>& look);
    // Every trick notification ends its ceremony (a run left, restarted or respawned).
    void FinishCelebrations();
    TrickNotificationUI* CurrentNotification() const;

    DriverInput controls_;      // the held flags and the jump request, as the bike reads them
    bool takeHeldKeys_ = true;  // the next keyboard step presses the keys already held
    bool isCountdownOn_ = false;
    int frameNumberWhenGasDown_ = -1;
    int frameNumberWhenBrakeDown_ = -1;
    int frameNumberWhenFlipForwardDown_ = -1;
    int frameNumberWhenFlipBackwardDown_ = -1;
    int currentCountdownNumber_ = 0;
    bool isJumpCooldownOn_ = false;
    float jumpCooldownTimer_ = 0.0f;
    std::vector<int> trickPointsGainedThisGame_ = {0, 0, 0};
    int coinCount_ = 0;
    float trickAmounts_[4] = {0, 0, 0, 0};
    int notificationIndex_ = 0;  // the trick notification that takes tricks now
    GameUIState state_ = GameUIState::InMenu;
    std::vector<engine::ScopedSubscription> subscriptions_;
};
