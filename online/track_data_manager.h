#pragma once

#include <optional>

#include "core/ghost/track_data.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"

// The drive recorder and ghost spawner. Ghost drives are not recorded or replayed yet: loading finds no
// drive and spawning does nothing. The recording is cleared whenever the level controller resets its run.
class TrackDataManager : public engine::Behaviour {
public:
    static TrackDataManager* Instance();

    // A ghost drive waits to be spawned.
    bool GhostDriveFound() const { return pending_.has_value(); }
    const TrackData& Recording() const { return recording_; }

    // Reads the current level's local ghost drive; there is none to find yet.
    void LoadGhostData() {}
    void SpawnGhost();
    // The versus opponent's drive becomes the pending drive.
    void SetOpponentData(const TrackData& data);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ListenToLevelController();
    void OnDataReset();

    TrackData recording_;
    std::optional<TrackData> pending_;
    engine::ScopedSubscription resetSubscription_;
};
