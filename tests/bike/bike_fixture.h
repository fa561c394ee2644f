#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "engine/base/quaternion.h"
#include "engine/scene/engine.h"

namespace bike_testing {

// Stands in for the level runtime: the test holds the controls and says when the run starts; the bike's
// reports are counted.
class FakeRun : public BikeRunContext {
public:
    DriverInput controls;
    bool started = false;
    bool holdAbsolutelyStill = false;
    BikeLevelPlane plane;  // none: the bike keeps the plane of its spawn heading
    std::optional<float> lowestGround;
    BikeController* player = nullptr;
    int deaths = 0;
    int goals = 0;
    std::vector<std::pair<bool, int>> flips;  // (back flip, degree) in order
    float trickAmounts[4] = {0, 0, 0, 0};     // by TrickTypes
    engine::Event<> playerBikeSet;
    int levelIndex = -1;
    engine::Event<> checkpointActivated;  // raise it to stand in for a checkpoint respawn
    // The rider's view of the controls: presses of this frame, jump presses, and the goal.
    bool flipForwardPressed = false;
    bool flipBackwardPressed = false;
    engine::Event<> jumpPressed;
    bool goalReached = false;

    DriverInput& Input() override { return controls; }
    bool HasRun() const override { return true; }
    bool IsWaitingToStart() const override { return !started; }
    bool IsRunning() const override { return started; }
    bool ShouldHoldAbsolutelyStill() const override { return holdAbsolutelyStill; }
    int LevelIndex() const override { return levelIndex; }
    engine::ScopedSubscription OnCheckpointActivated(std::function<void()> handler) override {
        return checkpointActivated.SubscribeScoped(std::move(handler));
    }
    bool WasFlipForwardPressedThisFrame() const override { return flipForwardPressed; }
    bool WasFlipBackwardPressedThisFrame() const override { return flipBackwardPressed; }
    engine::ScopedSubscription OnJumpPressed(std::function<void()> handler) override {
        return jumpPressed.SubscribeScoped(std::move(handler));
    }
    bool IsGoalReached() const override { return goalReached; }
    BikeLevelPlane LevelPlane() const override { return plane; }
    std::optional<float> LowestGroundHeight() const override { return lowestGround; }
    BikeController* PlayerBike() const override { return player; }
    engine::ScopedSubscription OnPlayerBikeSet(std::function<void()> handler) override {
        return playerBikeSet.SubscribeScoped(std::move(handler));
    }
    void SetPlayer(BikeController& bike) override {
        player = &bike;
        playerBikeSet.Invoke();
    }
    void SetPlayerDead() override { ++deaths; }
    void SetGoalReached() override { ++goals; }
    void SetFlip(bool isBackflip, int degree) override { flips.emplace_back(isBackflip, degree); }
    void OnTrickDone(float amount, TrickTypes type) override {
        if (amount > 0.0f) trickAmounts[static_cast<int>(type)] += amount;
    }
};

// A headless engine with the project's layers and tags, a fake run installed as the bike's context, and
// one bike from its template; optionally the test ground scene around it.
class BikeFixture {
public:
    explicit BikeFixture(bool withTestGround = true);
    ~BikeFixture();

    BikeController& Spawn(engine::Vector3 position,
                          engine::Quaternion rotation = engine::Quaternion::identity(),
                          const char* bikeTemplate = "templates/bikes/motocross.json");
    void Frames(int n, float dt = 0.02f);
    // Starts the run, as the level does at the first held control.
    void StartRun();
    // Holds the gas, and the run starts with it.
    void HoldGas() {
        run.controls.gas = true;
        run.started = true;
    }

    std::unique_ptr<engine::Engine> engine;
    FakeRun run;
    BikeController* bike = nullptr;
};

}  // namespace bike_testing
