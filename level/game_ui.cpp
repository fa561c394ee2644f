/*
 * Runs the in-level HUD: it turns buttons and keys into held control flags, shows the countdown
 * and progress, and switches panels as the run changes. Start subscribes to the level controller,
 * whose events lead to ToggleUI or clear the controls. Update waits for a level with a bike, then
 * steps keys, jump cooldown, countdown and progress in that order. The button handlers restart,
 * leave or change the level, and most of them also end celebrations and clear the trick points.
 * Trick events go to the current notification panel, while the points of the run are summed here
 * for the results.
 */
#include "level/game_ui.h"

#include <cmath>
#include <string>

#include "bike/ghost/ghost_bike_controller.h"
#include "bike/sound/sound_controller.h"
#include "core/hooks/ad_hooks.h"
#include "core/progress/bike_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/base/color.h"
#include "engine/base/text_format.h"
#include "engine/input/input.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/singleton.h"
#include "engine/scene/time.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "level/hud/game_on_ui_button.h"
#include "level/hud/level_progress_slider_handler.h"
#include "level/hud/trick_notification_ui.h"
#include "level/level_bike_context.h"
#include "level/level_controller.h"
#include "level/level_path.h"
#include "level/level_rider_hooks.h"
#include "level/menu_hooks.h"
#include "level/objects/secrets/secret_collectible_manager.h"
#include "level/online_hooks.h"
#include "level/scene_controller.h"

using engine::Input;
using engine::KeyCode;

namespace {

using widgets::SetText;
using widgets::Show;

// A button missing from the layout is skipped, so the control still works without its picture.
void Look(const engine::Ref<GameOnUIButton>& look, bool pressed) {
    if (GameOnUIButton* b = look.Get()) b->TogglePressEvent(pressed);
}
}  // namespace

GameUI* GameUI::Instance() {
    return engine::Singleton<GameUI>::Get();
}

void GameUI::Awake() {
    engine::Singleton<GameUI>::Set(this);
    LevelBikeContext::Install();
    LevelRiderHooks::Install();
}

void GameUI::OnDestroy() {
    engine::Singleton<GameUI>::Release(this);
}

void GameUI::Start() {
    ToggleUI(GameUIState::InMenu);
    if (LevelController* level = LevelController::Instance()) {
        // The handlers capture a bare this, which is why the subscriptions are kept in a member
        // rather than dropped.
        subscriptions_.push_back(level->OnGameFinished.SubscribeScoped([this] { OnGameFinished(); }));
        subscriptions_.push_back(level->OnDataReset.SubscribeScoped([this] { ClearInput(); }));
        subscriptions_.push_back(level->OnGameStarted.SubscribeScoped([this] { OnGameStarted(); }));
        // Either event brings up the in-game panel, whichever of the run's start and the bike
        // comes first.
        subscriptions_.push_back(level->OnPlayerBikeSet.SubscribeScoped([this] { OnGameStarted(); }));
        subscriptions_.push_back(level->OnCheckpointActivated.SubscribeScoped([this] { ClearInput(); }));
    }
    if (AdHooks& ads = AdHooks::Current(); ads.HasAdManager()) {
        subscriptions_.push_back(ads.OnRewardedAdRewarded.SubscribeScoped(
            [this](RewardedAdPlacement placement) { OnRewardedAdWatched(placement); }));
        subscriptions_.push_back(
            ads.OnRewardedAvailabilityChanged.SubscribeScoped([this] { CheckIfSkipAdAvailable(); }));
    }
    CheckIfSkipAdAvailable();
    FinishCelebrations();
    // A bike set before the subscriptions above were made raised its event unheard, so the panel
    // is caught up here.
    if (const LevelController* level = LevelController::Instance(); level && level->PlayerBike())
        ToggleUI(GameUIState::InGame);
}

// ---- Input ----

bool GameUI::IsJumpDown() {
    // The press is a latch that reading consumes: it waits until someone asks, and a second caller
    // in the same frame gets false.
    const bool was = controls_.jump;
    controls_.jump = false;
    return was;
}

