// A level visit in the headless game: first start, scripted runs of every shipped level, death,
// checkpoint respawn and restart, and what the save file keeps.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bike/bike_controller.h"
#include "core/catalogues/level_meta_data.h"
#include "core/progress/level_data_manager.h"
#include "core/progress/level_experience_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "level/check_point.h"
#include "level/game_ui.h"
#include "level/hud/game_won_ui.h"
#include "level/icreatable.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/ad_manager.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr int kLoadFrames = 600;     // 10 s of frames for any start-up or level load
constexpr int kRunFrames = 60 * 60;  // a minute of riding at most

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a stuck run looks like, for failure messages.
std::string RunState() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return "no level controller";
    std::string out = "state " + std::to_string(static_cast<int>(level->GameState())) + " result " +
                      std::to_string(static_cast<int>(level->GameResult())) + " time " +
                      std::to_string(level->GameTime());
    if (const BikeController* bike = level->PlayerBike()) {
        const engine::Vector3 p = bike->Position();
        out += " bike at " + std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) +
               (bike->IsAlive() ? "" : " dead");
    }
    return out;
}

bool RunOver() {
    const LevelController* level = LevelController::Instance();
    return level != nullptr &&
           (level->GameState() == GameState::GameOver || level->GameResult() == GameResult::Defeat);
}

// Records the controller's events in the order they are raised.
class EventLog {
public:
    explicit EventLog(LevelController& level) {
        Add(level.OnGameStarted, "started");
        Add(level.OnGameFinished, "finished");
        Add(level.OnCheckpointActivated, "checkpoint activated");
        Add(level.OnCheckpointReached, "checkpoint reached");
        Add(level.OnLevelLoaded, "level loaded");
        Add(level.OnPlayerBikeSet, "bike set");
        Add(level.OnDataReset, "data reset");
    }
    std::vector<std::string> events;

private:
    void Add(engine::Event<>& event, const char* name) {
        subscriptions_.push_back(event.SubscribeScoped([this, name] { events.emplace_back(name); }));
    }
    std::vector<engine::ScopedSubscription> subscriptions_;
};

}  // namespace

TEST_F(GameFixture, FirstStartGoesIntoTheFirstLevelAndAWonRunIsSaved) {
    StartGame(LevelScript(1));
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    LevelController& level = *LevelController::Instance();
    EXPECT_EQ(SceneController::Instance()->CurrentIndex(), 1);
    EXPECT_EQ(level.LevelIndex(), 1);
    EXPECT_FALSE(PlayerPrefsHelper::IsFirstStart());
    ASSERT_TRUE(RunUntil(RunOver, kRunFrames)) << RunState();
    ASSERT_EQ(level.GameResult(), GameResult::Victory);
    EXPECT_EQ(level.GameState(), GameState::GameOver);
    EXPECT_TRUE(level.WasNewRecord());
    const int stars = level.GetStarsGot();
    EXPECT_EQ(stars, 3);
    Frames(1);
    const GameUI& hud = *GameUI::Instance();
    EXPECT_EQ(hud.State(), GameUIState::GameWon);
    const GameWonUI* won = hud.GameWonUI ? hud.GameWonUI->GetComponent<GameWonUI>() : nullptr;
    ASSERT_NE(won, nullptr);
    EXPECT_TRUE(hud.GameWonUI->activeInHierarchy());
    EXPECT_EQ(won->StarsGot(), stars) << "the won panel shows the run's stars";
    const float time = level.GameTime();
    Frames(3);  // the store writes its file a frame after the change
    LevelDataManager& levels = *LevelDataManager::Instance();
    EXPECT_EQ(levels.GetStarsFromLevel(1), stars);
    EXPECT_FLOAT_EQ(levels.GetBestLevelTime(1), time);
    const std::string saved = ReadFile(dataFolder / "dataDEV.dat");
    EXPECT_FALSE(saved.empty());

    // The next start opens the menu, and the menu starts the next level.
    engine.reset();
    StartGame();
    ASSERT_TRUE(
        RunUntil([] { return MainMenuUI::Instance() != nullptr && SceneController::Instance() != nullptr; },
                 kLoadFrames));
    Frames(5);
    EXPECT_FALSE(SceneController::Instance()->IsLevelLoaded());
    EXPECT_EQ(LevelDataManager::Instance()->GetStarsFromLevel(1), stars) << "read back from the save file";
    const int next =
        LevelDataManager::Instance()->GetNextMainLevelIndexFromIndex(1, LevelSelectFilter::NoFilter);
    ASSERT_GE(next, 0);
    MainMenuUI::Instance()->StartLevel(next);
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    EXPECT_EQ(LevelController::Instance()->LevelIndex(), next);
    EXPECT_EQ(SceneController::Instance()->CurrentIndex(), next);
}

