/*
 * Runs a menu scene inside a real engine whose time moves only when a test asks for frames. The
 * constructor prepares static state and the engine, OpenMenu then creates the managers and loads
 * the scene, and the destructor takes everything down with the engine first. Input helpers queue
 * functions on the input source and run the frames that deliver them, so the UI has reacted when
 * they return. Objects are looked up by name, which ties the tests to the names in the scene.
 */
#pragma once

// The shipped menu scene alone (no controllers scene, no level), headless at a fixed 1/60 s frame, over
// level records the test gives, with mouse clicks and keys that the test sends.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/camera/camera_subsystem.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "tests/core/temp_folder.h"
#include "tests/engine/input/queued_input.h"

// Builds one record whose texts follow from its order number, which counts from 0 while the code
// counts from 1: order 4 as a bonus gives the code "5B" and the name "Level 5B".
inline LevelData MenuTestLevel(int index, int order, bool bonus = false) {
    LevelData l;
    l.Index = index;
    l.OrderNumber = order;
    l.IsBonusLevel = bonus;
    l.LevelCode = std::to_string(order + 1) + (bonus ? "B" : "");
    l.LevelName = "Level " + l.LevelCode;
    // Themes run from 1 to 10 and then repeat: order 9 gives 10, order 10 gives 1 again.
    l.Theme = static_cast<Theme>(1 + order % 10);
    return l;
}

// Normal levels with indexes 101.., order numbers 0..count-1; bonusAfter lists order numbers that get a
// bonus level (index 200 + order).
inline std::vector<LevelData> MenuTestLevels(int count, const std::vector<int>& bonusAfter = {}) {
    // A bonus level follows its normal level directly and shares its order number: a count of 3
    // with bonusAfter {1} gives the indexes 101, 102, 201, 103. Orders outside the count add
    // nothing, and an order listed twice adds two records with the same index. Up to 99 levels the
    // normal indexes end at 199 and stay clear of the bonus ones.
    std::vector<LevelData> out;
    for (int order = 0; order < count; ++order) {
        out.push_back(MenuTestLevel(101 + order, order));
        for (int b : bonusAfter) {
            if (b == order) out.push_back(MenuTestLevel(200 + order, order, true));
        }
    }
    return out;
}

class MenuSceneFixture : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    // Static state is pointed at the temporary folder before the engine is built, so a run neither
    // reads nor leaves settings elsewhere. firstStart is written after the clearing, which would
    // otherwise remove it.
    MenuSceneFixture() {
        engine::Application::ResetState();
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::Preferences::UseFile(folder.Path() + "/prefs.json");
        engine::Preferences::DeleteAll();
        engine::Preferences::SetInt("firstStart", 0);
        engine::Screen::SetSize(1280, 720);
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        config.settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json").value();
        engine = std::make_unique<engine::Engine>(config);
        // The subsystem owns the source; the raw pointer is kept for queueing input and is valid
        // as long as the engine lives.
        input = &engine->AddSubsystem(std::make_unique<engine::InputSubsystem>())
                     .AddSource(std::make_unique<QueuedInput>());
        engine->AddSubsystem(std::make_unique<engine::CameraSubsystem>());
        engine->AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
        engine->AddSubsystem(std::make_unique<engine::TweenManager>());
        engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
    }
    ~MenuSceneFixture() override {
        // The engine is released before the managers, so the scene does not outlive the data its
        // screens show. The preferences are cleared while their folder still exists.
        engine.reset();
        levels.reset();
        items.reset();
        store.reset();
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
    }

    // The managers over the given records, then the menu scene, up to its first frame.
    void OpenMenu(std::vector<LevelData> records) {
        store = std::make_unique<LocalDataManager>(folder.Path());
        items = std::make_unique<ItemDataManager>();
        items->Start();
        levels = std::make_unique<LevelDataManager>(std::move(records), std::vector<LevelData>{});
        levels->Start();
        ASSERT_TRUE(engine::SceneManager::LoadScene(SceneController::kMenuScene));
        Frames(2);
        ASSERT_NE(MainMenuUI::Instance(), nullptr);
        menu = MainMenuUI::Instance();
    }

    // The object of that name, active or not.
    static engine::SceneObject* FindAny(std::string_view name) {
        engine::SceneObject* found = nullptr;
        engine::ForEachComponent(true, [&](engine::Component& c) {
            if (dynamic_cast<engine::Transform*>(&c) != nullptr && c.gameObject().name() == name) {
                found = &c.gameObject();
                return true;
            }
            return false;
        });
        return found;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->Frame(kFrame);
    }
    // Rounds to the nearest frame, so 0.1 s is 6 frames. Plain truncation could lose a frame when
    // the division comes out just below a whole number.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    // A left click at the centre of the object's rectangle, as a player's mouse gives it.
    void Click(const engine::SceneObject& target) {
        const auto* rect = dynamic_cast<const engine::RectTransform*>(&target.transform());
        ASSERT_NE(rect, nullptr) << target.name();
        const auto corners = rect->GetWorldCorners();
        // The middle of the part on screen.
        const float w = static_cast<float>(engine::Screen::width());
        const float h = static_cast<float>(engine::Screen::height());
        // Clips the rectangle to the screen before halving: one from x = -200 to 400 is clicked at
        // 200, not at 100. An object entirely off screen still gives a point outside it.
        const engine::Vector2 at{(std::max(corners[0].x, 0.0f) + std::min(corners[2].x, w)) / 2,
                                 (std::max(corners[0].y, 0.0f) + std::min(corners[2].y, h)) / 2};
        input->next.push_back([at](engine::InputState& s) {
            s.SetMousePosition(at);
            s.SetMouseButton(0, true);
        });
        // The button goes down in one frame and up in the next, and one more frame runs before the
        // caller checks the result.
        Frames(1);
        input->next.push_back([](engine::InputState& s) { s.SetMouseButton(0, false); });
        Frames(2);
    }
    // Finds inactive objects too, so a click on a hidden one is sent to its place all the same. A
    // missing name ends only this helper; the test goes on with a failure recorded.
    void Click(const std::string& objectName) {
        const engine::SceneObject* o = FindAny(objectName);
        ASSERT_NE(o, nullptr) << objectName;
        Click(*o);
    }
    // The optional held key goes down before the main key and comes up after it, so the pair reads
    // as a combination. Two frames have run on return.
    void Press(engine::KeyCode key, engine::KeyCode held = engine::KeyCode::None) {
        input->next.push_back([key, held](engine::InputState& s) {
            if (held != engine::KeyCode::None) s.SetKey(held, true);
            s.SetKey(key, true);
        });
        Frames(1);
        input->next.push_back([key, held](engine::InputState& s) {
            s.SetKey(key, false);
            if (held != engine::KeyCode::None) s.SetKey(held, false);
        });
        Frames(1);
    }

    // The first member, so it outlives all the others, which may still use files in it.
    TempFolder folder;
    std::unique_ptr<engine::Engine> engine;
    QueuedInput* input = nullptr;
    std::unique_ptr<LocalDataManager> store;
    std::unique_ptr<ItemDataManager> items;
    std::unique_ptr<LevelDataManager> levels;
    // Belongs to the scene, not to the fixture; null until OpenMenu has succeeded.
    MainMenuUI* menu = nullptr;
};