bool GameUI::WasGasDownedThisFrame() const {
    // Both tests are needed, because the stamp outlives the release. Gas pressed in frame 120 and
    // still held gives true in 120 and false from 121 on; pressed and released within 120 it gives
    // false after the release.
    return controls_.gas && frameNumberWhenGasDown_ == engine::Time::frameCount();
}
bool GameUI::WasBrakeDownedThisFrame() const {
    return controls_.brake && frameNumberWhenBrakeDown_ == engine::Time::frameCount();
}
bool GameUI::WasFlipForwardDownedThisFrame() const {
    return controls_.flipForward && frameNumberWhenFlipForwardDown_ == engine::Time::frameCount();
}
bool GameUI::WasFlipBackwardDownedThisFrame() const {
    return controls_.flipBackward && frameNumberWhenFlipBackwardDown_ == engine::Time::frameCount();
}

// A press from released stamps the frame; a repeated press (second finger, key repeat) keeps the first
// stamp but still counts as an input change.
void GameUI::Press(bool& flag, int& frame, const engine::Ref<GameOnUIButton>& look) {
    if (!flag) frame = engine::Time::frameCount();
    Look(look, true);
    flag = true;
    OnPlayerInputChanged.Invoke();
}

void GameUI::Release(bool& flag, const engine::Ref<GameOnUIButton>& look) {
    // Unlike the stamp in Press, nothing here depends on the old flag: a release after ClearInput
    // has already dropped it still raises the change event.
    Look(look, false);
    flag = false;
    OnPlayerInputChanged.Invoke();
}

void GameUI::OnGasDown() {
    Press(controls_.gas, frameNumberWhenGasDown_, GasButton);
}
void GameUI::OnGasUp() {
    Release(controls_.gas, GasButton);
}
void GameUI::OnBrakeDown() {
    Press(controls_.brake, frameNumberWhenBrakeDown_, ReverseButton);
}
void GameUI::OnBrakeUp() {
    Release(controls_.brake, ReverseButton);
}
void GameUI::OnFlipForwardDown() {
    Press(controls_.flipForward, frameNumberWhenFlipForwardDown_, FlipForwardButton);
}
void GameUI::OnFlipForwardUp() {
    Release(controls_.flipForward, FlipForwardButton);
}
void GameUI::OnFlipBackwardDown() {
    Press(controls_.flipBackward, frameNumberWhenFlipBackwardDown_, FlipBackwardButton);
}
void GameUI::OnFlipBackwardUp() {
    Release(controls_.flipBackward, FlipBackwardButton);
}

void GameUI::OnJumpDown() {
    // Set even during the cooldown, so holding is tracked although the press itself is then
    // ignored.
    controls_.jumpHeld = true;
    if (isJumpCooldownOn_) return;
    Look(JumpButton, true);
    HasJumped = true;
    controls_.jump = true;
    // Started before the event, so a listener that presses jump again is refused by the cooldown.
    StartJumpCooldown();
    OnJumpPressed.Invoke();
}

void GameUI::OnJumpUp() {
    controls_.jumpHeld = false;
    Look(JumpButton, false);
}

void GameUI::StartJumpCooldown() {
    isJumpCooldownOn_ = true;
    jumpCooldownTimer_ = JumpCooldownTime;
}

void GameUI::UpdateJumpCooldown() {
    if (!isJumpCooldownOn_) return;
    // Counted down only from Update, so the cooldown stands still while there is no bike to drive.
    // It ends below zero, not at it: a time of 0.5 with frames of 0.25 reaches 0 after two frames
    // and ends on the third.
    jumpCooldownTimer_ -= engine::Time::deltaTime();
    if (jumpCooldownTimer_ < 0.0f) isJumpCooldownOn_ = false;
}

// Drops the four held controls without raising the change event. With takeHeldKeys_ set, the next
// KeyboardStep presses again whatever bound key is still down, so a rider who holds W through a
// respawn keeps the gas.
void GameUI::ClearInput() {
    HasJumped = false;
    controls_.gas = controls_.brake = controls_.flipForward = controls_.flipBackward = false;
    takeHeldKeys_ = true;
}

