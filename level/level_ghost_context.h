#pragma once

#include "bike/ghost/ghost_run_context.h"

// The level runtime as a ghost replay sees it: the level controller's player bike, clocks and spawns,
// the level's metadata object, and the level path with its goal, read from whichever of them exists at
// each call. The level controller installs it when it wakes.
class LevelGhostContext : public GhostRunContext {
public:
    // Installs the one shared instance (idempotent).
    static void Install();

    BikeController* PlayerBike() const override;
    engine::SceneObject* LevelRoot() const override;
    bool IsVersusLevel() const override;
    bool IsRunning() const override;
    float GameTime() const override;
    float GhostGameTime() const override;
    engine::SceneObject* SpawnBike(engine::Vector3 position, engine::Quaternion rotation,
                                   ::Bike bike) override;
    void SetGhost(GhostBikeController& ghost) override;
    bool ListenGhostFinish(GhostBikeController& ghost) override;
    bool IsCurvedLevel() const override;
    GhostPathPoint PathPosition(float percentage01, int& pathIndex) override;
    engine::ScopedSubscription OnRunReset(std::function<void()> handler) override;
};
