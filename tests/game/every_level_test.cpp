// Every level of the levels resource is finished by its scripted input, with three stars, and the bike
// comes to rest on the ground after the goal; the gas alone earns no three stars on any of them. Each level
// starts as the level map starts it. One test per level, so they run side by side.
#include <sstream>
#include <string>

#include "bike/bike_controller.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/base/vector3.h"
#include "level/level_controller.h"
#include "level/level_script_check.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr int kLoadFrames = 600;     // 10 s of frames for any start-up or level load
constexpr int kRunFrames = 60 * 60;  // a minute of riding at most

bool RunOver() {
    const LevelController* level = LevelController::Instance();
    return level != nullptr &&
           (level->GameState() == GameState::GameOver || level->GameResult() == GameResult::Defeat);
}

std::string RunState() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return "no level controller";
    std::ostringstream out;
    out << "state " << static_cast<int>(level->GameState()) << " result "
        << static_cast<int>(level->GameResult()) << " time " << level->GameTime();
    if (const BikeController* bike = level->PlayerBike()) {
        const engine::Vector3 p = bike->Position();
        out << " bike at " << p.x << " " << p.y << " " << p.z << (bike->IsAlive() ? "" : " dead");
    }
    return out.str();
}

class EveryLevel : public GameFixture, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_P(EveryLevel, IsFinishedByItsScriptWithThreeStars) {
    const int index = GetParam();
    PlayerPrefsHelper::SetIsFirstStart(false);
    const std::string script = LevelScript(index);
    ASSERT_FALSE(script.empty()) << "content/input/level-" << index << ".txt finishes the level";
    StartGame(script);
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
    Frames(2);
    MainMenuUI::Instance()->StartLevel(index);
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    ASSERT_TRUE(RunUntil(RunOver, kRunFrames)) << RunState();
    LevelController& level = *LevelController::Instance();
    EXPECT_EQ(level.GameResult(), GameResult::Victory) << RunState();
    EXPECT_TRUE(level.IsGoalReached());
    EXPECT_EQ(level.GetStarsGot(), 3) << "time " << level.GameTime();
    // The ground runs out a little after the goal; the bike stops on it, the gas still held.
    Frames(150);
    const BikeController* bike = level.PlayerBike();
    ASSERT_NE(bike, nullptr);
    EXPECT_TRUE(bike->IsAlive());
    EXPECT_LT(bike->GetPlayerCurrentSpeed(), 0.5f) << RunState();
    EXPECT_GT(bike->Position().y, -1.0f) << RunState();
}

// Three stars take a good run: holding the gas alone, as the good runs do but without their jumps, never
// earns them.
TEST_P(EveryLevel, GasAloneEarnsNoThreeStars) {
    const int index = GetParam();
    PlayerPrefsHelper::SetIsFirstStart(false);
    std::string gasOnly;
    for (int f = 120; f < 120 + 60 * 60; f += 30)
        gasOnly += std::to_string(f) + " key down W\n" + std::to_string(f + 29) + " key up W\n";
    StartGame(gasOnly);
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
    Frames(2);
    MainMenuUI::Instance()->StartLevel(index);
    LevelController& level = *LevelController::Instance();
    ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    // Past the three-star time nothing can earn them any more.
    const float three = LevelDataManager::Instance()->GetTargetTimeFor3Stars(index);
    ASSERT_GT(three, 0.0f);
    RunUntil([&] { return RunOver() || level.GameTime() > three; }, kRunFrames);
    const bool won = level.GameState() == GameState::GameOver && level.GameResult() == GameResult::Victory;
    EXPECT_FALSE(won && level.GetStarsGot() == 3) << RunState();
}

INSTANTIATE_TEST_SUITE_P(Shipped, EveryLevel, ::testing::ValuesIn(ShippedLevelIndexes(TB_CONTENT_DIR)),
                         [](const ::testing::TestParamInfo<int>& level) {
                             return "Level" + std::to_string(level.param);
                         });
