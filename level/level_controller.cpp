#include "level/level_controller.h"

#include "bike/bike_controller.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "level/game_ui.h"

namespace {
engine::Ref<LevelController>& InstanceSlot() {
    static engine::Ref<LevelController> instance;
    return instance;
}
}  // namespace

LevelController* LevelController::Instance() {
    return InstanceSlot().Get();
}

void LevelController::Awake() {
    InstanceSlot().Reset(this);
}

void LevelController::OnDestroy() {
    if (InstanceSlot().Get() == this) InstanceSlot().Reset();
}

void LevelController::DEBUG_SetPlayer(BikeController& bike) {
    playerBike_.Reset(&bike);
    if (gameState_ == GameState::Null) gameState_ = GameState::NotStarted;
    OnPlayerBikeSet.Invoke();
}

void LevelController::SetCheckpointReached(engine::SceneObject& checkpoint) {
    if (checkpoint_.Get() == &checkpoint) return;
    checkpoint_.Reset(&checkpoint);
    OnCheckpointReached.Invoke();
}

void LevelController::SetGoalReached() {
    if (gameState_ == GameState::GameOver) return;
    gameState_ = GameState::GameOver;
    if (gameResult_ != GameResult::Defeat) gameResult_ = GameResult::Victory;
    OnGameFinished.Invoke();
}

void LevelController::SetPlayerDead() {
    ++deaths_;
    gameResult_ = GameResult::Defeat;
}

void LevelController::SetFlip(bool isBackflip, int degree) {
    if (degree == 1) ++(isBackflip ? backFlips_ : frontFlips_);
    if (degree == 2) ++doubleFlips_;
    if (degree == 3) ++tripleFlips_;
    OnFlip.Invoke(isBackflip, degree);
}

void LevelController::ResetData() {
    gameState_ = GameState::Null;
    gameResult_ = GameResult::Null;
    playerBike_.Reset();
    checkpoint_.Reset();
    gameTime_ = ghostGameTime_ = 0.0f;
    frontFlips_ = backFlips_ = doubleFlips_ = tripleFlips_ = deaths_ = 0;
    OnDataReset.Invoke();
}

void LevelController::FixedUpdate() {
    if (gameState_ == GameState::Running ||
        (gameState_ == GameState::GameOver && gameResult_ == GameResult::Victory)) {
        ghostGameTime_ += engine::Time::fixedDeltaTime();
    }
}

void LevelController::Update() {
    if (gameState_ == GameState::Running) {
        gameTime_ += engine::Time::deltaTime();
        return;
    }
    // The first held control or jump starts a run that has no countdown.
    GameUI* ui = GameUI::Instance();
    if (gameState_ == GameState::NotStarted && ui != nullptr && (ui->IsAnyInputDown() || ui->HasJumped)) {
        gameState_ = GameState::Running;
        OnGameStarted.Invoke();
    }
}

REFLECT(LevelController, FIELD(IsVersusLevel), FIELD(ShouldHoldAbsolutelyStillDuringCountdown));
