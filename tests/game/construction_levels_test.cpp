// The construction levels played to the goal by their scripts, with what their builders do on the way: the
// bike riding terrain humps on the terrain's colliders, a freight train started by the bike that overtakes
// it, a train crossing the line on a viaduct, a coaster train lapping its loop, and the crowd at the goal.
#include <algorithm>
#include <functional>
#include <string>

#include "bike/bike_controller.h"
#include "construction/crowd/crowd_character.h"
#include "construction/fence/chain_link_fence.h"
#include "construction/terrain/terrain_creator.h"
#include "construction/trains/train_creator.h"
#include "core/store/player_prefs_helper.h"
#include "engine/physics/colliders.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "tests/game/game_fixture.h"

using engine::Vector3;

namespace {

constexpr int kLoadFrames = 600;
// Upper limit of 3600 frames for the run itself; a level that neither ends nor is lost by then
// fails the wait.
constexpr int kRunFrames = 60 * 60;

// Returns null while no loaded track has this name, so the per-frame watchers check the result
// before using it.
TrainCreator* Track(const std::string& name) {
    for (TrainCreator* t : engine::FindObjectsOfType<TrainCreator>())
        if (t->name() == name) return t;
    return nullptr;
}

}  // namespace

class ConstructionLevels : public GameFixture {
protected:
    // Loads the level from the menu and runs its script to the end of the run, calling watch each frame.
    void Play(int index, const std::function<void(const BikeController&)>& watch) {
        PlayerPrefsHelper::SetIsFirstStart(false);
        // The script is handed over at the start of the game, before the level is loaded.
        StartGame(LevelScript(index));
        ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
        Frames(2);
        SceneController::Instance()->LoadLevel(index);
        LevelController::Instance()->SetLevelIndex(index);
        ASSERT_TRUE(RunUntil(
            [] {
                // Both conditions are needed, since the run is watched through the player's bike.
                return SceneController::Instance()->IsReady() &&
                       LevelController::Instance()->PlayerBike() != nullptr;
            },
            kLoadFrames));
        for (auto* f : engine::FindObjectsOfType<ChainLinkFence>())
            ASSERT_TRUE(f->IsCreated()) << f->name();
        LevelController& level = *LevelController::Instance();
        ASSERT_TRUE(RunUntil(
            [&] {
                // The watcher runs before the end check, so it also sees the frame in which the
                // run ends. Frames without a bike are skipped.
                if (const BikeController* bike = level.PlayerBike()) watch(*bike);
                // Defeat ends the wait too, so a lost run stops at once and fails on the Victory
                // check below instead of using up the frame limit.
                return level.GameState() == GameState::GameOver || level.GameResult() == GameResult::Defeat;
            },
            kRunFrames));
        EXPECT_EQ(level.GameResult(), GameResult::Victory);
        EXPECT_EQ(level.GetStarsGot(), 3) << "time " << level.GameTime();
        // The crowd at the goal dresses up and turns to the bike.
        const auto crowd = engine::FindObjectsOfType<CrowdCharacter>();
        EXPECT_GE(crowd.size(), 40u);
        for (const CrowdCharacter* c : crowd) {
            ASSERT_TRUE(c->IsInitialized()) << c->name();
            EXPECT_TRUE(c->IsLookingAtBike()) << c->name();
        }
    }
};

TEST_F(ConstructionLevels, TheBikeRidesTheTerrainHumps) {
    // Both start at 0, so lowest stays 0 unless the bike drops below that height, and highest
    // records only heights above it.
    float highest = 0.0f, lowest = 0.0f;
    Play(30, [&](const BikeController& bike) {
        // Frames in which the rider is not alive are left out of both extremes.
        if (!bike.IsAlive()) return;
        highest = std::max(highest, bike.Position().y);
        lowest = std::min(lowest, bike.Position().y);
    });
    const TerrainCreator* terrain = engine::FindObjectOfType<TerrainCreator>();
    ASSERT_NE(terrain, nullptr);
    EXPECT_TRUE(terrain->IsCreated());
    EXPECT_GT(terrain->CreatedMeshes().size(), 40u) << "the landscape in chunks";
    EXPECT_GT(highest, 1.5f) << "over the humps";
    EXPECT_GT(lowest, -0.5f) << "never through the ground";
}

TEST_F(ConstructionLevels, TheBikeStartsTheFreightTrainThatOvertakesIt) {
    bool waitedForTheBike = false, overtaken = false;
    Play(31, [&](const BikeController& bike) {
        const TrainCreator* railway = Track("Railway");
        if (railway == nullptr || railway->CarTransforms().empty()) return;
        // The train must be seen standing still and untriggered while the bike is short of z = 10;
        // otherwise it could have set off by itself.
        if (bike.Position().z < 10.0f && !railway->IsTriggered() && railway->Speed() == 0.0f)
            waitedForTheBike = true;
        // The first car has to be more than 20 units ahead, so with the bike at z = 50 it must be
        // past 70. Drawing level is not enough.
        if (railway->CarTransforms()[0]->Position().z > bike.Position().z + 20.0f) overtaken = true;
    });
    EXPECT_TRUE(waitedForTheBike);
    EXPECT_TRUE(Track("Railway")->IsTriggered());
    EXPECT_TRUE(overtaken);
}

TEST_F(ConstructionLevels, ATrainCrossesTheLineOnTheViaduct) {
    bool crossed = false;
    Play(32, [&](const BikeController&) {
        const TrainCreator* viaduct = Track("Viaduct");
        // The flag is set once the first car is on the positive x side and is never cleared, so
        // one such frame in the run is enough.
        if (viaduct != nullptr && !viaduct->CarTransforms().empty() &&
            viaduct->CarTransforms()[0]->Position().x > 0.0f)
            crossed = true;
    });
    EXPECT_TRUE(crossed);
    const TerrainCreator* terrain = engine::FindObjectOfType<TerrainCreator>();
    ASSERT_NE(terrain, nullptr);
    // Looks up the terrain's generated meshes by their path below its transform. The first one
    // must carry a mesh collider, which gives the bike a surface to ride on.
    const engine::Transform* strip = terrain->transform().Find("CreatedStuff/HqMeshParent");
    ASSERT_NE(strip, nullptr);
    EXPECT_GT(strip->ChildCount(), 5);
    EXPECT_NE(strip->GetChild(0)->gameObject().GetComponent<engine::MeshCollider>(), nullptr);
}

TEST_F(ConstructionLevels, TheCoasterTrainLapsItsLoop) {
    // Nothing is watched on the way, as the checks below need only the state at the end of the
    // run.
    Play(33, [](const BikeController&) {});
    const TrainCreator* coaster = Track("Coaster");
    ASSERT_NE(coaster, nullptr);
    // The position counts laps and does not wrap to 0 at the end of the loop; 1.5 would be halfway
    // through the second lap.
    EXPECT_GT(coaster->TrainPositions()[0], 1.0f) << "a lap or more in the run";
    // No car may have been switched off while going round.
    for (const auto& car : coaster->CarTransforms())
        EXPECT_TRUE(car->gameObject().activeSelf());
}