// A FIFO where the save should be neither stops the start-up nor is written over: the game runs on its
// defaults.
TEST_F(GameFixture, AFifoInPlaceOfTheSaveStartsTheGameOnDefaults) {
    const std::filesystem::path save = dataFolder / "dataDEV.dat";
    ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0);
    engine::LogCapture log;
    StartGame(LevelScript(1));
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    EXPECT_TRUE(log.Contains("not a regular file"));
    ASSERT_TRUE(RunUntil(RunOver, kRunFrames)) << RunState();
    EXPECT_EQ(LevelController::Instance()->GameResult(), GameResult::Victory);
    Frames(3);
    EXPECT_EQ(std::filesystem::status(save).type(), std::filesystem::file_type::fifo);
}

// The gas held down from before the level was ready counts as pressed once the bike can be driven, and
// again after a respawn.
TEST_F(GameFixture, AGasKeyHeldThroughTheLoadDrivesTheBike) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    StartGame("0 key down W\n");
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
    Frames(2);
    SceneController::Instance()->LoadLevel(1);
    LevelController& level = *LevelController::Instance();
    level.SetLevelIndex(1);
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    ASSERT_TRUE(RunUntil([&] { return level.GameState() == GameState::Running; }, 10)) << RunState();
    ASSERT_TRUE(RunUntil([&] { return level.IsCheckpointReached(); }, kRunFrames)) << RunState();
    level.PlayerBike()->SetBikeExploded();
    level.SetCheckpointButtonClicked();
    ASSERT_TRUE(RunUntil([&] { return level.GameState() == GameState::Running; }, 10)) << RunState();
    const float from = level.PlayerBike()->Position().z;
    Frames(120);
    EXPECT_GT(level.PlayerBike()->Position().z, from + 5.0f) << "the held gas drives the new bike";
}

// A stored bike id that names no bike (a damaged or hand-edited preference) rides the default bike.
TEST_F(GameFixture, AnUnknownStoredBikeSpawnsTheDefaultBike) {
    for (const int stored : {99, 0}) {
        SCOPED_TRACE("stored bike " + std::to_string(stored));
        PlayerPrefsHelper::SetIsFirstStart(false);
        PlayerPrefsHelper::SetInt("currentBike", stored);
        engine::LogCapture log;
        StartGame(LevelScript(1));
        ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
        Frames(2);
        SceneController::Instance()->LoadLevel(1);
        LevelController::Instance()->SetLevelIndex(1);
        ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames)) << "a bike was spawned";
        EXPECT_TRUE(log.Contains("Unknown bike " + std::to_string(stored) + ": riding the default bike"));
        ASSERT_TRUE(RunUntil(RunOver, kRunFrames)) << RunState();
        EXPECT_EQ(LevelController::Instance()->GameResult(), GameResult::Victory);
        engine.reset();
    }
}

