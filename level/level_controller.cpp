/*
 * Runs one level from the first spawn to the result. SpawnBike moves the state from Null to
 * NotStarted, a countdown or the first input makes it Running, and a reached goal makes it
 * GameOver. Checkpoints store a pose from which SetCheckpointButtonClicked spawns a fresh bike,
 * with totals carried over in the controller. ResetData returns to Null, so that the next spawn
 * counts as the first again. Separate clocks time the run, the ghost and the wait after a victory.
 */
#include "level/level_controller.h"

#include "bike/bike_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "bike/sound/sound_controller.h"
#include "bike/trick_controller.h"
#include "core/catalogues/game_data.h"
#include "core/catalogues/level_meta_data.h"
#include "core/progress/bike_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/check_point.h"
#include "level/content_rules.h"
#include "level/game_ui.h"
#include "level/level_bike_context.h"
#include "level/level_ghost_context.h"
#include "level/level_path.h"
#include "level/level_rider_hooks.h"
#include "level/level_runtime_hooks.h"
#include "level/menu_hooks.h"
#include "level/online_hooks.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

std::string AnalyticsCode(int levelIndex) {
    const LevelDataManager* levels = LevelDataManager::Instance();
    return levels != nullptr ? levels->GetAnalyticsLevelCode(levelIndex) : std::string();
}

void PlayCheckpointSound() {
    if (SoundController* sound = SoundController::Instance()) sound->PlayCheckpointSound();
}

}  // namespace

LevelController* LevelController::Instance() {
    return engine::Singleton<LevelController>::Get();
}

// Finds the object to destroy when the whole bike has to go. It climbs while the parent shares the
// bike's layer and stops at the first one that differs, so a platform carrying the bike survives.
engine::SceneObject& LevelController::BikeRoot(BikeController& bike) {
    // The bike's objects share its layer; a platform zone that carries the bike does not.
    engine::Transform* t = &bike.transform();
    const int layer = bike.gameObject().layer();
    while (t->Parent() != nullptr && t->Parent()->gameObject().layer() == layer)
        t = t->Parent();
    return t->gameObject();
}

void LevelController::Awake() {
    // Registered first, because the contexts installed below find the controller through
    // Instance().
    engine::Singleton<LevelController>::Set(this);
    LevelRuntimeHooks::Install();
    LevelBikeContext::Install();
    LevelGhostContext::Install();
    LevelRiderHooks::Install();
    SetShadows();
}

void LevelController::OnDestroy() {
    engine::Singleton<LevelController>::Release(this);
}

void LevelController::Start() {
    if (DEBUG_TESTAUSTILA) {
        // A test run is readied here, without waiting for a spawn to do it.
        gameState_ = GameState::NotStarted;
    } else {
        LevelOnlineHooks::Current().GetAllSettingsFromFireBase();
    }
    // SpawnBike may start the countdown too. StartCountdown replaces a running one, so the two do
    // not add up.
    if (ShouldUseCountdown()) StartCountdown();
}

LevelMetaData* LevelController::MetaData() {
    // The search is repeated while the reference is empty, so metadata that appears later is still
    // found.
    if (!_metaData) _metaData.Reset(engine::FindObjectOfType<LevelMetaData>());
    return _metaData.Get();
}

bool LevelController::ShouldUseCountdown() {
    // A versus race has a countdown whatever the metadata says, even with none present.
    if (IsVersusLevel) return true;
    const LevelMetaData* meta = MetaData();
    return meta != nullptr && meta->ShouldUseCoundown;
}

// The hold flag is derived from _isCountdownOn, so call this after each change to it, or the bike
// stays held or is freed too early.
void LevelController::RefreshHoldStill() {
    const LevelMetaData* meta = MetaData();
    ShouldHoldAbsolutelyStillDuringCountdown = ShouldUseCountdown() && _isCountdownOn && meta != nullptr &&
                                               meta->ShouldHoldAbsolutelyStillDuringCountdown;
}

