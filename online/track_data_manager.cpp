/*
 * Records the player's bike during a run and turns the samples into a drive at the goal. Physics
 * steps feed UpdateRecording, which appends to the sample and death lists; StopRecording copies
 * those lists into a drive and passes it to the local ghost file, the tournament, or both. In the
 * other direction, a loaded ghost or an opponent's drive is put in _ghostData with GhostDriveFound
 * raised, and SpawnGhost uses it up. The level controller's reset event clears the lists between
 * runs.
 */
#include "online/track_data_manager.h"

#include "bike/bike_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "level/level_controller.h"
#include "level/level_path.h"
#include "level/menu_hooks.h"
#include "online/drive_sample.h"
#include "online/local_ghost_file.h"
#include "online/tournament/local_player_profile.h"
#include "online/tournament/tournament_manager.h"

namespace {

// About a minute of samples: most runs never grow the list.
constexpr std::size_t kReservedSamples = 1600;

}  // namespace

TrackDataManager* TrackDataManager::Instance() {
    return engine::Singleton<TrackDataManager>::Get();
}

// Both limits are inclusive and the lower one decides: a 3-star time of 40 s keeps runs up to 60
// s, one of 100 s keeps runs up to 120 s, not 150.
bool TrackDataManager::IsKeptRunTime(float time, float threeStarTime) {
    return time <= kMaxRecordedRunTime && time <= 1.5f * threeStarTime;
}

void TrackDataManager::Awake() {
    engine::Singleton<TrackDataManager>::Claim(this);
}

void TrackDataManager::OnDestroy() {
    engine::Singleton<TrackDataManager>::Release(this);
}

void TrackDataManager::Start() {
    ListenToLevelController();
}

// The level controller may start after this component; keep looking until it is there.
void TrackDataManager::Update() {
    if (!resetSubscription_) ListenToLevelController();
}

void TrackDataManager::ListenToLevelController() {
    if (LevelController* level = LevelController::Instance())
        resetSubscription_ = level->OnDataReset.SubscribeScoped([this] { Clear(); });
}

// The last kept drive and the sampling counter are left alone, so LastDrive() still answers after
// a reset.
void TrackDataManager::Clear() {
    _isRecording = false;
    _record.clear();
    _deathData.clear();
    _isAlive = true;
}

// Clears the lists itself because StopRecording leaves the old run's samples in place for readers.
void TrackDataManager::StartRecording() {
    _record.clear();
    _record.reserve(kReservedSamples);
    _deathData.clear();
    _isRecording = true;
    _isAlive = true;
}

void TrackDataManager::FixedUpdate() {
    UpdateRecording();
}

void TrackDataManager::UpdateRecording() {
    LevelController* level = LevelController::Instance();
    BikeController* bike = level != nullptr ? level->PlayerBike() : nullptr;
    // A level played on its own (test mode) records nothing.
    if (bike == nullptr || level->DEBUG_TESTAUSTILA) return;
    UpdateRecording(*level, *bike);
}

// The bike's alive state is compared with _isAlive from the step before, so a death and a respawn
// are each noted once. Within a recording the death list therefore alternates: death time, respawn
// time, death time and so on.
void TrackDataManager::UpdateRecording(LevelController& level, BikeController& bike) {
    if (level.GameState() == GameState::Running) {
        if (bike.IsAlive()) {
            if (!_isAlive) {
                // Back from a death: the respawn time, and a sample of this step.
                frameCalc = 0;
                _isAlive = true;
                _deathData.push_back(level.GhostGameTime());
            }
            if (frameCalc <= 0) {
                if (!_isRecording) StartRecording();
                RecordSample(level, bike);
                oneMore = true;
            }
            // From 0 the counter goes 0, 1, 0, 1, and a step is sampled at 0. The initial -2 runs
            // -2, -1, 0, 1, so the first three steps are all sampled before the alternation
            // begins.
            frameCalc = frameCalc + 1 < everyHowManyFrames ? frameCalc + 1 : 0;
        } else if (_isAlive) {
            _isAlive = false;
            _deathData.push_back(level.GhostGameTime());
            RecordSample(level, bike);
        }
        return;
    }
    // A versus race ends its recording at the goal whatever its result, so a lost race still
    // yields a drive.
    const bool finished =
        level.GameResult() == GameResult::Victory || (level.IsVersusLevel && level.IsGoalReached());
    if (finished) {
        if (_isRecording) {
            // The goal sample must come before the stop, which copies the list into the drive.
            RecordSample(level, bike);
            StopRecording();
        }
    } else if (_isRecording && oneMore) {
        // A halt that is not a finish gets one sample, not one per step; the next regular sample
        // arms this again.
        oneMore = false;
        RecordSample(level, bike);
    }
}