// A bike that leaves the level and falls is lost as in a killzone: the run never goes on for ever.
TEST_F(GameFixture, AFallOutOfTheLevelIsADeath) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    StartGame(LevelScript(1));
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
    Frames(2);
    SceneController::Instance()->LoadLevel(1);
    LevelController& level = *LevelController::Instance();
    level.SetLevelIndex(1);
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    ASSERT_TRUE(RunUntil([&] { return level.GameState() == GameState::Running; }, kLoadFrames));
    BikeController& bike = *level.PlayerBike();
    engine::Transform& root = LevelController::BikeRoot(bike).transform();
    root.SetPosition(root.Position() + engine::Vector3(0, -30, 0));
    ASSERT_TRUE(RunUntil(RunOver, 5 * 60)) << RunState();
    EXPECT_EQ(level.GameResult(), GameResult::Defeat);
    EXPECT_FALSE(bike.IsAlive());
    EXPECT_EQ(level.Deaths(), 1);
}

// Death keeps the clocks running under Defeat; the respawn waits for input at the checkpoint; the run
// then goes on to the goal. A restart clears the run twice and brings the checkpoints back.
TEST_F(GameFixture, DeathRespawnAtTheCheckpointAndRestart) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    StartGame(LevelScript(2));
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
    Frames(2);
    LevelController& level = *LevelController::Instance();
    EventLog log(level);
    SceneController::Instance()->LoadLevel(2);
    level.SetLevelIndex(2);
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    ASSERT_TRUE(RunUntil([&] { return level.IsCheckpointReached(); }, kRunFrames)) << RunState();
    EXPECT_EQ(level.GameState(), GameState::Running);

    level.PlayerBike()->SetBikeExploded();
    EXPECT_EQ(level.GameResult(), GameResult::Defeat);
    EXPECT_EQ(level.GameState(), GameState::Running);
    const float timeAtDeath = level.GameTime();
    Frames(30);
    EXPECT_GT(level.GameTime(), timeAtDeath) << "time spent dead counts";

    const engine::Vector3 stored = level.CheckpointPosition();
    level.SetCheckpointButtonClicked();
    EXPECT_EQ(level.GameState(), GameState::NotStarted);
    EXPECT_EQ(level.GameResult(), GameResult::Defeat) << "a respawn does not clear the defeat";
    const float timeAtRespawn = level.GameTime();
    Frames(2);
    ASSERT_NE(level.PlayerBike(), nullptr);
    EXPECT_TRUE(level.PlayerBike()->IsAlive());
    EXPECT_NEAR(level.PlayerBike()->transform().Position().z, stored.z, 1.0f);
    // The respawn waits for the next press of the gas (the script presses it every half second).
    if (level.GameState() == GameState::NotStarted) {
        EXPECT_EQ(level.GameTime(), timeAtRespawn);
    }
    ASSERT_TRUE(RunUntil([&] { return level.GameState() == GameState::Running; }, 60));
    Frames(10);
    EXPECT_GT(level.GameTime(), timeAtRespawn) << "the run goes on from the time it had";
    ASSERT_TRUE(RunUntil([&] { return level.GameState() == GameState::GameOver; }, kRunFrames)) << RunState();
    EXPECT_EQ(level.GameResult(), GameResult::Victory);

    const std::vector<std::string> expected{
        "data reset", "level loaded",         "bike set", "started", "checkpoint reached",
        "finished",   "checkpoint activated", "bike set", "started"};
    ASSERT_GE(log.events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(log.events.begin(), log.events.begin() + expected.size()), expected);
    EXPECT_EQ(log.events.back(), "finished");

    log.events.clear();
    SceneController::Instance()->RestartGame();
    EXPECT_EQ(log.events, (std::vector<std::string>{"data reset", "data reset"}));
    EXPECT_EQ(level.GameState(), GameState::Null);
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    int tagged = 0;
    for (const CheckPoint* cp : engine::FindObjectsOfType<CheckPoint>())
        tagged += cp->gameObject().CompareTag("checkpoint") ? 1 : 0;
    EXPECT_EQ(tagged, 2) << "the reloaded scene has its checkpoints back";
}

