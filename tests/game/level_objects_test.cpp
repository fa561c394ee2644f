// The level objects in the whole game: a secret found in a run is stored when the menu opens and is still
// found after a restart, and every shipped level scene passes the content check of its objects.
#include <string>

#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/objects/level_object_check.h"
#include "level/objects/secrets/secret_collectible.h"
#include "level/objects/secrets/secret_collectible_manager.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "tests/game/game_fixture.h"

namespace {

// Limits for RunUntil in frames: at 60 frames a second, 600 are 10 s for a load and 3600 a minute
// for a run. Reaching one fails the assertion instead of waiting for ever.
constexpr int kLoadFrames = 600;
constexpr int kRunFrames = 60 * 60;

class GameObjects : public GameFixture {
protected:
    // A fresh game at its menu, then level index with the script of its own scene.
    void OpenLevel(int index, const std::string& script) {
        // Ends a game still running, so a second call starts anew and knows only what was stored.
        engine.reset();
        StartGame(script);
        ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
        Frames(2);
        // The scene and the controller are told the index separately; the load then takes frames
        // to finish.
        SceneController::Instance()->LoadLevel(index);
        LevelController::Instance()->SetLevelIndex(index);
        ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
    }
};

}  // namespace

TEST_F(GameObjects, ASecretFoundIsStoredWhenTheMenuOpensAndSurvivesARestart) {
    // Has to come before the game starts: a first start goes straight into level 1, and OpenLevel
    // would wait in vain for the menu.
    PlayerPrefsHelper::SetIsFirstStart(false);
    OpenLevel(1, LevelScript(1));
    SecretCollectible* secret = engine::FindObjectOfType<SecretCollectible>();
    ASSERT_NE(secret, nullptr);
    ASSERT_TRUE(RunUntil([&] { return secret->isCollected; }, kRunFrames)) << "the run passes through it";
    SecretCollectibleManager& secrets = *SecretCollectibleManager::Instance();
    EXPECT_EQ(secrets.GetAmountOfSecretCollectiblesCollectedInLevel(1), 1);
    EXPECT_EQ(GameUI::Instance()->SecretCollectibleText->text, "1/1");
    EXPECT_FALSE(LocalDataManager::Instance()->LevelSecretCollectibles().has_value()) << "kept in memory";
    // The balance is taken after the pickup, so the sum checked below shows that the reward is
    // paid on leaving for the menu.
    const int coins = LocalDataManager::Instance()->Coins();
    const int reward = secret->coinReward;

    GameUI::Instance()->OnMenuClicked(false);
    Frames(3);  // the store writes its file a frame after the change
    EXPECT_EQ(LocalDataManager::Instance()->Coins(), coins + reward);
    ASSERT_TRUE(LocalDataManager::Instance()->LevelSecretCollectibles().has_value());
    EXPECT_EQ(LocalDataManager::Instance()->LevelSecretCollectibles()->at(1), "1");

    OpenLevel(1, "");
    EXPECT_EQ(SecretCollectibleManager::Instance()->SecretCollectiblesCollected(), 1)
        << "read back at the start";
    Frames(2);
    // The argument true takes inactive objects into the search, needed because a secret found
    // earlier is switched off.
    SecretCollectible* found = engine::FindObjectOfType<SecretCollectible>(true);
    ASSERT_NE(found, nullptr);
    EXPECT_FALSE(found->gameObject().activeSelf()) << "a found secret stays hidden";
}

TEST_F(GameObjects, EveryShippedLevelPassesTheObjectCheck) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    StartGame();
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
    Frames(2);
    const LevelDataManager& levels = *LevelDataManager::Instance();
    // Levels 1 to 15 and 20 to 23, written out by hand: a new level is checked here only once its
    // index is added.
    for (int index : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23}) {
        SCOPED_TRACE("level " + std::to_string(index));
        SceneController::Instance()->LoadLevel(index);
        LevelController::Instance()->SetLevelIndex(index);
        ASSERT_TRUE(RunUntil(LevelReady, kLoadFrames));
        // The check gets the number of secrets the level data gives for this index. Its findings
        // are joined so that one failure lists them all, and EXPECT lets the loop go on to the
        // next level.
        std::string problems;
        for (const std::string& p : CheckLevelObjects(levels.GetAmountOfSecretCollectiblesInLevel(index)))
            problems += p + "\n";
        EXPECT_TRUE(problems.empty()) << problems;
    }
}