float LevelController::WheelieDistance() const {
    const BikeController* bike = PlayerBike();
    const TrickController* tricks = bike != nullptr ? bike->TrickController() : nullptr;
    // The member holds the metres of bikes already replaced, and the current bike adds its own: 30
    // m before a respawn and 12 m since give 42 m.
    return _wheelieDistance + (tricks != nullptr ? tricks->TotalWheelieDistance : 0.0f);
}

bool LevelController::IsSecondRoundLevel() const {
    if (DEBUG_TESTAUSTILA) return DEBUG_SECOND_ROUND;
    return LevelDataManager::IsSecondRoundLevel(levelIndex_);
}

SecondRoundLevelMissions LevelController::Missions() {
    const LevelMetaData* meta = MetaData();
    return meta != nullptr ? meta->Missions : SecondRoundLevelMissions{};
}

// Works before or after the bike is set: without a bike no start pose is taken here, and
// DEBUG_SetPlayer takes it later.
void LevelController::SetVersusLevel(const TrackData& trackData) {
    _versusOpponentData = trackData;
    IsVersusLevel = true;
    TakeStartAsCheckpoint();
}

void LevelController::SetGhost(GhostBikeController& ghost) {
    ghost_.Reset(&ghost);
}

void LevelController::DEBUG_SetPlayer(BikeController& bike) {
    playerBike_.Reset(&bike);
    // A bike placed in a scene without a spawn (a test ground) readies the run as a first spawn would.
    if (gameState_ == GameState::Null) gameState_ = GameState::NotStarted;
    OnPlayerBikeSet.Invoke();
    if (IsVersusLevel) TakeStartAsCheckpoint();
}

void LevelController::TakeStartAsCheckpoint() {
    BikeController* bike = PlayerBike();
    // A checkpoint already reached is kept. Otherwise the start pose serves as one, so a versus
    // rider can respawn before passing the first real checkpoint.
    if (isCheckpointReached_ || bike == nullptr) return;
    isCheckpointReached_ = true;
    _checkpointPosition = bike->Position();
    _checkpointRotation = bike->transform().Rotation();
}

// Bike::Null asks for the currently selected bike. Returns null when no template is found or the
// content check refuses the bike, and the run's state is then not advanced here.
engine::SceneObject* LevelController::SpawnBike(Vector3 position, Quaternion rotation, ::Bike overrideBike) {
    if (overrideBike == ::Bike::Null) {
        const BikeDataManager* bikes = BikeDataManager::Instance();
        overrideBike = bikes != nullptr ? bikes->CurrentBike() : PlayerPrefsHelper::CurrentBike();
    }
    const GameData* data = GameData::Instance();
    const auto templateOf = [data](::Bike bike) -> const engine::Template* {
        const std::string prefab = data != nullptr ? data->GetBikePrefab(bike) : std::string();
        return prefab.empty() ? nullptr : engine::LoadTemplate(prefab);
    };
    const engine::Template* bikeTemplate = templateOf(overrideBike);
    // The default bike is left out of the retry, since looking it up again would fail the same
    // way.
    if (bikeTemplate == nullptr && overrideBike != ::Bike::Motocross) {
        // A stored id that names no bike (99, 0) would leave the run without one.
        engine::Log::Error("Unknown bike " + std::to_string(static_cast<int>(overrideBike)) +
                           ": riding the default bike");
        overrideBike = ::Bike::Motocross;
        bikeTemplate = templateOf(overrideBike);
    }
    if (bikeTemplate == nullptr) {
        engine::Log::Error("No bike to spawn: " + std::string(BikeName(overrideBike)));
        return nullptr;
    }
    engine::SceneObject& root = engine::Instantiate(*bikeTemplate, position, rotation);
    if (const std::string problem = content_rules::BikeProblem(root); !problem.empty()) {
        content_rules::Refuse(problem);
        engine::Destroy(root);
        return nullptr;
    }
    for (engine::Animator* animator : root.GetComponentsInChildren<engine::Animator>(true))
        animator->Rebind();

    // Only the first spawn announces the level. A checkpoint respawn finds another state and skips
    // music, countdown and ghost loading.
    if (gameState_ == GameState::Null) {
        gameState_ = GameState::NotStarted;
        OnLevelLoaded.Invoke();
        // The level calls the long-lived sound controller, which may have woken before any level existed.
        if (SoundController* sound = SoundController::Instance()) sound->PlayGameMusic();
        if (ShouldUseCountdown()) StartCountdown();
        if (!DEBUG_TESTAUSTILA && !IsVersusLevel) {
            LevelOnlineHooks::Current().LoadGhostData();
        }
    } else if (DEBUG_TESTAUSTILA && gameTime_ < 0.1f) {
        OnLevelLoaded.Invoke();
        if (SoundController* sound = SoundController::Instance()) sound->PlayGameMusic();
    }
    return &root;
}

