#pragma once

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

class BikeController;

enum class GameState : int { Null = 0, NotStarted = 1, Running = 2, GameOver = 3 };
enum class GameResult : int { Null = 0, Victory = 1, Defeat = 2, Tie = 3 };

// The run of one level: its state machine, its clocks, the player bike and the events level objects,
// the bike and the HUD listen to. Lives as long as the app and is reset for each level.
class LevelController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static LevelController* Instance();

    ::GameState GameState() const { return gameState_; }
    ::GameResult GameResult() const { return gameResult_; }
    bool IsGameRunning() const { return gameState_ == GameState::Running; }

    bool IsVersusLevel = false;
    // Countdown rule of the level: the bike freezes where it stands instead of settling on its wheels.
    bool ShouldHoldAbsolutelyStillDuringCountdown = false;

    BikeController* PlayerBike() const { return playerBike_.Get(); }
    // Seconds of frame time while Running.
    float GameTime() const { return gameTime_; }
    // Seconds counted in physics steps while Running or won.
    float GhostGameTime() const { return ghostGameTime_; }
    int FrontFlips() const { return frontFlips_; }
    int BackFlips() const { return backFlips_; }
    int DoubleFlips() const { return doubleFlips_; }
    int TripleFlips() const { return tripleFlips_; }
    int Deaths() const { return deaths_; }
    engine::SceneObject* LastCheckpoint() const { return checkpoint_.Get(); }

    // Makes bike the level's player bike; the first one takes the run from Null to NotStarted.
    void DEBUG_SetPlayer(BikeController& bike);
    void SetCheckpointReached(engine::SceneObject& checkpoint);
    void SetGoalReached();
    // A death sets Defeat and leaves the state as it was, so the clocks keep running.
    void SetPlayerDead();
    // degree: the flip's place in its jump (2 counts a double, 3 a triple).
    void SetFlip(bool isBackflip, int degree);
    // Back to Null with the counters cleared (raises OnDataReset).
    void ResetData();

    engine::Event<> OnGameStarted;
    engine::Event<> OnGameFinished;
    engine::Event<> OnCheckpointActivated;
    engine::Event<> OnCheckpointReached;
    engine::Event<> OnLevelLoaded;
    engine::Event<> OnPlayerBikeSet;
    engine::Event<> OnDataReset;
    engine::Event<bool, int> OnFlip;

protected:
    void Awake() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void Update() override;

private:
    ::GameState gameState_ = GameState::Null;
    ::GameResult gameResult_ = GameResult::Null;
    engine::Ref<BikeController> playerBike_;
    engine::Ref<engine::SceneObject> checkpoint_;
    float gameTime_ = 0.0f;
    float ghostGameTime_ = 0.0f;
    int frontFlips_ = 0;
    int backFlips_ = 0;
    int doubleFlips_ = 0;
    int tripleFlips_ = 0;
    int deaths_ = 0;
};
