#pragma once

#include "bike/bike_run_context.h"

// The level runtime as the bike sees it: the HUD's controls, the level controller's run and the level
// path's plane, read from whichever of them exists at each call (each one missing answers as the inert
// default would). The level controller and the HUD install it when they wake.
class LevelBikeContext : public BikeRunContext {
public:
    // Installs the one shared instance (idempotent).
    static void Install();

    DriverInput& Input() override;
    bool HasRun() const override;
    bool IsWaitingToStart() const override;
    bool IsRunning() const override;
    bool IsGameOver() const override;
    bool ShouldHoldAbsolutelyStill() const override;
    BikeLevelPlane LevelPlane() const override;
    int LevelIndex() const override;
    engine::ScopedSubscription OnCheckpointActivated(std::function<void()> handler) override;
    bool WasFlipForwardPressedThisFrame() const override;
    bool WasFlipBackwardPressedThisFrame() const override;
    engine::ScopedSubscription OnJumpPressed(std::function<void()> handler) override;
    bool IsGoalReached() const override;
    std::optional<float> LowestGroundHeight() const override;
    BikeController* PlayerBike() const override;
    engine::ScopedSubscription OnPlayerBikeSet(std::function<void()> handler) override;
    engine::ScopedSubscription OnGameFinished(std::function<void()> handler) override;
    engine::ScopedSubscription OnPlayerBikeParentedStatusChanged(std::function<void(bool)> handler) override;

    void SetPlayer(BikeController& bike) override;
    void SetCheckpointReached(engine::SceneObject& checkpoint) override;
    void SetGoalReached() override;
    void SetGoalTouched(engine::SceneObject& goal) override;
    void SetPlayerDead() override;
    void SetFlip(bool isBackflip, int degree) override;
    void OnTrickDone(float amount, TrickTypes type) override;
    void OnTrickEnded() override;
};