void LevelController::StartCountdown() {
    _countDownTimer = CountdownLength();
    if (GameUI* ui = GameUI::Instance()) ui->StartCountdown(CountdownLength());
    // The old routine is stopped first. Otherwise two of them would drain the same timer and start
    // the run twice.
    if (_isCountdownOn) StopRoutine(_countdownRoutine);
    _countdownRoutine = StartRoutine(CountdownRoutine());
    countdownEverStarted_ = true;
    // While this is set, Update does not let input start the run.
    _isCountdownOn = true;
    RefreshHoldStill();
}

void LevelController::StopCountdown() {
    // Before the first countdown there is no routine to stop.
    if (!countdownEverStarted_) return;
    if (GameUI* ui = GameUI::Instance()) ui->StopCountdown();
    StopRoutine(_countdownRoutine);
    _isCountdownOn = false;
    RefreshHoldStill();
}

// Waits for the loading screen to go, then drains the timer, then starts the run. The first wait
// gives up after 3 s of game time, so a stuck screen delays the start but cannot block it.
engine::Routine LevelController::CountdownRoutine() {
    float failSafe = 0.0f;
    while (true) {
        if (!LevelMenuHooks::Current().IsLoadingScreenOn()) break;
        failSafe += engine::Time::deltaTime();
        if (failSafe > 3.0f) {
            engine::Log::Error("Stuck on loading screen!");
            break;
        }
        co_await NextFrame();
    }
    while (_countDownTimer > 0.0f) {
        _countDownTimer -= engine::Time::deltaTime();
        co_await NextFrame();
    }
    // State and hold flag are settled before the event, so its listeners see a running level.
    gameState_ = GameState::Running;
    _isCountdownOn = false;
    RefreshHoldStill();
    OnGameStarted.Invoke();
}

void LevelController::SetCheckpointReached(engine::SceneObject& checkpoint) {
    const BikeController* bike = PlayerBike();
    const LevelPath* path = LevelPath::Instance();
    const Vector3 at = checkpoint.transform().Position();
    if (path != nullptr && path->IsCurvedLevel) {
        Vector3 onPath = LevelPath::Instance()->PutPointToPath(at, true);
        // The path supplies the position across the ground, but the checkpoint's own height is
        // kept. Of the bike's rotation only the heading is stored, so it respawns upright.
        onPath.y = at.y;
        _checkpointPosition = onPath;
        _checkpointRotation = Quaternion::Euler(0.0f, bike != nullptr ? bike->YRotation() : 0.0f, 0.0f);
    } else if (path != nullptr) {
        // On the level's plane, facing along its start heading: where the bike is held.
        _checkpointPosition = path->LevelPlane().ClosestPointOnPlane(at);
        _checkpointRotation = Quaternion::Euler(0.0f, path->LevelHeading(), 0.0f);
    } else {
        _checkpointRotation = Quaternion::identity();
        // Without a path the bike keeps its own x and takes height and z from the checkpoint.
        _checkpointPosition = Vector3(bike != nullptr ? bike->Position().x : at.x, at.y, at.z);
    }
    isCheckpointReached_ = true;
    // Code that looks for checkpoints by tag no longer matches this object.
    checkpoint.SetTag("Untagged");
    checkpoint_.Reset(&checkpoint);
    // An object without a CheckPoint above it still stores the respawn pose, but plays no sound.
    _checkPoint.Reset(checkpoint.GetComponentInParent<CheckPoint>(true));
    if (CheckPoint* cp = _checkPoint.Get()) {
        cp->SetCheckpointReached();
        PlayCheckpointSound();
    }
    ++checkPointReachedCount;
    LevelOnlineHooks::Current().SetCheckPointReached(levelIndex_, checkPointReachedCount,
                                                     IsSecondRoundLevel());
    OnCheckpointReached.Invoke();
}