// Keys act through their down and up edges, so W and Up held together release gas when either comes up.
void GameUI::KeyboardStep() {
    struct Binding {
        KeyCode a, b;
        void (GameUI::*down)();
        void (GameUI::*up)();
    };
    // Keys call the same handlers as the on-screen buttons, so both share one set of flags, frame
    // stamps and button looks. The two keys of a row are interchangeable.
    static constexpr Binding kBindings[] = {
        {KeyCode::W, KeyCode::UpArrow, &GameUI::OnGasDown, &GameUI::OnGasUp},
        {KeyCode::S, KeyCode::DownArrow, &GameUI::OnBrakeDown, &GameUI::OnBrakeUp},
        {KeyCode::D, KeyCode::RightArrow, &GameUI::OnFlipForwardDown, &GameUI::OnFlipForwardUp},
        {KeyCode::A, KeyCode::LeftArrow, &GameUI::OnFlipBackwardDown, &GameUI::OnFlipBackwardUp},
    };
    for (const Binding& k : kBindings) {
        // A key already held when the bike became drivable counts as pressed, as a held touch does.
        const bool held = takeHeldKeys_ && (Input::GetKey(k.a) || Input::GetKey(k.b));
        // Down is handled before up, so a tap whose two edges fall in one frame ends released
        // instead of stuck on.
        if (held || Input::GetKeyDown(k.a) || Input::GetKeyDown(k.b)) (this->*k.down)();
        if (Input::GetKeyUp(k.a) || Input::GetKeyUp(k.b)) (this->*k.up)();
    }
    // Cleared after the loop, not inside it, so that all four rows see the same value. Cleared
    // earlier, a held S would be lost once W's row had run.
    takeHeldKeys_ = false;
    // Space stays outside the held-key rule: keeping it down through a respawn does not count as a
    // new jump.
    if (Input::GetKeyDown(KeyCode::Space)) OnJumpDown();
    if (Input::GetKeyUp(KeyCode::Space)) OnJumpUp();
}

// ---- Frame step ----

void GameUI::Update() {
    LevelController* level = LevelController::Instance();
    // Key edges are not read while there is nothing to drive, so a key pressed in that time would
    // go unnoticed. Setting takeHeldKeys_ makes it count in the first frame that gets past this
    // test.
    if (level == nullptr || level->GameState() == GameState::Null || level->PlayerBike() == nullptr) {
        takeHeldKeys_ = true;
        return;
    }
    SetText(GameTimeText, engine::FormatFixed(level->GameTime(), 1));
    // Keys come before the cooldown step, so a Space press in the very frame in which the cooldown
    // runs out is still refused.
    KeyboardStep();
    UpdateJumpCooldown();
    CountdownStep();
    ProgressStep();
    // Rewritten each frame from coinCount_, which the tween in AnimateNewCollectedCollectible
    // moves; the tween itself never touches the label's text.
    SetText(CoinRewadText, "+" + std::to_string(coinCount_));
}

void GameUI::CountdownStep() {
    if (!isCountdownOn_) return;
    // Used without a null test because Update, which calls this, has already found a level with a
    // bike.
    const LevelController* level = LevelController::Instance();
    const float left = level->CountdownLeftTime();
    // Rounding up makes 2.3 seconds left show 3. From 0 down to just above -1 the result is 0,
    // which shows as GO! until the level controller ends the countdown.
    const int n = static_cast<int>(std::ceil(left));
    if (!level->IsCountdownOn()) {
        isCountdownOn_ = false;
        SetText(CountdownText, "");
        return;
    }
    // Acts only when the number changes, so the beep sounds once per number and not once per
    // frame. The flag passed to the beep is true for GO! alone.
    if (n != currentCountdownNumber_) {
        if (SoundController* sound = SoundController::Instance()) sound->PlayCountdownBeep(n <= 0);
        SetText(CountdownText, n > 0 ? std::to_string(n) : "GO!");
        Show(CountDownBg, n > 0);
        currentCountdownNumber_ = n;
    }
    // Each number is fully visible for its first half second and fades out over its second half.
    const float v = left + 1.0f - static_cast<float>(n);
    // v falls from 1 towards 0 within a number. With 2.8 left, n is 3, v is 0.8 and the text is
    // opaque; with 2.3 left, v is 0.3 and alpha is 0.6.
    if (engine::Text* text = CountdownText.Get())
        text->color = engine::Color(1, 1, 1, v < 0.5f ? 2.0f * v : 1.0f);
}