void TrackDataManager::RecordSample(const LevelController& level, const BikeController& bike) {
    LevelPath* path = LevelPath::Instance();
    const bool curved = path != nullptr && path->IsCurvedLevel;
    const engine::Vector3 position = bike.Position();
    TrackDataPoint p;
    // Samples and death times share the ghost clock, while the drive's total time comes from
    // GameTime().
    p.Time = level.GhostGameTime();
    p.Y = position.y;
    // Z holds the position along the level path, not the world z, and is 0 without a path.
    p.Z = path != nullptr ? path->GetPercentageOnPath(position, false) : 0.0f;
    p.AngleX = RecordedPitch(bike.Forward(), bike.currentYRotation, curved);
    p.Gas = bike.IsPressingGas();
    p.Brake = bike.IsPressingBrake();
    p.FlipF = bike.IsPressingFlipForward();
    p.FlipB = bike.IsPressingFlipBackward();
    // The held state, not the one step that took the jump: a sample every second step sees each jump.
    p.Jump = bike.IsJumpHeld();
    _record.push_back(p);
}

TrackData TrackDataManager::BuildDrive(float time) const {
    TrackData drive;
    drive.Profile = LocalPlayerProfile();
    drive.Time = time;
    if (!_deathData.empty()) drive.DeathData = _deathData;
    drive.Bike = PlayerPrefsHelper::CurrentBike();  // a test-drive bike is not recorded
    drive.Data = _record;
    return drive;
}

void TrackDataManager::StopRecording() {
    LevelController* level = LevelController::Instance();
    if (!_isRecording || level == nullptr || !level->IsGoalReached()) return;
    // Lowered before the time check, so a run that is too slow also ends its recording; lastDrive_
    // then keeps the earlier kept run.
    _isRecording = false;
    const float t = level->GameTime();
    const LevelDataManager* levels = LevelDataManager::Instance();
    // Without level data the target is 0, and no run with a positive time is kept.
    const float threeStars = levels != nullptr ? levels->GetTargetTimeFor3Stars(level->LevelIndex()) : 0.0f;
    if (!IsKeptRunTime(t, threeStars)) return;
    lastDrive_ = BuildDrive(t);
    const int index = level->LevelIndex();
    TournamentManager* tournament = TournamentManager::Instance();
    // Versus drives go only to the tournament and return here, so they never replace the level's
    // local ghost.
    if (level->IsVersusLevel) {
        if (tournament != nullptr)
            tournament->SaveTournamentDrive(*lastDrive_, index,
                                            LevelMenuHooks::Current().TournamentRoundIndex());
        return;
    }
    if (level->DEBUG_TESTAUSTILA) return;
    // The two uses are independent: a run that sets no record can still fill a tournament level.
    if (level->GameResult() == GameResult::Victory && level->WasNewRecord()) SaveTrackData(*lastDrive_);
    if (tournament != nullptr && tournament->DoesTournamentNeedDrives(index))
        tournament->SaveSinglePlayerDriveForTournament(*lastDrive_, index);
}

void TrackDataManager::SaveTrackData(const TrackData& data) {
    if (const LevelController* level = LevelController::Instance())
        local_ghost::Save(level->LevelIndex(), data);
}

std::optional<TrackData> TrackDataManager::LoadTrackData() const {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return std::nullopt;
    return local_ghost::Load(level->LevelIndex());
}

void TrackDataManager::LoadGhostData() {
    _ghostData = LoadTrackData();
    GhostDriveFound = _ghostData.has_value();
    if (GhostDriveFound) SpawnGhost();
}

void TrackDataManager::SpawnGhost() {
    if (!GhostDriveFound || !_ghostData) return;
    // Lowered first, so each pending drive is spawned at most once; a further call does nothing
    // until a load or an opponent's drive raises it again.
    GhostDriveFound = false;
    engine::SceneObject& object = engine::CreateObject("Ghost");
    GhostBikeController& ghost = object.AddComponent<GhostBikeController>();
    // A drive the replay refuses leaves no ghost behind.
    if (!ghost.Initialize(*_ghostData)) engine::DestroyImmediate(object);
}

void TrackDataManager::SetOpponentData(const TrackData& data) {
    _ghostData = data;
    GhostDriveFound = true;
    SpawnGhost();
}

REFLECT(TrackDataManager, METHOD(LoadGhostData), METHOD(SpawnGhost));
