// The menus inside the whole game: the shipped boot, controllers and menu scenes, headless.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/store/player_prefs_helper.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/physics/physics_system.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/loading_screen_ui.h"
#include "menus/main_menu_ui.h"
#include "online/firebase_common.h"
#include "tests/core/temp_folder.h"

namespace {

// A fixed step makes waiting times exact: the default limit of 900 frames in RunUntil is 15 s of
// game time.
constexpr float kFrame = 1.0f / 60.0f;
// In pixels of the 1280 by 720 screen set by the fixture, with y counted from the bottom. Both
// screens keep their button at this spot, so one constant serves for Continue and for PLAY.
constexpr engine::Vector2 kContinueButton{1090, 85};  // bottom-right on both menu screens

// Feeds the engine scripted input: a test queues small functions, and the next frame applies them
// to the input state.
class Clicks : public engine::InputSource {
public:
    std::vector<std::function<void(engine::InputState&)>> next;
    // Runs the queued functions in order and then forgets them, so each acts in one frame only.
    // What they set is not undone here, so a press needs a second function for its release. A
    // function must not add to the queue itself, since that could invalidate the loop over the
    // vector.
    void Pump(engine::InputState& state) override {
        for (auto& e : next)
            e(state);
        next.clear();
    }
};

// Starts with no scene loaded. Each test sets its preferences first, loads scene 0, and waits for
// the boot to reach the menu before it sends input.
class MenuFlow : public ::testing::Test {
protected:
    MenuFlow() {
        // Application, preferences and the online state are static and outlive a test, so they are
        // reset before the engine exists. The data path is set to the temporary folder before the
        // preferences are cleared there.
        engine::Application::ResetState();
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::Preferences::UseFile(folder.Path() + "/prefs.json");
        engine::Preferences::DeleteAll();
        FirebaseCommon::ResetForTests();
        engine::Screen::SetSize(1280, 720);
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        config.settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json").value();
        engine = std::make_unique<engine::Engine>(config);
        // The input subsystem owns the source; only its address is kept, for the tests to queue
        // input.
        clicks = &engine->AddSubsystem(std::make_unique<engine::InputSubsystem>())
                      .AddSource(std::make_unique<Clicks>());
        engine->AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        engine->AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
        engine->AddSubsystem(std::make_unique<engine::TweenManager>());
        engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
    }
    ~MenuFlow() override {
        // The engine goes first, while the folder and the preferences it was given are still in
        // place. The temporary folder is a member and disappears only after this body.
        engine.reset();
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
    }

    // The condition is tested before each frame, so nothing runs if it already holds, and once
    // more for the result. It may therefore be called again after it was true and should have no
    // side effects.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            engine->Frame(kFrame);
        return done();
    }
    // Press and release fall into separate frames, so the UI sees both edges; a third frame lets
    // the result settle. The click goes to a position, so it hits whatever lies there at that
    // moment.
    void Click(engine::Vector2 at) {
        clicks->next.push_back([at](engine::InputState& s) {
            s.SetMousePosition(at);
            s.SetMouseButton(0, true);
        });
        engine->Frame(kFrame);
        clicks->next.push_back([](engine::InputState& s) { s.SetMouseButton(0, false); });
        engine->Frame(kFrame);
        engine->Frame(kFrame);
    }

    // Declared before the engine, so it is created first and destroyed last.
    TempFolder folder;
    std::unique_ptr<engine::Engine> engine;
    Clicks* clicks = nullptr;
};

