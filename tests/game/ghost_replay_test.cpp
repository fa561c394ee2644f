// Ghosts in the headless game: a scripted run is recorded and kept as the level's local ghost, and the
// next visit of the level replays it beside the player.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "bike/ghost/ghost_pose.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/level_path.h"
#include "level/scene_controller.h"
#include "menus/main_menu_ui.h"
#include "online/drive_sample.h"
#include "online/local_ghost_file.h"
#include "online/track_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr int kLoadFrames = 600;
constexpr int kRunFrames = 60 * 60;

bool LevelReady() {
    const SceneController* scenes = SceneController::Instance();
    const LevelController* level = LevelController::Instance();
    return scenes != nullptr && scenes->IsReady() && level != nullptr && level->PlayerBike() != nullptr;
}

bool RunWon() {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->GameState() == GameState::GameOver;
}

class GhostVisits : public GameFixture {
protected:
    void Visit(int levelIndex) {
        engine.reset();
        StartGame(LevelScript(levelIndex));
        ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
        Frames(2);
        SceneController::Instance()->LoadLevel(levelIndex);
        LevelController::Instance()->SetLevelIndex(levelIndex);
        ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    }
};

}  // namespace

TEST_F(GhostVisits, Explore) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    const int index = 1;
    Visit(index);
    ASSERT_TRUE(RunUntil(RunWon, kRunFrames));
    Frames(3);
    ASSERT_TRUE(TrackDataManager::Instance()->LastDrive().has_value());
    const TrackData recorded = *TrackDataManager::Instance()->LastDrive();
    EXPECT_TRUE(std::filesystem::exists(local_ghost::FilePath(index)));
    printf("recorded %zu samples time %f\n", recorded.Data->size(), recorded.Time);

    Visit(index);
    LevelController& level = *LevelController::Instance();
    float maxY = 0, maxZ = 0, maxA = 0, maxYd = 0, maxZd = 0, maxAd = 0;
    const auto decoded = local_ghost::Load(index);
    ASSERT_TRUE(decoded);
    std::size_t seg = 0, segd = 0;
    GhostBikeController* ghost = nullptr;
    for (int i = 0; i < kRunFrames && !(ghost && ghost->IsFinished()); ++i) {
        Frames(1);
        ghost = level.Ghost();
        if (ghost == nullptr || !ghost->IsAlive() || ghost->Transform() == nullptr) continue;
        const float t = level.GhostGameTime() + engine::Time::fixedDeltaTime();
        if (t > recorded.Data->back().Time) continue;
        const auto& pts = *recorded.Data;
        seg = ghost_pose::SegmentAt(pts, t, seg);
        const float f = ghost_pose::Factor(pts[seg], pts[seg + 1], t);
        const float y = pts[seg].Y + f * (pts[seg + 1].Y - pts[seg].Y);
        const float z = pts[seg].Z + f * (pts[seg + 1].Z - pts[seg].Z);
        const float a = ghost_pose::InterpolatePitch(pts[seg].AngleX, pts[seg + 1].AngleX, f);
        const auto& dp = *decoded->Data;
        segd = ghost_pose::SegmentAt(dp, t, segd);
        const float fd = ghost_pose::Factor(dp[segd], dp[segd + 1], t);
        const float yd = dp[segd].Y + fd * (dp[segd + 1].Y - dp[segd].Y);
        const float zd = dp[segd].Z + fd * (dp[segd + 1].Z - dp[segd].Z);
        const float ad = ghost_pose::InterpolatePitch(dp[segd].AngleX, dp[segd + 1].AngleX, fd);
        const engine::Vector3 p = ghost->Position();
        const float gz = LevelPath::Instance()->GetPercentageOnPath(p, false);
        const float ga = RecordedPitch(ghost->Transform()->Forward(), ghost->YRotation(), LevelPath::Instance()->IsCurvedLevel);
        maxY = std::max(maxY, std::fabs(p.y - y));
        maxYd = std::max(maxYd, std::fabs(p.y - yd));
        maxZ = std::max(maxZ, std::fabs(gz - z));
        maxA = std::max(maxA, std::fabs(engine::Mathf::DeltaAngle(ga, a)));
        maxZd = std::max(maxZd, std::fabs(gz - zd));
        maxAd = std::max(maxAd, std::fabs(engine::Mathf::DeltaAngle(ga, ad)));
    }
    ASSERT_NE(ghost, nullptr);
    printf("decoded z %f a %f\n", maxZd, maxAd);
    printf("max errors y %f (vs decoded %f) z %f a %f; finished %d at %f (recorded %f) spawns %d\n", maxY, maxYd, maxZ, maxA,
           ghost->IsFinished(), ghost->FinishTime(), recorded.Time, ghost->SpawnCount());
}