// Without a level path (a level still loading, or one without start and goal) the bars keep their values.
void GameUI::ProgressStep() {
    LevelPath* path = LevelPath::Instance();
    if (path == nullptr) return;
    SetLevelProgressPercent(path->LevelProgressPercentage01());
    const LevelController* level = LevelController::Instance();
    // Outside a versus level the opponent's bar is left alone; in one that has no ghost it is held
    // at 0.
    if (level == nullptr || !level->IsVersusLevel) return;
    const GhostBikeController* ghost = level->Ghost();
    SetLevelProgressPercentOpponent(ghost != nullptr ? path->GetPercentageOnPath(ghost->Position(), false)
                                                     : 0.0f);
}

void GameUI::StartCountdown(float /*length*/) {
    // Only switches the display on. The time left is read from the level controller in
    // CountdownStep, so the shown number follows the level's own clock.
    isCountdownOn_ = true;
    Show(CountDownBg, true);
}

void GameUI::StopCountdown() {
    isCountdownOn_ = false;
    SetText(CountdownText, "");
    Show(CountDownBg, false);
    // Back to 0 so that the first number of the next countdown differs from it, and so beeps and
    // is shown.
    currentCountdownNumber_ = 0;
}

void GameUI::SetLevelProgressPercent(float value01) {
    // The leading :: is needed because the member of the same name hides the type inside this
    // class.
    if (::LevelProgressSliderHandler* bars = LevelProgressSliderHandler.Get())
        bars->SetPlayerSliderPercent(value01);
}

void GameUI::SetLevelProgressPercentOpponent(float value01) {
    if (::LevelProgressSliderHandler* bars = LevelProgressSliderHandler.Get())
        bars->SetOpponenSliderPercent(value01);
}

void GameUI::SetLevelProgressOpponentActivity(bool isActive) {
    if (::LevelProgressSliderHandler* bars = LevelProgressSliderHandler.Get())
        bars->SetOpponenSlideActivity(isActive);
}

// ---- Panels ----

void GameUI::ToggleUI(GameUIState state) {
    // The pause panel goes first: hiding it resumes the game through this same switch, and the outer
    // switch must have the last word.
    Show(PauseUI, state == GameUIState::GamePaused);
    state_ = state;
    const LevelController* level = LevelController::Instance();
    // With no level both flags are false, so wherever secondRound holds, level is not null and can
    // be used without another test.
    const bool secondRound = level != nullptr && level->IsSecondRoundLevel();
    const bool versus = level != nullptr && level->IsVersusLevel;
    Show(GameOnUI, state == GameUIState::InGame);
    // A second-round win leaves this panel hidden here; ShowGameWonOnSecondRound brings it up
    // separately.
    Show(GameWonUI, state == GameUIState::GameWon && !secondRound);
    Show(GameLostUI, state == GameUIState::GameLost);
    Show(PvpEndScreen, state == GameUIState::VersusModeFinish);
    Show(GameLostSecondRoundUI, false);
    // Hiding the button in a versus level also keeps OnApplicationPause from pausing, since that
    // asks whether the button is active.
    Show(PauseButton, !versus);
    if (state == GameUIState::GameLost) {
        // Checked again each time the lost panel comes up, because the next level's lock and the
        // advertisement may have changed since the last look.
        CheckIfSkipAdAvailable();
        // A second-round goal that missed its missions has its own lost panel.
        if (secondRound && level->IsGoalReached()) {
            Show(GameLostUI, false);
            Show(GameLostSecondRoundUI, true);
        }
    }
    if (state == GameUIState::InGame) SetLevelProgressOpponentActivity(versus);
}