void LevelController::SetCheckpointButtonClicked() {
    if (!isCheckpointReached_) return;
    if (BikeController* bike = PlayerBike()) {
        // The metres must be banked before the bike is destroyed, because its trick controller
        // goes with it.
        if (const TrickController* tricks = bike->TrickController())
            _wheelieDistance += tricks->TotalWheelieDistance;
        engine::Destroy(BikeRoot(*bike));
    }
    // A respawn point inside solid geometry is lifted; triggers and the player's
    // own colliders do not count.
    for (const engine::Collider* c :
         engine::Physics::OverlapSphere(_checkpointPosition + Vector3::up(), kRespawnClearanceRadius)) {
        if (c->IsTrigger() || c->gameObject().layer() == kPlayerLayer) continue;
        // The lift is written to the stored position, so later respawns start from the raised
        // point. One hit is enough: without the break, each overlapping collider would add another
        // lift.
        _checkpointPosition = _checkpointPosition + Vector3::up() * kRespawnLift;
        break;
    }
    SpawnBike(_checkpointPosition, _checkpointRotation, ::Bike::Null);
    // Set after the spawn, so SpawnBike does not mistake this for a first one. A solo run then
    // waits for input with its time kept, while a versus race goes on.
    if (!IsVersusLevel) gameState_ = GameState::NotStarted;
    OnCheckpointActivated.Invoke();
    if (CheckPoint* cp = _checkPoint.Get()) {
        cp->SetCheckpointUsed();
        PlayCheckpointSound();
    }
}

void LevelController::SetPlayerDead() {
    if (gameState_ == GameState::GameOver) return;
    ++deaths_;
    SetGameOver(GameResult::Defeat);
    if (!DEBUG_TESTAUSTILA)
        LevelOnlineHooks::Current().SetLevelFailed(AnalyticsCode(levelIndex_), IsSecondRoundLevel());
}

void LevelController::SetGoalReached() {
    // Later touches of the goal find the state changed and do nothing, so the run is finished
    // once.
    if (gameState_ != GameState::Running) return;
    if (!DEBUG_TESTAUSTILA && !IsVersusLevel) GoalBookkeeping();
    // Has to be set before SetGameOver, which reads it to decide whether the state becomes
    // GameOver.
    isGoalReached_ = true;
    ::GameResult result = GameResult::Victory;
    const GhostBikeController* ghost = Ghost();
    if (IsVersusLevel && ghost != nullptr && ghost->IsFinished()) {
        result = GameResult::Defeat;  // the opponent got there first
    } else if (IsSecondRoundLevel() && !AreMissionsCompleted()) {
        result = GameResult::Defeat;
    }
    // A versus race reports wins and losses alike, while the solo report below is sent for
    // victories only.
    if (IsVersusLevel) {
        LevelOnlineHooks::Current().SetTournamentLevelFinished(
            levelIndex_, LevelMenuHooks::Current().TournamentRoundIndex(), result == GameResult::Victory);
    }
    if (result == GameResult::Victory && !DEBUG_TESTAUSTILA && !IsVersusLevel) {
        LevelOnlineHooks::Current().SetLevelFinished(AnalyticsCode(levelIndex_), IsSecondRoundLevel());
    }
    SetGameOver(result);
}

