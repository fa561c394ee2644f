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
#include "engine/camera/camera_subsystem.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/physics/physics_system.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/ui_system.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/loading_screen_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/firebase_common.h"
#include "tests/core/temp_folder.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class Clicks : public engine::InputSource {
public:
    std::vector<std::function<void(engine::InputState&)>> next;
    void Pump(engine::InputState& state) override {
        for (auto& e : next)
            e(state);
        next.clear();
    }
};

class MenuFlow : public ::testing::Test {
protected:
    MenuFlow() {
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
        clicks = &engine->AddSubsystem(std::make_unique<engine::InputSubsystem>())
                      .AddSource(std::make_unique<Clicks>());
        engine->AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        engine->AddSubsystem(std::make_unique<engine::CameraSubsystem>());
        engine->AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
        engine->AddSubsystem(std::make_unique<engine::TweenManager>());
        engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
    }
    ~MenuFlow() override {
        engine.reset();
        engine::Preferences::DeleteAll();
        engine::Application::ClearPersistentDataPath();
    }

    bool RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i < maxFrames && !done(); ++i)
            engine->Frame(kFrame);
        return done();
    }

    TempFolder folder;
    std::unique_ptr<engine::Engine> engine;
    Clicks* clicks = nullptr;
};

TEST_F(MenuFlow, Probe) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    ASSERT_TRUE(engine::SceneManager::LoadScene(0));
    ASSERT_TRUE(RunUntil([] {
        const LoadingScreenUI* loading = LoadingScreenUI::Instance();
        return MainMenuUI::Instance() != nullptr && loading != nullptr && !loading->IsOn();
    }));
    for (int i = 0; i < 120; ++i) engine->Frame(kFrame);
    for (const char* n : {"MenuSideBar", "SideLevels", "SideTournament", "SideShop", "SideBike"}) {
        engine::SceneObject* o = engine::Find(n);
        ASSERT_NE(o, nullptr) << n;
        auto* g = o->GetComponent<engine::CanvasGroup>();
        std::printf("%s active %d alpha %f scale %f\n", n, o->activeInHierarchy(), g ? g->alpha : -1.0f,
                    o->transform().LocalScale().x);
    }
}

}  // namespace
