// What the player sees when a level is ready: the bike at rest, framed clear of the on-screen controls.
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/wheel.h"
#include "core/store/player_prefs_helper.h"
#include "engine/base/rect.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "level/game_ui.h"
#include "level/hud/game_on_ui_button.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "tests/game/game_fixture.h"

namespace {

// Screen rectangle of a control, from its rect transform's corners (the HUD canvas is in screen pixels),
// with a margin of a thumb's width around it.
engine::Rect ScreenRect(const GameOnUIButton& button) {
    const auto* rect = dynamic_cast<const engine::RectTransform*>(&button.transform());
    if (rect == nullptr) return {};
    const auto corners = rect->GetWorldCorners();
    const float margin = 0.03f * static_cast<float>(engine::Screen::height());
    return engine::Rect::MinMaxRect(corners[0].x - margin, corners[0].y - margin, corners[2].x + margin,
                                    corners[2].y + margin);
}

// Points of the bike and rider a player must see: the wheels' tops, fronts, backs and bottoms, the rider's
// head and the bike's middle.
std::vector<engine::Vector3> Silhouette(const BikeController& bike) {
    std::vector<engine::Vector3> points{bike.Position()};
    if (const engine::Transform* head = bike.transform().Find("Rider/ColliderParent/Head"))
        points.push_back(head->Position());
    for (const auto& w : bike.Wheels) {
        const engine::Vector3 c = w->transform().Position();
        for (const engine::Vector3 d : {bike.Up(), -bike.Up(), bike.Forward(), -bike.Forward()})
            points.push_back(c + d * w->Radius);
    }
    return points;
}

}  // namespace

TEST_F(GameFixture, AtRestTheBikeIsFramedClearOfTheTouchControls) {
    PlayerPrefsHelper::SetIsFirstStart(false);
    StartGame();
    ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, 600));
    Frames(2);
    SceneController::Instance()->LoadLevel(1);
    LevelController& level = *LevelController::Instance();
    level.SetLevelIndex(1);
    ASSERT_TRUE(RunUntil([&] { return SceneController::Instance()->IsReady() && level.PlayerBike(); }, 600));
    Frames(180);  // the camera has settled on the waiting bike
    const engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const GameUI& hud = *GameUI::Instance();
    for (const engine::Vector3& p : Silhouette(*level.PlayerBike())) {
        const engine::Vector3 s = camera->WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0.0f) << "in front of the camera";
        EXPECT_TRUE(s.x > 0 && s.x < engine::Screen::width() && s.y > 0 && s.y < engine::Screen::height())
            << "on screen: " << s.x << " " << s.y;
        for (const auto* button : {&hud.GasButton, &hud.ReverseButton, &hud.FlipForwardButton,
                                   &hud.FlipBackwardButton, &hud.JumpButton}) {
            ASSERT_TRUE(*button);
            const engine::Rect r = ScreenRect(**button);
            EXPECT_FALSE(r.Contains({s.x, s.y}))
                << (*button)->gameObject().name() << " covers the bike at " << s.x << " " << s.y;
        }
    }
}
