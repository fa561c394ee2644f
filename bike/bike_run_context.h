#pragma once

#include <functional>
#include <optional>

#include "bike/trick_types.h"
#include "core/helpers/hook_slot.h"
#include "engine/base/event.h"
#include "engine/base/vector3.h"

namespace engine {
class SceneObject;
}
class BikeController;

// The driver's five controls as the bike reads them. Gas, brake and the flips are held flags; jump is a
// one-shot request that the bike clears when it takes it, and jumpHeld says the jump control is still
// held down.
struct DriverInput {
    bool gas = false;
    bool brake = false;
    bool flipForward = false;
    bool flipBackward = false;
    bool jump = false;
    bool jumpHeld = false;
};

// The vertical plane the bike keeps to. A straight level gives its plane and its start-to-goal
// direction; a curved level hands the bike its heading and plane point as it goes; with no level the bike
// keeps the plane of its spawn heading.
struct BikeLevelPlane {
    enum class Kind { None, Straight, Curved };
    Kind kind = Kind::None;
    engine::Vector3 normal;   // Straight: the plane's unit normal, the start heading's right
    engine::Vector3 forward;  // Straight: unit direction from the start to the goal
    engine::Vector3 point;    // Straight: a point of the plane (the start spot)
};

// What a bike asks of whoever runs it, and what it tells them: the level runtime in the game (filled from
// the HUD, the level controller and the level path), a few lines of fake in a test. The inert default is
// a bike on its own: no driver, no run to wait for, no plane, nobody listening.
class BikeRunContext : public HookSlot<BikeRunContext> {
public:
    virtual ~BikeRunContext() = default;

    // The controls of this moment; the bike clears jump when it takes the request.
    virtual DriverInput& Input();

    // A run is there: the bike holds before it, counts tricks for it and reports to it.
    virtual bool HasRun() const { return false; }
    // The run has not started yet (the bike holds still).
    virtual bool IsWaitingToStart() const { return false; }
    virtual bool IsRunning() const { return false; }
    // A versus race is over: the gas no longer drives.
    virtual bool IsGameOver() const { return false; }
    // The run's countdown asks the bike to freeze where it stands.
    virtual bool ShouldHoldAbsolutelyStill() const { return false; }
    virtual BikeLevelPlane LevelPlane() const { return {}; }
    // Height of the level's lowest ground (m); nothing without a level. A bike far below it is lost.
    virtual std::optional<float> LowestGroundHeight() const { return std::nullopt; }

    // Index of the level being run (it names the level's scene); -1 with no level.
    virtual int LevelIndex() const { return -1; }
    // A respawn at a checkpoint, raised once the new bike stands there: level objects put back their state.
    [[nodiscard]] virtual engine::ScopedSubscription OnCheckpointActivated(
        std::function<void()> /*handler*/) {
        return {};
    }
    // For the rider's lean: a flip control pressed (from released) in the frame being rendered.
    virtual bool WasFlipForwardPressedThisFrame() const { return false; }
    virtual bool WasFlipBackwardPressedThisFrame() const { return false; }
    // Each accepted jump press, as it happens (the rider's jump motion).
    [[nodiscard]] virtual engine::ScopedSubscription OnJumpPressed(std::function<void()> /*handler*/) {
        return {};
    }
    // The run's goal was reached: a crash after it leaves the camera on the goal.
    virtual bool IsGoalReached() const { return false; }

    // The run's player bike, and its changes and end, for the gameplay camera.
    virtual BikeController* PlayerBike() const { return nullptr; }
    [[nodiscard]] virtual engine::ScopedSubscription OnPlayerBikeSet(std::function<void()> /*handler*/) {
        return {};
    }
    [[nodiscard]] virtual engine::ScopedSubscription OnGameFinished(std::function<void()> /*handler*/) {
        return {};
    }
    // The player bike was put under a moving platform (true) or taken off it, for the camera zones.
    [[nodiscard]] virtual engine::ScopedSubscription OnPlayerBikeParentedStatusChanged(
        std::function<void(bool)> /*handler*/) {
        return {};
    }

    // Reports from the bike.
    virtual void SetPlayer(BikeController& /*bike*/) {}
    virtual void SetCheckpointReached(engine::SceneObject& /*checkpoint*/) {}
    virtual void SetGoalReached() {}
    // The goal trigger the bike touched, after SetGoalReached: that goal plays its finish.
    virtual void SetGoalTouched(engine::SceneObject& /*goal*/) {}
    virtual void SetPlayerDead() {}
    // degree: the flip's place in its jump (2 a double, 3 a triple).
    virtual void SetFlip(bool /*isBackflip*/, int /*degree*/) {}
    // Trick amounts above 0 (flip count, wheelie or stoppie metres) and the end of a trick.
    virtual void OnTrickDone(float /*amount*/, TrickTypes /*type*/) {}
    virtual void OnTrickEnded() {}
};
