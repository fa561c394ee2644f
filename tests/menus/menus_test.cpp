/*
 * Drives the loading overlay, the main menu's state switching and the level map on small object
 * trees built in code, with no scene file. The base fixture points saved data and preferences at a
 * temporary folder; the derived one adds a menu with a canvas and two screens. Tests set a state
 * or call a hook, run a frame where the result is worked out per frame, then read back active
 * flags, slider values and button texts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/catalogues/level_data.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "level/menu_hooks.h"
#include "level/scene_controller.h"
#include "menus/loading_screen_ui.h"
#include "menus/main_menu_ui.h"
#include "tests/core/temp_folder.h"

namespace {

// One eighth is exact in binary floating point. The tests here only need a frame to pass; no
// expectation depends on its length.
constexpr float kDt = 0.125f;

class MenusTest : public ::testing::Test {
protected:
    // Members are constructed before this body, so the folder exists when its path is handed out.
    // A derived fixture's constructor runs later still, so whatever it creates already sees the
    // redirected storage.
    MenusTest() {
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::Preferences::UseFile(folder.Path() + "/prefs.json");
    }
    // The body runs before the members are destroyed, so the preferences are cleared while the
    // engine and the folder still exist. Without this, the static paths would carry over into the
    // next test.
    ~MenusTest() override {
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
    }

    engine::SceneObject& Child(const std::string& name, engine::SceneObject& parent, bool active = true) {
        engine::SceneObject& o = engine::CreateObject(name);
        o.transform().SetParent(&parent.transform(), false);
        o.SetActive(active);
        return o;
    }

    TempFolder folder;
    engine::Engine engine;
};

TEST_F(MenusTest, LoadingBarShowsTheClampedProgressAndTheConsentDialogHoldsUntilClosed) {
    // The scene controller only provides the progress here: its start-up never runs.
    SceneController& scenes = engine::CreateObject("Scenes").AddComponent<SceneController>();
    scenes.SetEnabled(false);
    engine::SceneObject& overlay = engine::CreateObject("Loading");
    LoadingScreenUI& loading = overlay.AddComponent<LoadingScreenUI>();
    engine::Slider& bar = Child("Bar", overlay).AddComponent<engine::Slider>();
    loading.ProgressBar.Reset(&bar);
    EXPECT_EQ(LoadingScreenUI::Instance(), &loading);

    struct Case {
        float status, shown;
    };
    // One value below the range, one inside and one above: -0.5 shows as 0, 0.45 passes unchanged
    // and 1.7 shows as 1. The bar follows the status only when a frame runs.
    for (const Case c : {Case{-0.5f, 0.0f}, Case{0.45f, 0.45f}, Case{1.7f, 1.0f}}) {
        scenes.LoadinStatus01 = c.status;
        engine.Frame(kDt);
        EXPECT_FLOAT_EQ(bar.value, c.shown) << c.status;
    }

    EXPECT_FALSE(loading.IsGdprDialogOpen());  // no dialog set
    // Child makes the object active by default, so assigning it is enough for the dialog to count
    // as open. Closing it also stores the consent flag in the preferences.
    engine::SceneObject& dialog = Child("Consent", overlay);
    loading.GdprDialog.Reset(&dialog);
    EXPECT_TRUE(loading.IsGdprDialogOpen());
    loading.OnGdprDialogClosed();
    EXPECT_FALSE(loading.IsGdprDialogOpen());
    EXPECT_TRUE(PlayerPrefsHelper::IsGDPRShown());

    EXPECT_TRUE(loading.IsOn());
    overlay.SetActive(false);
    EXPECT_FALSE(loading.IsOn());
    EXPECT_EQ(LoadingScreenUI::Instance(), &loading);  // an overlay switched off is still the overlay
}

class MainMenuTest : public MenusTest {
protected:
    MainMenuTest() {
        engine::SceneObject& root = engine::CreateObject("Menu");
        menu = &root.AddComponent<MainMenuUI>();
        canvas = &Child("Canvas", root, false);
        // Both screens hang below the canvas and start switched off, so a test sees a screen on
        // only after a state change turned it on.
        bikeScreen = &Child("Bike", *canvas, false);
        levelsScreen = &Child("Levels", *canvas, false);
        menu->MenuCanvas.Reset(canvas);
        menu->BikeScreen.Reset(bikeScreen);
        menu->LevelsScreen.Reset(levelsScreen);
    }
    // Which of canvas, bike screen and level map are active.
    std::vector<bool> Shown() const {
        // activeSelf reads each object's own flag, whatever its parent's is. An all-false result
        // therefore means the screens themselves were switched off, not merely hidden by the
        // canvas.
        return {canvas->activeSelf(), bikeScreen->activeSelf(), levelsScreen->activeSelf()};
    }

    MainMenuUI* menu = nullptr;
    engine::SceneObject* canvas = nullptr;
    engine::SceneObject* bikeScreen = nullptr;
    engine::SceneObject* levelsScreen = nullptr;
};

TEST_F(MainMenuTest, StatesShowTheirScreens) {
    using S = MainMenuState;
    struct Case {
        S state;
        std::vector<bool> shown;
    };
    // The order matters a little: going from CustomizeBike to Levels also checks that the bike
    // screen is switched off again. Garage shares the bike screen, and Shop lights only the canvas
    // because the fixture wires no screen for it.
    const Case cases[] = {
        {S::CustomizeBike, {true, true, false}}, {S::Levels, {true, false, true}},
        {S::Garage, {true, true, false}},        {S::Shop, {true, false, false}},
        {S::Null, {false, false, false}},
    };
    for (const Case& c : cases) {
        menu->SetMainMenuState(c.state);
        EXPECT_EQ(menu->CurrentState(), c.state);
        EXPECT_EQ(Shown(), c.shown) << static_cast<int>(c.state);
    }
}

TEST_F(MainMenuTest, OpeningUsesTheReturnStateOnceAndContinueWalksToTheLevelMap) {
    menu->openThisUponEnteringMenu = MainMenuState::Levels;
    menu->OpenMainMenu(false);
    EXPECT_EQ(menu->CurrentState(), MainMenuState::Levels);
    EXPECT_EQ(menu->openThisUponEnteringMenu, MainMenuState::Null);
    // Cleared first, so that the CustomizeBike seen next can only come from OpenMainMenu falling
    // back when no return state is waiting.
    menu->SetMainMenuState(MainMenuState::Null);
    menu->OpenMainMenu(true);  // the argument does not pick the screen
    EXPECT_EQ(menu->CurrentState(), MainMenuState::CustomizeBike);

    using S = MainMenuState;
    // Garage and Shop map to themselves: continuing from there leaves the state alone. Each pair
    // sets its own start state, so none depends on the one before.
    const std::pair<S, S> continues[] = {{S::Null, S::Levels},
                                         {S::CustomizeBike, S::Levels},
                                         {S::CustomizeCharacter, S::CustomizeBike},
                                         {S::Garage, S::Garage},
                                         {S::Shop, S::Shop}};
    for (const auto& [from, to] : continues) {
        menu->SetMainMenuState(from);
        MainMenuHooks::Current().OnLevelSelectionButtonClicked();  // as the bike manager calls it
        EXPECT_EQ(menu->CurrentState(), to) << static_cast<int>(from);
    }
}

TEST_F(MainMenuTest, MenuAnswersTheHooksOnlyWhileItExists) {
    EXPECT_EQ(MainMenuUI::Instance(), menu);
    EXPECT_TRUE(MainMenuHooks::Current().HasMainMenu());
    EXPECT_TRUE(LevelMenuHooks::Current().HasMainMenu()) << "the level runtime reaches the menu too";
    LevelMenuHooks::Current().HideMainMenu();
    EXPECT_EQ(menu->CurrentState(), MainMenuState::Null);
    // Destroys at once, so the checks below need no frame. From here on the fixture's menu pointer
    // dangles and only the static accessors may be used.
    engine::DestroyImmediate(menu->gameObject());
    EXPECT_EQ(MainMenuUI::Instance(), nullptr);
    EXPECT_FALSE(MainMenuHooks::Current().HasMainMenu());
    EXPECT_FALSE(LevelMenuHooks::Current().HasMainMenu());
}

LevelData Level(int index, int order, const char* code) {
    LevelData l;
    l.Index = index;
    l.OrderNumber = order;
    l.LevelCode = code;
    return l;
}

TEST_F(MainMenuTest, LevelMapHasAButtonPerLevelAndOnlyOpenLevelsReact) {
    // Declared before the level manager, so it is destroyed after it.
    LocalDataManager store(folder.Path());
    // Indices 11 to 13 differ from order numbers 0 to 2 and from the codes, so mixing up any two
    // of them would show in the expectations.
    LevelDataManager levels({Level(11, 0, "1"), Level(12, 1, "2"), Level(13, 2, "3")}, {});
    levels.Start();
    levels.SetStarsFromLevel(11, 2);  // opens 12

    engine::SceneObject& grid = Child("Grid", *levelsScreen);
    grid.AddComponent<engine::RectTransform>();
    // The inactive template is the grid's child 0, which is why the buttons made from it are read
    // from child 1 onwards.
    engine::SceneObject& original = Child("ButtonTemplate", grid, false);
    original.AddComponent<engine::RectTransform>().SetAnchoredPosition({10, -5});
    original.AddComponent<engine::Button>();
    Child("Label", original).AddComponent<engine::Text>();
    // The level screen is still inactive here, so the map has all its fields before the Levels
    // state first shows it.
    LevelSelectionUI& map = levelsScreen->AddComponent<LevelSelectionUI>();
    map.ButtonParent.Reset(&grid);
    map.ButtonTemplate.Reset(&original);
    map.Columns = 2;
    map.Spacing = {100, 50};
    menu->LevelSelection.Reset(&map);
    menu->SetMainMenuState(MainMenuState::Levels);
    engine.Frame(kDt);

    EXPECT_EQ(map.indexOfSelectedButton, PlayerPrefsHelper::LastLevelOpened());
    ASSERT_EQ(map.ButtonLevels(), (std::vector<int>{11, 12, 13}));
    struct Expect {
        const char* label;
        bool interactable;
        engine::Vector2 position;
    };
    // With two columns, the third level wraps to a new row: x returns to 10 and y is -5 - 50 =
    // -55. The second sits one column right, at 10 + 100 = 110. Labels hold the code, a line break
    // and one asterisk per star; level 13 stays closed because level 12 has no stars.
    const Expect expected[] = {
        {"1\n**", true, {10, -5}}, {"2\n", true, {110, -5}}, {"3\n", false, {10, -55}}};
    for (int i = 0; i < 3; ++i) {
        engine::Transform* button = grid.transform().GetChild(i + 1);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->gameObject().activeSelf());
        const std::string label = button->gameObject().GetComponentInChildren<engine::Text>()->text;
        EXPECT_NE(label.find(expected[i].label), std::string::npos) << label;
        EXPECT_EQ(button->gameObject().GetComponent<engine::Button>()->interactable,
                  expected[i].interactable);
        EXPECT_EQ(dynamic_cast<engine::RectTransform*>(button)->AnchoredPosition(), expected[i].position);
    }

    // Child 2 is the second level's button, after the template and level 11. The selection holds
    // the level's Index, 12, not its place in the grid.
    grid.transform().GetChild(2)->gameObject().GetComponent<engine::Button>()->Press();
    EXPECT_EQ(map.indexOfSelectedButton, 12);
}

}  // namespace
