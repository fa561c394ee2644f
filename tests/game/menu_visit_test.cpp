// A new player's first session through the menus, from an empty data folder, headless: the first level,
// won by its script, back to the menu, the level map with the stars earned and the next level open, and
// that level started from the map; once at the keyboard, once with the mouse.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/render/screen.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/levelmap/level_button.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "tests/game/menu_session_fixture.h"

namespace {

int LitStars(const LevelButton& button) {
    return static_cast<int>(std::count_if(button.StarObjects.begin(), button.StarObjects.end(),
                                          [](const auto& s) { return s && s->activeInHierarchy(); }));
}

class MenuVisit : public MenuSessionFixture {
protected:
    // The first level from a fresh start, played by its script to the won panel.
    void WinTheFirstLevel() {
        StartGame(LevelScript(1));
        PushInput();
        ASSERT_TRUE(RunUntil([] { return LevelReadyAt(1); }, kLoadFrames));
        ASSERT_TRUE(RunUntil([] { return GameUI::Instance()->State() == GameUIState::GameWon; }, kRunFrames));
        Frames(30);
        ASSERT_EQ(LevelDataManager::Instance()->GetStarsFromLevel(1), 3);
    }
    // A new player's first return to the menu asks for the advertisement consent; the form covers the
    // menu until it is answered.
    void AnswerTheConsentForm() {
        MenuSessionFixture::AnswerTheConsentForm();
        EXPECT_EQ(engine::Find("ConsentForm"), nullptr);
    }
    // The map as the return from the level left it: three stars on the first level, the second open and
    // selected.
    LevelSelectionUI& CheckTheMap() {
        MainMenuUI& menu = *MainMenuUI::Instance();
        EXPECT_EQ(menu.CurrentState(), MainMenuState::Levels);
        LevelSelectionUI& map = *menu.LevelSelection.Get();
        const LevelButton* first = map.ButtonShowing(1);
        const LevelButton* second = map.ButtonShowing(2);
        EXPECT_NE(first, nullptr);
        EXPECT_NE(second, nullptr);
        if (first != nullptr) {
            EXPECT_EQ(LitStars(*first), 3);
        }
        if (second != nullptr) {
            EXPECT_FALSE(second->IsLocked);
            EXPECT_FLOAT_EQ(second->LockedCanvasGroup->alpha, 0.0f);
        }
        EXPECT_EQ(map.indexOfSelectedButton, 2);
        return map;
    }
};

TEST_F(MenuVisit, AtTheKeyboard) {
    WinTheFirstLevel();
    Press(engine::KeyCode::Return);  // the won panel's menu button
    AnswerTheConsentForm();
    MainMenuUI& menu = *MainMenuUI::Instance();
    ASSERT_EQ(menu.CurrentState(), MainMenuState::CustomizeBike);
    EXPECT_EQ(GameUI::Instance()->State(), GameUIState::InMenu);
    EXPECT_FALSE(SceneController::Instance()->IsLevelLoaded());
    Press(engine::KeyCode::Return);  // the bike screen's Continue
    CheckTheMap();
    Press(engine::KeyCode::Backspace);
    EXPECT_EQ(menu.CurrentState(), MainMenuState::CustomizeBike);
    Press(engine::KeyCode::Return);
    Press(engine::KeyCode::Return);  // PLAY
    EXPECT_EQ(menu.CurrentState(), MainMenuState::Null);
    ASSERT_TRUE(RunUntil([] { return LevelReadyAt(2); }, kLoadFrames));
    EXPECT_EQ(LevelController::Instance()->LevelIndex(), 2);
    EXPECT_EQ(GameUI::Instance()->State(), GameUIState::InGame);
}

TEST_F(MenuVisit, WithTheMouse) {
    WinTheFirstLevel();
    Click(*engine::Find("WonMenuButton"));
    AnswerTheConsentForm();
    MainMenuUI& menu = *MainMenuUI::Instance();
    ASSERT_EQ(menu.CurrentState(), MainMenuState::CustomizeBike);
    Click(*engine::Find("BikeContinueButton"));
    LevelSelectionUI& map = CheckTheMap();
    Click(map.ButtonShowing(1)->gameObject());  // selects the first level and scrolls to it
    EXPECT_EQ(map.indexOfSelectedButton, 1);
    Click(map.ButtonShowing(2)->gameObject());
    EXPECT_EQ(map.indexOfSelectedButton, 2);
    EXPECT_EQ(menu.CurrentState(), MainMenuState::Levels);
    Click(map.ButtonShowing(2)->gameObject());  // a second click on the selection starts it
    EXPECT_EQ(menu.CurrentState(), MainMenuState::Null);
    ASSERT_TRUE(RunUntil([] { return LevelReadyAt(2); }, kLoadFrames));
}

}  // namespace