class LevelVisits : public GameFixture {
protected:
    // A fresh game that opens the menu, then the level with the script of scriptLevel's scene.
    LevelController& Play(int levelIndex, int scriptLevel) {
        engine.reset();
        StartGame(LevelScript(scriptLevel));
        EXPECT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
        Frames(2);
        // No experience, so no level-up rewards mix into the gem count.
        LevelExperienceManager::Instance()->experiencePerStar = 0;
        SceneController::Instance()->LoadLevel(levelIndex);
        LevelController& level = *LevelController::Instance();
        level.SetLevelIndex(levelIndex);
        EXPECT_TRUE(RunUntil(LevelReady, kLoadFrames));
        EXPECT_TRUE(RunUntil(RunOver, kRunFrames)) << RunState();
        Frames(3);
        return level;
    }
    int Gems() { return LocalDataManager::Instance()->Gems(); }
};

// The bonus level's first-finish gem comes with its first won finish only; a second-round finish that
// misses its flips is a defeat and pays nothing.
TEST_F(LevelVisits, BonusGemOnlyForTheFirstWin) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    const int bonusSecondRound = 7 + LevelDataManager::SecondRoundLevelIndexOffset;
    LevelController* level = &Play(bonusSecondRound, 7);
    const int gems = Gems();
    EXPECT_EQ(level->GameResult(), GameResult::Defeat) << "no flips, so the missions fail";
    EXPECT_EQ(LevelDataManager::Instance()->GetStarsFromLevel(bonusSecondRound), 0);
    EXPECT_EQ(SceneController::Instance()->CurrentIndex(), 7)
        << "the second round plays the first round's scene";

    level = &Play(bonusSecondRound, 7);
    EXPECT_EQ(Gems(), gems) << "failed second-round finishes give no gem";

    level = &Play(7, 7);
    EXPECT_EQ(level->GameResult(), GameResult::Victory);
    EXPECT_EQ(Gems(), gems + 1);
    Play(7, 7);
    EXPECT_EQ(Gems(), gems + 1) << "only the first finish pays";
}

// The second round of the first level has missions without flips: the scripted run wins it.
TEST_F(LevelVisits, SecondRoundWithItsMissionsMet) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    const int secondRound = 1 + LevelDataManager::SecondRoundLevelIndexOffset;
    LevelController& level = Play(secondRound, 1);
    EXPECT_TRUE(level.IsSecondRoundLevel());
    EXPECT_EQ(level.GameResult(), GameResult::Victory);
    EXPECT_GT(LevelDataManager::Instance()->GetStarsFromLevel(secondRound), 0);
    EXPECT_EQ(LevelDataManager::Instance()->GetStarsFromLevel(1), 0) << "the first round keeps its own stars";
}

// Every flip counts toward its direction; the second and third of one airtime also count as a double
// and a triple; OnFlip comes after the counters.
TEST_F(GameFixture, FlipsCountByDirectionAndPlaceInTheJump) {
    MakeEngine();
    LevelController& level = engine::CreateObject("Controllers").AddComponent<LevelController>();
    int backSeen = -1;
    auto sub = level.OnFlip.SubscribeScoped([&](bool, int) { backSeen = level.NumberOfBackflipsDone(); });
    for (const auto& [back, degree] :
         std::vector<std::pair<bool, int>>{{true, 1}, {true, 2}, {true, 3}, {false, 4}})
        level.SetFlip(back, degree);
    EXPECT_EQ(level.NumberOfBackflipsDone(), 3);
    EXPECT_EQ(level.NumberOfFrontflipsDone(), 1) << "a fourth flip counts only by its direction";
    EXPECT_EQ(level.NumberOfDoubleflipsDone(), 1);
    EXPECT_EQ(level.NumberOfTripleflipsDone(), 1);
    EXPECT_EQ(backSeen, 3);
    level.ResetData();
    EXPECT_EQ(level.NumberOfBackflipsDone() + level.NumberOfTripleflipsDone(), 0);
}

