#pragma once

#include <atomic>
#include <vector>

#include "core/catalogues/bike.h"
#include "core/catalogues/level_data.h"
#include "core/ghost/track_data.h"
#include "engine/base/event.h"
#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "level/level_rating.h"

class BikeController;
class CheckPoint;
class GhostBikeController;
class LevelMetaData;
namespace engine {
class Collider;
}

enum class GameState : int { Null = 0, NotStarted = 1, Running = 2, GameOver = 3 };
enum class GameResult : int { Null = 0, Victory = 1, Defeat = 2, Tie = 3 };

// The run of one level: its state machine, its clocks, the player bike and the
// events level objects, the bike and the HUD listen to. Lives as long as the
// app and is reset for each level.
//   Null -> NotStarted (first spawn) -> Running (countdown end or first input)
//   -> GameOver (goal).
// A death only sets Defeat, so the clocks keep running under the lost panel.
class LevelController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr float CountdownLengthTournament = 3.0f;
    static constexpr float CountdownLengthSinglePlayer = 3.0f;
    static constexpr float kRespawnClearanceRadius = 0.9f;  // m, sphere 1 m above the respawn point
    static constexpr float kRespawnLift = 2.0f;             // m added when that sphere hits solid ground
    static constexpr int kPlayerLayer = 8;

    static LevelController* Instance();
    // The object a bike was spawned as: the topmost ancestor of its controller's
    // object on the bike's own layer (a moving platform may carry the bike below it).
    static engine::SceneObject& BikeRoot(BikeController& bike);

    ::GameState GameState() const { return gameState_; }
    ::GameResult GameResult() const { return gameResult_; }
    bool IsGameRunning() const { return gameState_ == GameState::Running; }

    bool IsVersusLevel = false;
    // The bike freezes where it stands during the countdown (the level's rule
    // while a countdown runs).
    bool ShouldHoldAbsolutelyStillDuringCountdown = false;
    // Test mode: a level scene played on its own (no settings read, ghosts,
    // analytics or goal bookkeeping).
    bool DEBUG_TESTAUSTILA = false;
    bool DEBUG_SECOND_ROUND = false;  // test mode plays the second-round variant
    // Statistics switch; written by the settings read on a task thread.
    std::atomic<int> IsGatheringRealTimeDatabaseLevelData{0};

    BikeController* PlayerBike() const { return playerBike_.Get(); }
    // The ghost of the run, if any.
    GhostBikeController* Ghost() const { return ghost_.Get(); }
    // Seconds of scaled frame time while Running.
    float GameTime() const { return gameTime_; }
    // Seconds counted in physics steps while Running or won.
    float GhostGameTime() const { return ghostGameTime_; }
    // Seconds since a victorious goal.
    float GameFinishedTime() const { return gameFinishedTime_; }
    int LevelIndex() const { return levelIndex_; }
    bool IsGoalReached() const { return isGoalReached_; }
    bool IsCheckpointReached() const { return isCheckpointReached_; }
    bool WasNewRecord() const { return wasNewRecord_; }
    int NumberOfBackflipsDone() const { return backFlips_; }
    int NumberOfFrontflipsDone() const { return frontFlips_; }
    int NumberOfDoubleflipsDone() const { return doubleFlips_; }
    int NumberOfTripleflipsDone() const { return tripleFlips_; }
    // Jumps whose flip series began forward / backward (the first flip of each airtime only).
    int FrontFlips() const { return firstFrontFlips_; }
    int BackFlips() const { return firstBackFlips_; }
    int DoubleFlips() const { return doubleFlips_; }
    int TripleFlips() const { return tripleFlips_; }
    int Deaths() const { return deaths_; }
    engine::SceneObject* LastCheckpoint() const { return checkpoint_.Get(); }
    engine::Vector3 CheckpointPosition() const { return _checkpointPosition; }
    engine::Quaternion CheckpointRotation() const { return _checkpointRotation; }

    // The first LevelMetaData of the loaded scenes, cached; null without one.
    LevelMetaData* MetaData();
    bool ShouldUseCountdown();
    bool IsCountdownOn() const { return _isCountdownOn; }
    float CountdownLeftTime() const { return _isCountdownOn ? _countDownTimer : 0.0f; }
    float CountdownLength() const { return 3.0f; }
    // m: banked from bikes replaced by respawns plus the current bike's.
    float WheelieDistance() const;
    bool IsSecondRoundLevel() const;
    SecondRoundLevelMissions Missions();
    // Stars of the current GameTime: 1, 2 or 3.
    int GetStarsGot();

    void SetLevelIndex(int index) { levelIndex_ = index; }
    void SetVersusLevel(const TrackData& trackData);
    // The ghost replay reports its ghost once its bike is built.
    void SetGhost(GhostBikeController& ghost);
    // Makes bike the level's player bike.
    void DEBUG_SetPlayer(BikeController& bike);
    // Spawns a bike model (Null: the player's current bike); the first spawn of a
    // level starts it.
    engine::SceneObject* SpawnBike(engine::Vector3 position, engine::Quaternion rotation,
                                   ::Bike overrideBike = ::Bike::Null);
    void SetCheckpointReached(engine::SceneObject& checkpoint);
    // Respawn at the stored checkpoint.
    void SetCheckpointButtonClicked();
    void SetGoalReached();
    // A death sets Defeat and leaves the state as it was, so the clocks keep
    // running.
    void SetPlayerDead();
    // degree: the flip's place in its jump (2 counts a double, 3 a triple).
    void SetFlip(bool isBackflip, int degree);
    // Back to Null with the counters cleared (raises OnDataReset).
    void ResetData();
    // The collider belongs to a player bike.
    static bool IsPlayer(const engine::Collider& collider);
    void OnNextCheckpointPressed(int /*indexDisplacement*/) {}

    // The stored shadow choice as quality level: 3 in the menu, 2 in a level, 0
    // without shadows.
    void SetShadowDistanceQualitySettings(bool isMenu);
    const ShadowFrameRateTest& FrameRateTest() const { return frameRateTest_; }

    engine::Event<> OnGameStarted;
    engine::Event<> OnGameFinished;
    engine::Event<> OnCheckpointActivated;
    engine::Event<> OnCheckpointReached;
    engine::Event<> OnBeforeCheckpointActivated;  // never raised
    engine::Event<> OnPlayerBikeSet;
    engine::Event<> OnCoinCollected;  // never raised
    engine::Event<> OnLevelLoaded;
    engine::Event<> OnGameReseted;                          // never raised
    engine::Event<> OnGameAborted;                          // never raised
    engine::Event<> OnEndlessModeNewLifeStarted;            // never raised
    engine::Event<bool> OnPlayerBikeParentedStatusChanged;  // never raised
    engine::Event<> OnDataReset;
    engine::Event<bool, int> OnFlip;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void SetGameOver(::GameResult result);
    void GoalBookkeeping();
    void SaveGameData();
    bool AreMissionsCompleted();
    void SetShadows();
    void ShadowTestStep();
    void StartCountdown();
    void StopCountdown();
    engine::Routine CountdownRoutine();
    void TakeStartAsCheckpoint();
    void RefreshHoldStill();

    ::GameState gameState_ = GameState::Null;
    ::GameResult gameResult_ = GameResult::Null;
    engine::Ref<BikeController> playerBike_;
    engine::Ref<GhostBikeController> ghost_;
    engine::Ref<engine::SceneObject> checkpoint_;
    engine::Ref<CheckPoint> _checkPoint;
    engine::Ref<LevelMetaData> _metaData;
    float gameTime_ = 0.0f;
    float ghostGameTime_ = 0.0f;
    float gameFinishedTime_ = 0.0f;
    int levelIndex_ = -1;
    bool isGoalReached_ = false;
    bool isCheckpointReached_ = false;
    bool wasNewRecord_ = false;
    int frontFlips_ = 0;
    int backFlips_ = 0;
    int doubleFlips_ = 0;
    int tripleFlips_ = 0;
    int firstFrontFlips_ = 0;
    int firstBackFlips_ = 0;
    int deaths_ = 0;
    engine::Vector3 _checkpointPosition;
    engine::Quaternion _checkpointRotation = engine::Quaternion::identity();
    float _wheelieDistance = 0.0f;
    TrackData _versusOpponentData;
    int checkPointReachedCount = 0;
    bool _isCountdownOn = false;
    bool countdownEverStarted_ = false;
    engine::RoutineHandle _countdownRoutine;
    float _countDownTimer = 0.0f;
    ShadowFrameRateTest frameRateTest_;
};