void GameUI::ShowGameWonOnSecondRound() {
    // Shows the panel directly and leaves state_ as it is, so the next ToggleUI decides about it
    // afresh.
    Show(GameWonUI, true);
}

void GameUI::OnGameStarted() {
    // Subscribed to two events, so it can run twice for one run; the second time it sets the same
    // panels and text again.
    ToggleUI(GameUIState::InGame);
    UpdateCurrentLevelSecretCollectibleText();
}

void GameUI::OnGameFinished() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    // Lost is the default, and the two branches below override it. Versus is tested first, so a
    // versus rider who reaches the goal gets the versus end screen whatever the result says, while
    // one who never gets there is judged by the result.
    GameUIState state = GameUIState::GameLost;
    if (level->IsVersusLevel && level->IsGoalReached())
        state = GameUIState::VersusModeFinish;
    else if (level->GameResult() == GameResult::Victory)
        state = GameUIState::GameWon;
    ToggleUI(state);
    // Once a checkpoint is reached, its button takes the place of the restart button. Restarting
    // from the beginning is then offered by the secondary button, except in a versus level.
    const bool checkpoint = level->IsCheckpointReached();
    Show(CheckpointButton, checkpoint);
    Show(RestartButton, !checkpoint);
    Show(SecondaryRestartButton, checkpoint && !level->IsVersusLevel);
}

void GameUI::UpdateCurrentLevelSecretCollectibleText() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr || level->DEBUG_TESTAUSTILA) return;
    const int index = level->LevelIndex();
    const SecretCollectibleManager* secrets = SecretCollectibleManager::Instance();
    const LevelDataManager* levels = LevelDataManager::Instance();
    // Without the manager (a level played on its own) nothing has been found.
    const int found = secrets != nullptr ? secrets->GetAmountOfSecretCollectiblesCollectedInLevel(index) : 0;
    // Without the manager the total can still come from the level data, provided the index is
    // valid, so the text may read 0/3 instead of 0/0.
    const int total = secrets != nullptr ? secrets->GetTotalAmountOfSecretCollectiblsInLevel(index)
                      : levels != nullptr && index >= 0 ? levels->GetAmountOfSecretCollectiblesInLevel(index)
                                                        : 0;
    SetText(SecretCollectibleText, std::to_string(found) + "/" + std::to_string(total));
}

void GameUI::AnimateNewCollectedCollectible() {
    engine::Text* text = CoinRewadText.Get();
    if (text == nullptr) return;
    text->gameObject().SetActive(true);
    coinCount_ = 0;
    // The tween and the delayed call can outlive the HUD and its label, so they hold references
    // and look them up when they run instead of keeping bare pointers.
    engine::Ref<GameUI> self(this);
    // The cast drops the fraction, so 37.9 shows as +37 and +100 appears only at the very end.
    engine::Tween::Value(0.0f, 100.0f, 1.0f, [self](float v) {
        if (GameUI* hud = self.Get()) hud->coinCount_ = static_cast<int>(v);
    });
    engine::Ref<engine::Text> label(text);
    // Twice the length of the count, so that the full amount stays readable before the label goes.
    engine::Tween::DelayedCall(2.0f, [label] {
        if (engine::Text* t = label.Get()) t->gameObject().SetActive(false);
    });
}

// ---- Buttons ----

void GameUI::OnPauseButtonClicked() {
    // Switches the panels without ToggleUI, so state_ remains InGame while paused. Resuming goes
    // through ToggleUI, which hides PauseUI again.
    Show(GameOnUI, false);
    Show(PauseUI, true);
}

void GameUI::OnApplicationPause(bool paused) {
    const engine::SceneObject* pauseButton = PauseButton.Get();
    // Pauses only during a run whose pause button can be seen. Coming back to the application does
    // not resume by itself; the player does that from the panel.
    if (paused && state_ == GameUIState::InGame && pauseButton != nullptr && pauseButton->activeInHierarchy())
        OnPauseButtonClicked();
}

