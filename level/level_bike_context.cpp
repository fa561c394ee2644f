/*
 * Answers the bike's questions about the run by asking the level controller, the HUD and the level
 * path, and passes the bike's events back to them. It keeps no state of its own and looks each
 * singleton up on every call, so these may come and go between calls. Queries with a missing
 * source return a neutral answer, and events with a missing receiver are dropped.
 */
#include "level/level_bike_context.h"

#include "engine/scene/scene_object.h"
#include "level/game_ui.h"
#include "level/goal.h"
#include "level/level_controller.h"
#include "level/level_path.h"

void LevelBikeContext::Install() {
    // A function-local static is built once, and later calls set the same pointer again.
    static LevelBikeContext shared;
    BikeRunContext::Set(&shared);
}

DriverInput& LevelBikeContext::Input() {
    if (GameUI* ui = GameUI::Instance()) return ui->Controls();
    // Without a HUD the base class supplies the input, so the reference returned is valid either
    // way.
    return BikeRunContext::Input();
}

bool LevelBikeContext::HasRun() const {
    return LevelController::Instance() != nullptr;
}

// Both the state before the first spawn and the one before the start count as waiting. A solo
// checkpoint respawn returns to NotStarted, so the bike waits again after it. Without a level this
// is false.
bool LevelBikeContext::IsWaitingToStart() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr &&
           (level->GameState() == GameState::Null || level->GameState() == GameState::NotStarted);
}

bool LevelBikeContext::IsRunning() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->GameState() == GameState::Running;
}

// True only in a versus race: a solo run reports false here even when its state is GameOver.
bool LevelBikeContext::IsGameOver() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->IsVersusLevel && level->GameState() == GameState::GameOver;
}

bool LevelBikeContext::ShouldHoldAbsolutelyStill() const {
    const LevelController* level = LevelController::Instance();
    // The controller works this flag out from the countdown and the level's metadata. It is only
    // read here.
    return level != nullptr && level->ShouldHoldAbsolutelyStillDuringCountdown;
}

BikeLevelPlane LevelBikeContext::LevelPlane() const {
    BikeLevelPlane plane;
    const LevelPath* path = LevelPath::Instance();
    // Without a path the default plane is returned unchanged.
    if (path == nullptr) return plane;
    if (path->IsCurvedLevel) {
        // A curved level has no single plane, so normal, forward and point keep their defaults.
        // Check kind before using them.
        plane.kind = BikeLevelPlane::Kind::Curved;
    } else {
        plane.kind = BikeLevelPlane::Kind::Straight;
        plane.normal = path->LevelPlane().normal;
        plane.forward = path->LevelForward();
        plane.point = path->StartPosition();
    }
    return plane;
}

int LevelBikeContext::LevelIndex() const {
    const LevelController* level = LevelController::Instance();
    // -1 marks the absence of a level, since 0 could be taken for an index.
    return level != nullptr ? level->LevelIndex() : -1;
}

// With no controller the handler is dropped and not queued, so a caller that came too early has to
// subscribe again. The other subscriptions below behave the same way.
engine::ScopedSubscription LevelBikeContext::OnCheckpointActivated(std::function<void()> handler) {
    LevelController* level = LevelController::Instance();
    return level != nullptr ? level->OnCheckpointActivated.SubscribeScoped(std::move(handler))
                            : engine::ScopedSubscription{};
}

bool LevelBikeContext::WasFlipForwardPressedThisFrame() const {
    const GameUI* ui = GameUI::Instance();
    return ui != nullptr && ui->WasFlipForwardDownedThisFrame();
}

bool LevelBikeContext::WasFlipBackwardPressedThisFrame() const {
    const GameUI* ui = GameUI::Instance();
    return ui != nullptr && ui->WasFlipBackwardDownedThisFrame();
}

// Jumps come from the HUD, so this one depends on GameUI and not on the level controller.
engine::ScopedSubscription LevelBikeContext::OnJumpPressed(std::function<void()> handler) {
    GameUI* ui = GameUI::Instance();
    return ui != nullptr ? ui->OnJumpPressed.SubscribeScoped(std::move(handler))
                         : engine::ScopedSubscription{};
}

bool LevelBikeContext::IsGoalReached() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->IsGoalReached();
}

// An empty result means the height is unknown, which a plain 0 could not express.
std::optional<float> LevelBikeContext::LowestGroundHeight() const {
    const LevelPath* path = LevelPath::Instance();
    return path != nullptr ? path->LowestGroundHeight() : std::nullopt;
}

// Null when there is no level, and callers must also expect null while the controller holds no
// bike.
BikeController* LevelBikeContext::PlayerBike() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr ? level->PlayerBike() : nullptr;
}

engine::ScopedSubscription LevelBikeContext::OnPlayerBikeSet(std::function<void()> handler) {
    LevelController* level = LevelController::Instance();
    return level != nullptr ? level->OnPlayerBikeSet.SubscribeScoped(std::move(handler))
                            : engine::ScopedSubscription{};
}

engine::ScopedSubscription LevelBikeContext::OnGameFinished(std::function<void()> handler) {
    LevelController* level = LevelController::Instance();
    return level != nullptr ? level->OnGameFinished.SubscribeScoped(std::move(handler))
                            : engine::ScopedSubscription{};
}

engine::ScopedSubscription LevelBikeContext::OnPlayerBikeParentedStatusChanged(
    std::function<void(bool)> handler) {
    LevelController* level = LevelController::Instance();
    return level != nullptr ? level->OnPlayerBikeParentedStatusChanged.SubscribeScoped(std::move(handler))
                            : engine::ScopedSubscription{};
}

void LevelBikeContext::SetPlayer(BikeController& bike) {
    // Despite its name this is the regular way in: it stores the bike, readies a run still in the
    // Null state and fires OnPlayerBikeSet.
    if (LevelController* level = LevelController::Instance()) level->DEBUG_SetPlayer(bike);
}

void LevelBikeContext::SetCheckpointReached(engine::SceneObject& checkpoint) {
    if (LevelController* level = LevelController::Instance()) level->SetCheckpointReached(checkpoint);
}

// Goes straight to the controller, which ignores it unless the run is in the Running state.
void LevelBikeContext::SetGoalReached() {
    if (LevelController* level = LevelController::Instance()) level->SetGoalReached();
}

void LevelBikeContext::SetGoalTouched(engine::SceneObject& goal) {
    // Takes the route through the touched object's Goal component. An object without one is
    // ignored.
    if (Goal* finish = goal.GetComponent<Goal>()) finish->SetGoalReached();
}

void LevelBikeContext::SetPlayerDead() {
    // The controller ignores a death once the state is GameOver.
    if (LevelController* level = LevelController::Instance()) level->SetPlayerDead();
}

void LevelBikeContext::SetFlip(bool isBackflip, int degree) {
    if (LevelController* level = LevelController::Instance()) level->SetFlip(isBackflip, degree);
}

void LevelBikeContext::OnTrickDone(float amount, TrickTypes type) {
    // Tricks go to the HUD, whereas SetFlip above feeds the controller's flip counters.
    if (GameUI* ui = GameUI::Instance()) ui->OnTrickDone(amount, type);
}

void LevelBikeContext::OnTrickEnded() {
    if (GameUI* ui = GameUI::Instance()) ui->OnTrickEnded();
}