// An interstitial being shown holds a level's activation for at most 5 s from the start of the load; with
// no ad manager there is no interstitial to wait for.
TEST_F(GameFixture, AShownInterstitialHoldsTheLoadAtMostFiveSeconds) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    StartGame();
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
    Frames(2);
    ASSERT_NE(AdManager::Instance(), nullptr);
    AdManager::Instance()->IsTryingToShowInterstitial = true;
    auto framesToReady = [this](int level) {
        SceneController::Instance()->LoadLevel(level);
        int frames = 0;
        while (!SceneController::Instance()->IsReady() && frames < kLoadFrames) {
            Frames(1);
            ++frames;
        }
        return frames;
    };
    const float held = static_cast<float>(framesToReady(1)) * kFrameTime;
    EXPECT_GT(held, 5.0f);
    EXPECT_LT(held, 5.2f);

    engine::DestroyImmediate(AdManager::Instance());
    ASSERT_EQ(AdManager::Instance(), nullptr);
    EXPECT_LT(framesToReady(2), 10);
}

namespace {

// A builder that reports itself created once told to.
class FakeBuilder : public engine::Behaviour, public ICreatable {
public:
    bool IsCreated() const override { return created; }
    void SetIsCreated(bool value) override { created = value; }
    bool created = false;
};

}  // namespace

// The loader waits for the active builders under the level's metadata, at most 3 s.
TEST_F(GameFixture, LoadWaitsForTheBuildersAtMostThreeSeconds) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    StartGame();
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
    Frames(2);
    engine::Ref<FakeBuilder> builder;
    auto loaded =
        engine::SceneManager::sceneLoaded().SubscribeScoped([&](engine::Scene&, engine::LoadSceneMode) {
            if (LevelMetaData* meta = engine::FindObjectOfType<LevelMetaData>()) {
                builder.Reset(&meta->gameObject().AddComponent<FakeBuilder>());
            }
        });
    auto secondsToReady = [this](int level) {
        SceneController::Instance()->LoadLevel(level);
        int frames = 0;
        while (!SceneController::Instance()->IsReady() && frames < kLoadFrames) {
            Frames(1);
            ++frames;
        }
        return static_cast<float>(frames) * kFrameTime;
    };
    {
        engine::LogCapture log;
        const float waited = secondsToReady(1);
        ASSERT_TRUE(builder);
        EXPECT_GT(waited, 3.0f);
        EXPECT_LT(waited, 3.3f);
        EXPECT_TRUE(log.Contains("Slow creation!"));
    }
    engine::LogCapture log;
    SceneController::Instance()->LoadLevel(2);
    ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(builder); }, kLoadFrames));
    Frames(30);
    EXPECT_FALSE(SceneController::Instance()->IsReady()) << "waiting for the builder";
    builder->created = true;
    Frames(2);
    EXPECT_TRUE(SceneController::Instance()->IsReady());
    EXPECT_FALSE(log.Contains("Slow creation!"));
}

// A ramp level's builders: the ramps build one a frame nearest the start first, the stands when enabled,
// and the loader hands the level over once the last of them is created, without running into its limit.
TEST_F(GameFixture, ARampLevelIsReadyWhenItsLastBuilderIsCreated) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    StartGame();
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
    Frames(2);
    engine::LogCapture log;
    SceneController::Instance()->LoadLevel(15);
    std::vector<engine::Ref<engine::Component>> builders;
    int frames = 0;
    while (!SceneController::Instance()->IsReady() && frames < kLoadFrames) {
        if (builders.empty()) {
            if (const LevelMetaData* meta = engine::FindObjectOfType<LevelMetaData>()) {
                for (engine::Component* c : meta->GetComponentsInChildren<engine::Component>())
                    if (dynamic_cast<ICreatable*>(c) != nullptr) builders.emplace_back(c);
            }
        }
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(SceneController::Instance()->IsReady());
    ASSERT_GT(builders.size(), 12u) << "twelve ramps and the stands";
    for (const engine::Ref<engine::Component>& b : builders)
        EXPECT_TRUE(dynamic_cast<const ICreatable*>(b.Get())->IsCreated()) << b->name();
    EXPECT_GE(frames, 12) << "one ramp a frame";
    EXPECT_FALSE(log.Contains("Slow creation!"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u) << "the level's builders report nothing";
}