void GameUI::OnRestartKeyPressed() {
    const LevelController* level = LevelController::Instance();
    // The key works only during a run, so it cannot restart from the menu or a result panel, and
    // never in a versus level.
    if (state_ == GameUIState::InGame && level != nullptr && !level->IsVersusLevel) OnRestartButtonClicked();
}

void GameUI::OnResumeClicked(bool toggleFlips) {
    ToggleUI(GameUIState::InGame);
    // With false, only the panels change and the run's tricks are kept; true also clears them, as
    // a fresh run needs.
    if (!toggleFlips) return;
    FinishCelebrations();
    ResetGamePoints();
}

// The run's trick points stay: a respawn does not clear them.
void GameUI::OnCheckpointButtonClicked() {
    ToggleUI(GameUIState::InGame);
    if (LevelController* level = LevelController::Instance()) level->SetCheckpointButtonClicked();
    FinishCelebrations();
}

void GameUI::OnRestartButtonClicked() {
    const LevelController* level = LevelController::Instance();
    // In this mode the active scene is loaded again by its build index. Otherwise the scene
    // controller restarts the run and the HUD returns to the in-game panels at once. Both ways
    // clear the tricks below.
    if (level != nullptr && level->DEBUG_TESTAUSTILA) {
        if (const engine::Scene* active = engine::SceneManager::GetActiveScene())
            engine::SceneManager::LoadScene(active->buildIndex());
    } else {
        if (SceneController* scenes = SceneController::Instance()) scenes->RestartGame();
        ToggleUI(GameUIState::InGame);
    }
    FinishCelebrations();
    ResetGamePoints();
}

void GameUI::OnMenuButtonClicked() {
    const LevelController* level = LevelController::Instance();
    // Leaving a versus level is reported as a lost tournament, and before OnMenuClicked unloads
    // the level and resets its data.
    if (level != nullptr && level->IsVersusLevel) LevelMenuHooks::Current().OnTournamentLost(true);
    OnMenuClicked(true);
}

void GameUI::OnMenuClicked(bool goToLevels) {
    LevelController* level = LevelController::Instance();
    LevelMenuHooks& menu = LevelMenuHooks::Current();
    // A versus level does not end a test drive here; leaving any other level does.
    if (level == nullptr || !level->IsVersusLevel) {
        if (BikeDataManager* bikes = BikeDataManager::Instance()) bikes->EndTestDrive();
    }
    menu.RefreshSelectedBikeOnGarageOpened();
    FinishCelebrations();
    ResetGamePoints();
    if (SceneController* scenes = SceneController::Instance()) scenes->UnloadCurrentLevel();
    if (level != nullptr) level->ResetData();
    ToggleUI(GameUIState::InMenu);
    // With no main menu the unload and the reset above still take place; only the menu's own steps
    // drop out.
    if (menu.HasMainMenu()) {
        menu.OpenMainMenu(goToLevels);
        menu.HandlePopUpsAfterLevel();
    }
}

void GameUI::OnNextLevelClicked() {
    const LevelController* level = LevelController::Instance();
    LevelDataManager* levels = LevelDataManager::Instance();
    SceneController* scenes = SceneController::Instance();
    // Stays -1 when the level, its data or a valid index is missing, which sends the player to the
    // menu below.
    const int next =
        level != nullptr && levels != nullptr && level->LevelIndex() >= 0
            ? levels->GetNextMainLevelIndexFromIndex(level->LevelIndex(), LevelSelectFilter::NoFilter)
            : -1;
    // The order matters: next is 0 or more only if levels was found, so levels is not null by the
    // time IsLevelLocked is asked.
    if (next < 0 || scenes == nullptr || levels->IsLevelLocked(next)) {
        OnMenuClicked(true);
        return;
    }
    // As the level map starts a level (the load unloads this one and resets the run), without the menu.
    if (BikeDataManager* bikes = BikeDataManager::Instance()) bikes->EndTestDrive();
    FinishCelebrations();
    ResetGamePoints();
    ToggleUI(GameUIState::InMenu);
    scenes->LoadLevel(next);
    // Set after LoadLevel, because the load resets the run and would undo an index given earlier.
    // The controller is fetched anew for the same reason: the pointer above dates from before the
    // load.
    if (LevelController* run = LevelController::Instance()) run->SetLevelIndex(next);
    OnResumeClicked(true);
}

