#pragma once

#include <optional>
#include <vector>

#include "core/ghost/track_data.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"

class BikeController;
class LevelController;

// The drive recorder and ghost spawner. Each physics step of a run it samples the player's bike (every
// second step while alive, plus the steps of a death and of a respawn, and the last step at the goal);
// at the goal it decides what the recording becomes: a record run is written as the level's local
// ghost. It loads the local ghost when a level's first bike is spawned and spawns the ghost rider that
// replays a drive (the local ghost, or a versus opponent's drive handed in by the tournament).
//
//   idle -> recording (first sampled running step) -> stopped at the goal, or cleared when the level
//   controller resets its run
class TrackDataManager : public engine::Behaviour {
public:
    static constexpr int everyHowManyFrames = 2;  // sampling period, physics steps
    // A run longer than this (s), or than 1.5 times the level's 3-star time, is not kept.
    static constexpr float kMaxRecordedRunTime = 120.0f;

    static TrackDataManager* Instance();
    // A run of this time (s) is kept as a drive for a level of this 3-star time.
    static bool IsKeptRunTime(float time, float threeStarTime);

    // A drive waits to be spawned as a ghost.
    bool GhostDriveFound = false;

    // Reads the current level's local ghost; spawns it when there is one.
    void LoadGhostData();
    // Only when a drive is pending: a scene object "Ghost" with a ghost bike replaying it, starting at
    // the player bike's pose.
    void SpawnGhost();
    // The versus opponent's drive becomes the pending drive and is spawned at once.
    void SetOpponentData(const TrackData& data);

    bool IsRecording() const { return _isRecording; }
    // The samples and death times of the current (or last stopped) run.
    const std::vector<TrackDataPoint>& RecordedSamples() const { return _record; }
    const std::vector<float>& RecordedDeaths() const { return _deathData; }
    // The drive built at the last stop that kept its run; nothing before one.
    const std::optional<TrackData>& LastDrive() const { return lastDrive_; }

    // One physics step of the recorder (its FixedUpdate): samples the player's bike as the run asks.
    void UpdateRecording();
    // Drops the recording (the level controller's data reset).
    void Clear();

    // Ends a recording that reached the goal: drops a run over the time limits, otherwise builds the
    // drive and stores a record run as the level's local ghost.
    void StopRecording();
    // Writes the drive as the current level's local ghost.
    void SaveTrackData(const TrackData& data);
    // The current level's local ghost, if there is one that reads.
    std::optional<TrackData> LoadTrackData() const;

protected:
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ListenToLevelController();
    void StartRecording();
    void UpdateRecording(LevelController& level, BikeController& bike);
    void RecordSample(const LevelController& level, const BikeController& bike);
    TrackData BuildDrive(float time) const;

    bool _isRecording = false;
    std::optional<TrackData> _ghostData;
    bool oneMore = true;
    int frameCalc = -2;  // not reset between runs; a revive restarts it
    std::vector<TrackDataPoint> _record;
    std::vector<float> _deathData;
    bool _isAlive = true;
    std::optional<TrackData> lastDrive_;
    engine::ScopedSubscription resetSubscription_;
};
