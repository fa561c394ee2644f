#pragma once

#include <functional>

#include "core/catalogues/bike.h"
#include "core/helpers/hook_slot.h"
#include "engine/base/event.h"
#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

namespace engine {
class SceneObject;
}
class BikeController;
class GhostBikeController;

// A place on the level's line for a progress value: the point (x and z used) and the line's heading
// there, degrees about up from world forward.
struct GhostPathPoint {
    engine::Vector3 Position;
    float Angle = 0.0f;
};

// What a ghost replay asks of the level it rides in: the player's bike and the run's clocks, the level's
// root to live under, a bike model to drive, the level path and the goal. The level runtime installs it;
// a test installs a fake. The inert default is no level: no player bike, so a ghost waits and never
// spawns.
class GhostRunContext : public HookSlot<GhostRunContext> {
public:
    virtual ~GhostRunContext() = default;

    virtual BikeController* PlayerBike() const { return nullptr; }
    // The level's root object (its metadata); the ghost becomes its child and goes with the level scene.
    virtual engine::SceneObject* LevelRoot() const { return nullptr; }
    virtual bool IsVersusLevel() const { return false; }
    virtual bool IsRunning() const { return false; }
    // s of the run (frame time), and the ghost clock (physics steps) that drives are stamped with.
    virtual float GameTime() const { return 0.0f; }
    virtual float GhostGameTime() const { return 0.0f; }

    // A new bike model of the given kind at the pose; null when it cannot be made.
    virtual engine::SceneObject* SpawnBike(engine::Vector3 /*position*/, engine::Quaternion /*rotation*/,
                                           ::Bike /*bike*/) {
        return nullptr;
    }
    // The run's ghost is this one.
    virtual void SetGhost(GhostBikeController& /*ghost*/) {}
    // The level's goal reports the ghost crossing it (versus races); false when the level has no goal.
    virtual bool ListenGhostFinish(GhostBikeController& /*ghost*/) { return false; }

    virtual bool IsCurvedLevel() const { return false; }
    // The line's point at a progress value 0..1; pathIndex is the caller's cursor, read and updated.
    virtual GhostPathPoint PathPosition(float /*percentage01*/, int& /*pathIndex*/) { return {}; }

    // The run is cleared (leaving, restarting or reloading the level).
    [[nodiscard]] virtual engine::ScopedSubscription OnRunReset(std::function<void()> /*handler*/) {
        return {};
    }
};
