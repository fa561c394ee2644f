// The won panel's next-level button in the whole game: the next main level loads at once, without the
// menu, with a fresh run and the trick points of the last one cleared.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "tests/game/game_fixture.h"

namespace {

TEST_F(GameFixture, TheWonPanelsNextLevelButtonStartsTheNextLevel) {
    StartGame(LevelScript(1));  // a first start goes straight into level 1
    ASSERT_TRUE(RunUntil(LevelReady, 600));
    ASSERT_TRUE(
        RunUntil([] { return LevelController::Instance()->GameState() == GameState::GameOver; }, 3600));
    GameUI& hud = *GameUI::Instance();
    hud.AddToTrickPointsThisGame({100, 0, 100});
    Frames(3);  // the stars are saved: level 2 is open
    engine::Transform* next = hud.transform().Find("GameWonUI/WonNextLevelButton");
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(next->gameObject().activeInHierarchy());
    next->gameObject().GetComponent<engine::Button>()->Press();
    EXPECT_EQ(hud.State(), GameUIState::InGame);
    ASSERT_TRUE(RunUntil(LevelReady, 600));
    EXPECT_EQ(SceneController::Instance()->CurrentIndex(), 2);
    EXPECT_EQ(LevelController::Instance()->LevelIndex(), 2);
    EXPECT_EQ(LevelController::Instance()->GameState(), GameState::NotStarted);
    EXPECT_EQ(hud.GetGainedPointsDuringGame(), (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(hud.GameWonUI->activeInHierarchy());
}

}  // namespace