void LevelController::SetGameOver(::GameResult result) {
    // A death stores the result but leaves the state as it was. While that is Running, gameTime_
    // keeps counting and a versus race can continue from a checkpoint.
    if (isGoalReached_) gameState_ = GameState::GameOver;
    gameResult_ = result;
    // Listeners are called before the save, so changes they make to the run's data come first.
    OnGameFinished.Invoke();
    SaveGameData();
}

void LevelController::SetFlip(bool isBackflip, int degree) {
    ++(isBackflip ? backFlips_ : frontFlips_);
    // Each call raises one direction counter and at most one degree counter: a backflip of degree
    // 3 adds to backFlips_ and tripleFlips_ but not to doubleFlips_. Degree 4 adds to the
    // direction alone.
    if (degree == 1) ++(isBackflip ? firstBackFlips_ : firstFrontFlips_);
    if (degree == 3) ++tripleFlips_;
    if (degree == 2) ++doubleFlips_;
    OnFlip.Invoke(isBackflip, degree);
}

void LevelController::ResetData() {
    if (BikeController* bike = PlayerBike()) engine::Destroy(BikeRoot(*bike));
    ghost_.Reset();
    checkPointReachedCount = 0;
    _wheelieDistance = 0.0f;
    gameState_ = GameState::Null;
    gameResult_ = GameResult::Null;
    gameTime_ = ghostGameTime_ = gameFinishedTime_ = 0.0f;
    IsVersusLevel = false;
    isGoalReached_ = isCheckpointReached_ = wasNewRecord_ = false;
    frontFlips_ = backFlips_ = doubleFlips_ = tripleFlips_ = firstFrontFlips_ = firstBackFlips_ = deaths_ = 0;
    checkpoint_.Reset();
    // Listeners see counters and state already cleared, while the opponent data and the countdown
    // are still in place.
    OnDataReset.Invoke();
    _metaData.Reset();
    _versusOpponentData = TrackData{};
    StopCountdown();
}

bool LevelController::IsPlayer(const engine::Collider& collider) {
    // The search goes upwards, so a collider on a part of the bike counts as the player.
    return collider.gameObject().GetComponentInParent<BikeController>(true) != nullptr;
}

void LevelController::FixedUpdate() {
    // The ghost's clock advances in fixed steps and goes on after a victory, so an opponent still
    // riding can reach the goal. After a defeat at the goal it stops.
    if (gameState_ == GameState::Running ||
        (gameState_ == GameState::GameOver && gameResult_ == GameResult::Victory)) {
        ghostGameTime_ += engine::Time::fixedDeltaTime();
    }
}

void LevelController::Update() {
    const float dt = engine::Time::deltaTime();
    if (gameState_ == GameState::Running) {
        gameTime_ += dt;
    } else if (gameState_ == GameState::NotStarted && !_isCountdownOn) {
        // The first held control or jump starts a run that has no countdown.
        const GameUI* ui = GameUI::Instance();
        if (ui != nullptr && (ui->IsAnyInputDown() || ui->HasJumped)) {
            gameState_ = GameState::Running;
            OnGameStarted.Invoke();
        }
    } else if (gameState_ == GameState::GameOver && gameResult_ == GameResult::Victory) {
        // Starts where gameTime_ stops. The versus end screen adds the two to show the opponent's
        // running time.
        gameFinishedTime_ += dt;
    }
    ShadowTestStep();
}

REFLECT(LevelController, FIELD(IsVersusLevel), FIELD(ShouldHoldAbsolutelyStillDuringCountdown),
        FIELD(DEBUG_TESTAUSTILA), FIELD(DEBUG_SECOND_ROUND), METHOD(SetCheckpointButtonClicked),
        METHOD(SetGoalReached), METHOD(ResetData));