TEST_F(MenuFlow, AReturningPlayerStartsTheSelectedLevelFromTheMenuAndComesBack) {
    // Set before the scene loads, since the fixture has cleared the preferences and the boot
    // should see a returning player.
    PlayerPrefsHelper::SetIsFirstStart(false);
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    // The menu can exist while the loading screen still covers it, so both are awaited. The null
    // checks matter because neither instance exists in the first frames.
    ASSERT_TRUE(RunUntil([] {
        const LoadingScreenUI* loading = LoadingScreenUI::Instance();
        return MainMenuUI::Instance() != nullptr && loading != nullptr && !loading->IsOn();
    }));
    MainMenuUI& menu = *MainMenuUI::Instance();
    engine->Frame(kFrame);
    EXPECT_EQ(menu.CurrentState(), MainMenuState::CustomizeBike);
    ASSERT_NE(GameUI::Instance(), nullptr);
    EXPECT_EQ(GameUI::Instance()->State(), GameUIState::InMenu);

    Click(kContinueButton);
    ASSERT_EQ(menu.CurrentState(), MainMenuState::Levels);
    const LevelSelectionUI* map = menu.LevelSelection.Get();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(map->ButtonLevels().empty());
    // Kept in a local so that the level which later loads can be compared with what the map showed
    // before PLAY.
    const int selected = map->indexOfSelectedButton;
    EXPECT_EQ(selected, PlayerPrefsHelper::LastLevelOpened());

    Click(kContinueButton);  // PLAY
    EXPECT_EQ(menu.CurrentState(), MainMenuState::Null);
    const SceneController& scenes = *SceneController::Instance();
    // A ready scene alone is not enough: the level must also have its bike before the indexes and
    // the game state are compared.
    ASSERT_TRUE(
        RunUntil([&] { return scenes.IsReady() && LevelController::Instance()->PlayerBike() != nullptr; }));
    EXPECT_EQ(scenes.CurrentIndex(), selected);
    EXPECT_EQ(LevelController::Instance()->LevelIndex(), selected);
    EXPECT_EQ(GameUI::Instance()->State(), GameUIState::InGame);

    // Calls the button's handler directly. No frame follows, so the level must be dropped and the
    // menu reopened inside this call.
    GameUI::Instance()->OnMenuButtonClicked();
    EXPECT_EQ(GameUI::Instance()->State(), GameUIState::InMenu);
    EXPECT_EQ(menu.CurrentState(), MainMenuState::CustomizeBike);
    EXPECT_FALSE(scenes.IsLevelLoaded());
    EXPECT_EQ(LevelController::Instance()->GameState(), GameState::Null);
}

// The menus at a keyboard: Enter takes each screen's Continue, Backspace goes back from the level map.
TEST_F(MenuFlow, TheMenusAnswerTheKeyboard) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    ASSERT_TRUE(RunUntil([] {
        const LoadingScreenUI* loading = LoadingScreenUI::Instance();
        return MainMenuUI::Instance() != nullptr && loading != nullptr && !loading->IsOn();
    }));
    MainMenuUI& menu = *MainMenuUI::Instance();
    engine->Frame(kFrame);
    // Holds the key for one frame and releases it in the next. Without the release, the second of
    // two Returns in a row would not be a new press.
    auto press = [this](engine::KeyCode key) {
        clicks->next.push_back([key](engine::InputState& s) { s.SetKey(key, true); });
        engine->Frame(kFrame);
        clicks->next.push_back([key](engine::InputState& s) { s.SetKey(key, false); });
        engine->Frame(kFrame);
    };
    press(engine::KeyCode::Return);
    EXPECT_EQ(menu.CurrentState(), MainMenuState::Levels);
    press(engine::KeyCode::Backspace);
    EXPECT_EQ(menu.CurrentState(), MainMenuState::CustomizeBike);
    press(engine::KeyCode::Backspace);  // nothing further back
    EXPECT_EQ(menu.CurrentState(), MainMenuState::CustomizeBike);
    // The first Return leads from the bike screen to the level map, the second starts the selected
    // level there.
    press(engine::KeyCode::Return);
    press(engine::KeyCode::Return);  // PLAY
    EXPECT_EQ(menu.CurrentState(), MainMenuState::Null);
    // An empty state only shows that the menu closed; the scene controller must also get through
    // to a ready scene within the frame limit.
    EXPECT_TRUE(RunUntil([] { return SceneController::Instance()->IsReady(); }));
}

}  // namespace