void GameUI::OnContinueToMenuPressed() {
    FinishCelebrations();
    ToggleUI(GameUIState::InMenu);
    if (SceneController* scenes = SceneController::Instance()) {
        // The level goes before the celebration scene is asked for; this way out does not open the
        // main menu.
        scenes->UnloadCurrentLevel();
        scenes->LoadEndCelebrationScene();
    }
}

// ---- Skip-level offer ----

void GameUI::CheckIfSkipAdAvailable() {
    bool show = false;
    const LevelController* level = LevelController::Instance();
    LevelDataManager* levels = LevelDataManager::Instance();
    if (level != nullptr && levels != nullptr && level->LevelIndex() >= 0) {
        const int next =
            levels->GetNextMainLevelIndexFromIndex(level->LevelIndex(), LevelSelectFilter::NoFilter);
        // The offer needs all three: a following level, its lock still on, and a rewarded
        // advertisement ready. An unlocked next level hides the button, since the player can
        // simply go on.
        show = next > 0 && levels->IsLevelLocked(next) &&
               AdHooks::Current().IsRewardedAdAvailable(RewardedAdPlacement::SkipLevel);
    }
    Show(SkipLevelButton, show);
}

void GameUI::OnSkipLevelClicked() {
    LevelMenuHooks& menu = LevelMenuHooks::Current();
    // Without a main menu there is no window to confirm in, so the click does nothing.
    if (!menu.HasMainMenu()) return;
    // The answer may come when this HUD is gone, so the callback looks up the current one instead
    // of capturing this.
    menu.ToggleConfirmWindow("Watch Ad?", "Do you want to skip the level?", [] {
        if (GameUI* hud = GameUI::Instance()) hud->OnLevelSkipLevelAccepted();
    });
}

// The skip is reported when the player accepts, whatever the advertisement then does.
void GameUI::OnLevelSkipLevelAccepted() {
    // Only asks for the advertisement. The level itself is skipped in OnSkipLevelAdWatched, once
    // the reward event arrives.
    if (AdHooks& ads = AdHooks::Current(); ads.HasAdManager())
        ads.TryToShowRewardedAd(RewardedAdPlacement::SkipLevel);
    const LevelController* level = LevelController::Instance();
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (level == nullptr || levels == nullptr) return;
    LevelOnlineHooks::Current().SetLevelSkipped(levels->GetAnalyticsLevelCode(level->LevelIndex()),
                                                level->IsSecondRoundLevel());
}

void GameUI::OnRewardedAdWatched(RewardedAdPlacement placement) {
    // The event covers rewarded advertisements of other placements too; those are ignored here.
    if (placement == RewardedAdPlacement::SkipLevel) OnSkipLevelAdWatched();
}

void GameUI::OnSkipLevelAdWatched() {
    const LevelController* level = LevelController::Instance();
    LevelDataManager* levels = LevelDataManager::Instance();
    // The level is skipped and the next one selected on the map before OnMenuClicked, which resets
    // the level data and opens the map with that selection in place.
    if (level != nullptr && levels != nullptr) {
        levels->SkipLevelWithIndex(level->LevelIndex());
        const int next =
            levels->GetNextMainLevelIndexFromIndex(level->LevelIndex(), LevelSelectFilter::NoFilter);
        if (next > 0) LevelMenuHooks::Current().SelectLevelOnMap(next);
    }
    OnMenuClicked(true);
}

// ---- Tricks ----

TrickNotificationUI* GameUI::CurrentNotification() const {
    // A negative index turns into a huge unsigned one and fails the size test, so it gives null
    // just as a list that is too short does.
    const auto i = static_cast<std::size_t>(notificationIndex_);
    return i < trickNotificationUI.size() ? trickNotificationUI[i].Get() : nullptr;
}

