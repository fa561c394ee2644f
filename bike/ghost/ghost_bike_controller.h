#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "bike/ghost/ghost_pose.h"
#include "core/ghost/track_data.h"
#include "engine/base/event.h"
#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class Material;
class Rigidbody;
}  // namespace engine
class Wheel;

// Replays a recorded drive as a ghost bike beside the player: a copy of a bike model with its rider,
// stripped of what would drive, sound or kill it, on the ghost layer. Each physics step its body gets
// the velocity and angular velocity that carry it to the drive's pose at the end of that step; the
// drive's deaths and respawns and its inputs (for the rider) are replayed on the ghost clock. A local
// ghost is drawn in the ghost material and waits for the player's run to start; a versus opponent is
// drawn as it is, spawns at once and can win by crossing the goal first.
//
//   waiting -> replaying (alive <-> dead by the death times; a respawn replaces the model) -> finished
//   (last sample passed, or the goal crossed in a versus race)
class GhostBikeController : public engine::Behaviour {
public:
    static constexpr int kGhostLayer = 11;
    static constexpr float TournamentGameplayBikeOffset = ghost_pose::TournamentGameplayBikeOffset;
    static constexpr float TournamentStartBikeOffset = ghost_pose::TournamentStartBikeOffset;
    static constexpr bool TournamentUseOffsetOnlyIfNearPlayer =
        ghost_pose::TournamentUseOffsetOnlyIfNearPlayer;
    static constexpr float TournamentOffsetDistanceForPlayerBike =
        ghost_pose::TournamentOffsetDistanceForPlayerBike;

    GhostBikeController();
    ~GhostBikeController() override;

    engine::Event<> OnJumpPressed;  // the replayed jump went from off to on
    engine::Event<> OnGhostDied;    // the replayed rider died, or the ghost finished
    // The ghost's bike model goes: replaced at a respawn, or with the controller.
    engine::Event<> OnBikeDestroyed;

    // Checks the drive (ghost_drive::Replayable) and starts the replay: a spawn at the override pose, or
    // at the player bike's pose once the level has one and the run is running (a versus race: at once).
    // False, after one log line, when the drive cannot be replayed; the caller then has no ghost.
    bool Initialize(TrackData data, std::optional<engine::Vector3> overridePosition = std::nullopt,
                    std::optional<engine::Quaternion> overrideRotation = std::nullopt);
    // The ghost crossed the goal (versus races): it finishes.
    void SetGoalReached();

    bool IsInitialized() const { return _isInitialized; }
    bool IsFinished() const { return _isFinished; }
    bool IsVersus() const { return _isVersus; }
    // The player's run time when the ghost finished.
    float FinishTime() const { return finishTime_; }
    bool IsAlive() const { return isAlive_; }
    const TrackData& Drive() const { return _trackData; }

    // Replayed inputs of the current sample.
    bool IsGasDown() const { return isGasDown_; }
    bool IsBrakeDown() const { return isBrakeDown_; }
    bool IsFlipForwardDown() const { return isFlipForwardDown_; }
    bool IsFlipBackwardDown() const { return isFlipBackwardDown_; }
    bool IsJumpDown() const { return isJumpDown_; }
    bool IsAnyInputDown() const;
    bool IsFlipDown() const { return isFlipForwardDown_ || isFlipBackwardDown_; }
    // On, and switched on in this frame.
    bool WasGasDownedThisFrame() const;
    bool WasBrakeDownedThisFrame() const;
    bool WasFlipForwardDownedThisFrame() const;
    bool WasFlipBackwardDownedThisFrame() const;

    // The bike model's root and its body (null before the first spawn).
    engine::Transform* Transform() const { return _transform.Get(); }
    engine::SceneObject* Model() const { return _model.Get(); }
    engine::Rigidbody* Rigidbody() const { return _rigidbody.Get(); }
    engine::Transform* RearWheelTransform() const { return rearWheelTransform_.Get(); }
    engine::Vector3 Position() const;
    engine::Vector3 Velocity() const;
    // Heading of the bike root, degrees 0..360.
    float YRotation() const;
    // The ghost clock.
    float GameTime() const;
    // How many models the replay has spawned (the first, then one per respawn).
    int SpawnCount() const { return spawnCount_; }

protected:
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    class RiderSource;

    bool ReadyToSpawn() const;
    engine::Routine InitializationRoutine();
    // Builds the ghost bike at the pose; false when no model could be made.
    bool SpawnModel(engine::Vector3 position, engine::Quaternion rotation);
    void StripModel(engine::SceneObject& model);
    void DressAsGhost();
    void Respawn(engine::Vector3 position, engine::Quaternion rotation);
    void DestroyModel();
    void UpdateIsAlive(float g);
    void UpdateBike(float g, float dt);
    void UpdateInput(float g);
    void CarryWheels(const engine::Rigidbody& body);
    void SetFinished();
    void PutCameraOnGhost();

    bool isAlive_ = true;
    bool isGasDown_ = false, isBrakeDown_ = false, isFlipForwardDown_ = false, isFlipBackwardDown_ = false;
    bool isJumpDown_ = false;
    float finishTime_ = 0.0f;
    int _frameNumberWhenGasDown = -1;
    int _frameNumberWhenBrakeDown = -1;
    int _frameNumberWhenFlipForwardDown = -1;
    int _frameNumberWhenFlipBackwardDown = -1;
    bool _isInitialized = false;
    bool _isFinished = false;
    bool _isVersus = false;
    TrackData _trackData;
    engine::Ref<engine::SceneObject> _model;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::Transform> _transform;
    engine::Ref<engine::Transform> rearWheelTransform_;
    engine::Ref<engine::Transform> levelFrame_;  // the model's yaw-only frame, for the camera
    std::vector<engine::Ref<Wheel>> wheels_;
    bool _DEBUG_IsCameraSet = false;
    std::size_t _nextIsAliveIndex = 0;
    bool _reset = false;
    bool _wasGasDown = false, _wasBrakeDown = false, _wasFipForwardDown = false, _wasFlipBackwardDown = false;
    int _pathPositionIndex = 0;
    // Cursors into the samples; the ghost clock only moves forward.
    std::size_t segment_ = 0;
    std::size_t inputSample_ = 0;
    int spawnCount_ = 0;
    std::optional<engine::Vector3> overridePosition_;
    std::optional<engine::Quaternion> overrideRotation_;
    std::shared_ptr<engine::Material> ghostMaterial_;
    std::unique_ptr<RiderSource> riderSource_;  // what the model's rider reads of the ghost
    engine::ScopedSubscription runReset_;
};