void GameUI::FinishCelebrations() {
    // Goes through the whole list and not just the current entry, because after a landing the
    // previous panel may still be celebrating.
    for (const engine::Ref<TrickNotificationUI>& n : trickNotificationUI) {
        if (TrickNotificationUI* notification = n.Get()) notification->OnCelebrationFinished();
    }
}

void GameUI::OnTrickDone(float amount, TrickTypes type) {
    if (amount <= 0.0f) return;
    const int i = static_cast<int>(type);
    // A type outside the four slots is left out of the totals but still reaches the notification.
    if (i >= 0 && i < 4) trickAmounts_[i] += amount;
    if (TrickNotificationUI* notification = CurrentNotification()) notification->OnTrickAdded(amount, type);
}

void GameUI::OnTrickEnded() {
    TrickNotificationUI* notification = CurrentNotification();
    // A landing that the panel accepts moves on to the other one, 0 to 1 and back, so the next
    // combo starts on a fresh panel. If it returns false, the same panel stays in use.
    if (notification != nullptr && notification->OnLanding())
        notificationIndex_ = notificationIndex_ == 0 ? 1 : 0;
}

void GameUI::AddToTrickPointsThisGame(const std::vector<int>& points) {
    // Bounded by both lists: two given points add to the first two totals, and a fourth would be
    // ignored.
    for (std::size_t i = 0; i < trickPointsGainedThisGame_.size() && i < points.size(); ++i)
        trickPointsGainedThisGame_[i] += points[i];
}

// The combo still under way at the goal never lands; it counts here, in a copy, so the experience award and
// the won panel read the same numbers however often they ask.
std::vector<int> GameUI::GetGainedPointsDuringGame() const {
    std::vector<int> points = trickPointsGainedThisGame_;
    if (const TrickNotificationUI* notification = CurrentNotification()) {
        const std::vector<int> pending = notification->GetCurrentTrickPoints();
        for (std::size_t i = 0; i < points.size() && i < pending.size(); ++i)
            points[i] += pending[i];
    }
    return points;
}

void GameUI::ResetGamePoints() {
    // Three zeros and not an empty list, because AddToTrickPointsThisGame adds only to slots that
    // already exist.
    trickPointsGainedThisGame_ = {0, 0, 0};
    for (float& a : trickAmounts_)
        a = 0.0f;
}

REFLECT(GameUI, FIELD(GameTimeText), FIELD(CountdownText), FIELD(SecretCollectibleText), FIELD(CoinRewadText),
        FIELD(CheckpointButton), FIELD(GameLostUI), FIELD(GameLostSecondRoundUI), FIELD(GameWonUI),
        FIELD(GameOnUI), FIELD(PauseUI), FIELD(RestartButton), FIELD(SecondaryRestartButton),
        FIELD(SkipLevelButton), FIELD(PvpEndScreen), FIELD(PauseButton), FIELD(CountDownBg),
        FIELD(FlipBackwardButton), FIELD(FlipForwardButton), FIELD(JumpButton), FIELD(GasButton),
        FIELD(ReverseButton), FIELD(LevelProgressSliderHandler), FIELD(trickNotificationUI),
        FIELD(JumpCooldownTime), METHOD(OnGasDown), METHOD(OnGasUp), METHOD(OnBrakeDown), METHOD(OnBrakeUp),
        METHOD(OnFlipForwardDown), METHOD(OnFlipForwardUp), METHOD(OnFlipBackwardDown),
        METHOD(OnFlipBackwardUp), METHOD(OnJumpDown), METHOD(OnJumpUp), METHOD(SwitchOff),
        METHOD(OnPauseButtonClicked), METHOD(OnResumeClicked), METHOD(OnCheckpointButtonClicked),
        METHOD(OnRestartButtonClicked), METHOD(OnRestartKeyPressed), METHOD(OnMenuButtonClicked),
        METHOD(OnMenuClicked), METHOD(OnNextLevelClicked), METHOD(OnContinueToMenuPressed),
        METHOD(OnSkipLevelClicked));
