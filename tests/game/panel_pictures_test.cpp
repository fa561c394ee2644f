// The in-level panels and the air of a level, drawn through GL as the player sees them: level 5 inside its
// fog bank, a wheelie counting on the trick notification, the missions panel of a second-round level and
// the won panel of a three-star run. Each picture must show its subject where it stands: the fog where
// the ground meets the sky, the panel's own colours inside the panel's rectangle.
//
// With TB_PANEL_SHOTS=DIR the pictures are also written there (fog.png, combo.png, missions.png, won.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "bike/bike_controller.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/sdl_window.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "level/game_ui.h"
#include "level/hud/game_won_single_points_gained.h"
#include "level/hud/missions_controller.h"
#include "level/hud/trick_notification_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "level/sky/fog_changer.h"
#include "menus/main_menu_ui.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Box {
    int x0, y0, x1, y1;  // picture pixels from the bottom left, inclusive
};

// How much of a box looks like the given colour, and how varied the box is.
struct Look {
    int matching = 0;
    int pixels = 0;
    std::size_t shades = 0;
    float Share() const { return pixels > 0 ? static_cast<float>(matching) / pixels : 0.0f; }
};

Look LookAt(const engine::Texture& picture, Box box, const std::function<bool(engine::Color32)>& match) {
    Look look;
    std::set<int> shades;
    for (int y = std::max(box.y0, 0); y <= std::min(box.y1, picture.height() - 1); ++y) {
        for (int x = std::max(box.x0, 0); x <= std::min(box.x1, picture.width() - 1); ++x) {
            const engine::Color32 c = picture.GetPixel32(x, y);
            ++look.pixels;
            look.matching += match(c);
            shades.insert((c.r / 16) * 256 + (c.g / 16) * 16 + c.b / 16);
        }
    }
    look.shades = shades.size();
    return look;
}

bool Near(engine::Color32 c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

class PanelPictures : public GameFixture {
protected:
    void Boot() {
        PlayerPrefsHelper::SetIsFirstStart(false);
        StartGame();
        render_ = &engine->AddSubsystem(std::make_unique<engine::RenderSystem>());
        engine::WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.hidden = true;
        options.vsync = false;
        std::string error;
        auto window = engine::SdlWindow::Create(options, &error);
        ASSERT_TRUE(window) << "no GL window: " << error;
        window_ = &engine->AddSubsystem(std::move(window));
        ASSERT_TRUE(window_->AttachRenderer(*render_, &error)) << error;
        engine->GetSubsystem<engine::UISystem>()->submitOverlay = true;
        ASSERT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, 600));
        Frames(5);
    }
    // Starts a level from the menu and waits until its bike stands at the start.
    void Play(int index) {
        MainMenuUI::Instance()->StartLevel(index);
        ASSERT_TRUE(RunUntil(
            [] {
                const SceneController* scenes = SceneController::Instance();
                const LevelController* level = LevelController::Instance();
                return scenes->IsReady() && level->PlayerBike() != nullptr;
            },
            600));
        Frames(10);
        hud()->OnGasDown();
    }
    static GameUI* hud() { return GameUI::Instance(); }
    // At full gas on the flat, a lean back lifts the front; a lean forward whenever the nose climbs past
    // 65 degrees keeps the bike on its back wheel. Rides so until done() or maxFrames.
    bool RideAWheelie(const std::function<bool()>& done, int maxFrames) {
        Frames(100);
        hud()->OnFlipBackwardDown();
        Frames(28);
        hud()->OnFlipBackwardUp();
        const bool ok = RunUntil(
            [&] {
                const BikeController* bike = LevelController::Instance()->PlayerBike();
                const float e = bike != nullptr ? bike->transform().EulerAngles().x : 0.0f;
                const float pitch = e > 180.0f ? 360.0f - e : -e;
                if (pitch > 65.0f && !hud()->IsFlipForwardDown()) hud()->OnFlipForwardDown();
                if (pitch <= 65.0f && hud()->IsFlipForwardDown()) hud()->OnFlipForwardUp();
                return done();
            },
            maxFrames);
        hud()->OnFlipForwardUp();
        return ok;
    }
    // The picture of the next frame, overlay included; written to TB_PANEL_SHOTS when it is set.
    std::shared_ptr<engine::Texture> Picture(const std::string& name) {
        const std::filesystem::path file = dataFolder / (name + ".png");
        render_->RequestScreenshot(file.string());
        Frames(1);
        EXPECT_TRUE(render_->lastScreenshotOk()) << name;
        if (const char* dir = std::getenv("TB_PANEL_SHOTS")) {
            std::filesystem::create_directories(dir);
            std::filesystem::copy_file(file, std::filesystem::path(dir) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
        }
        std::string error;
        auto picture = engine::Texture::LoadFromFile(file.string(), &error);
        EXPECT_TRUE(picture) << error;
        return picture;
    }
    // Where a HUD object stands in the picture.
    static Box Where(const engine::SceneObject& object) {
        const auto corners = object.GetComponent<engine::RectTransform>()->GetWorldCorners();
        return {static_cast<int>(corners[0].x), static_cast<int>(corners[0].y),
                static_cast<int>(corners[2].x), static_cast<int>(corners[2].y)};
    }
    static engine::SceneObject& HudObject(const std::string& path) {
        engine::Transform* t = hud()->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }

    engine::RenderSystem* render_ = nullptr;
    engine::SdlWindow* window_ = nullptr;
};

TEST_F(PanelPictures, TheFogTheComboTheMissionsAndTheWonPanelShowWhereTheyStand) {
    Boot();

    // Level 5 at full gas until the bike has ridden 2 s into the fog bank.
    Play(5);
    ASSERT_TRUE(RunUntil(
        [] {
            hud()->OnGasDown();
            return engine::RenderSettings::fogEndDistance == 22.0f;
        },
        1500))
        << "the fog bank's fog never came";
    Frames(30);
    {
        auto picture = Picture("fog");
        ASSERT_TRUE(picture);
        // Above the controls and below the read-outs the view fades into the fog's pale grey, where the
        // ground meets the sky.
        const Look fog = LookAt(*picture, {0, 300, kWidth - 1, 460},
                                [](engine::Color32 c) { return Near(c, 209, 212, 217, 22); });
        EXPECT_GT(fog.Share(), 0.5f) << fog.matching << " of " << fog.pixels;
        const Look sky = LookAt(*picture, {0, 480, kWidth - 1, 640}, [](engine::Color32) { return true; });
        EXPECT_GE(sky.shades, 4u) << "a sky, not a flat clear colour";
    }
    hud()->OnMenuClicked(true);
    Frames(5);

    // Level 1: full gas, then a short lean back on the flat lifts the front into a wheelie.
    Play(1);
    TrickNotificationUI* counting = nullptr;
    int shownFor = 0;  // frames, so that the appear animation is over
    ASSERT_TRUE(RideAWheelie(
        [&] {
            for (const auto& n : hud()->trickNotificationUI) {
                if (n->countingTrick && n->gameObject().activeInHierarchy()) counting = n.Get();
            }
            return counting != nullptr && ++shownFor > 20;
        },
        300))
        << "no combo on the notification";
    {
        ASSERT_TRUE(counting->countingTrick) << "the wheelie lasts";
        auto picture = Picture("combo");
        ASSERT_TRUE(picture);
        EXPECT_NE(counting->TrickText->text.find("m WHEELIE"), std::string::npos)
            << counting->TrickText->text;
        // The combo's pale yellow letters on the notification's dark band.
        const Look text = LookAt(*picture, Where(counting->gameObject()),
                                 [](engine::Color32 c) { return c.r > 200 && c.g > 190 && c.b < 170; });
        EXPECT_GT(text.matching, 300);
        EXPECT_GE(text.shades, 6u);
    }
    hud()->OnMenuClicked(true);
    Frames(5);

    // The second round of level 2: its missions with a wheelie among them.
    Play(1000002);
    ASSERT_TRUE(RideAWheelie([] { return LevelController::Instance()->WheelieDistance() > 8.0f; }, 300));
    Frames(2);
    {
        auto picture = Picture("missions");
        ASSERT_TRUE(picture);
        engine::SceneObject& panel = HudObject("MissionsController/MissionsUI");
        ASSERT_TRUE(panel.activeInHierarchy());
        EXPECT_EQ(HudObject("MissionsController/MissionsUI/MissionRow1/MissionRow1Name")
                      .GetComponent<engine::Text>()
                      ->text,
                  "FrontFlip");
        // White letters and bars on the panel's dark card.
        const Look look =
            LookAt(*picture, Where(panel), [](engine::Color32 c) { return c.r > 200 && c.g > 200; });
        EXPECT_GT(look.matching, 500);
        const Look card =
            LookAt(*picture, Where(panel), [](engine::Color32 c) { return c.r < 60 && c.b < 90; });
        EXPECT_GT(card.Share(), 0.3f);
    }
    hud()->OnMenuClicked(true);
    Frames(5);

    // Level 1 at full gas to the goal with a wheelie on the way: three stars, then the counters.
    Play(1);
    ASSERT_TRUE(RideAWheelie(
        [] {
            for (const auto& n : hud()->trickNotificationUI) {
                if (n->countingTrick) return false;
            }
            return hud()->GetGainedPointsDuringGame().back() > 0;  // landed
        },
        400));
    ASSERT_TRUE(RunUntil(
        [] {
            hud()->OnGasDown();
            return LevelController::Instance()->GameState() == GameState::GameOver;
        },
        3000));
    ASSERT_EQ(LevelController::Instance()->GetStarsGot(), 3);
    Frames(60 * 5);
    {
        auto picture = Picture("won");
        ASSERT_TRUE(picture);
        // Each star's rectangle is mostly the gold of a revealed star.
        for (const char* star : {"Star1", "Star2", "Star3"}) {
            const Look gold =
                LookAt(*picture, Where(HudObject(std::string("GameWonUI/WonShake/WonStars/") + star)),
                       [](engine::Color32 c) { return c.r > 200 && c.g > 120 && c.b < 110; });
            EXPECT_GT(gold.Share(), 0.15f) << star;
        }
        const int points = hud()->GetGainedPointsDuringGame().back();
        EXPECT_EQ(HudObject("GameWonUI/WonShake/WonPoints/WonTotal")
                      .GetComponent<GameWonSinglePointsGained>()
                      ->TrickText->text,
                  "TOTAL : " + std::to_string(points) + " XP");
        const Look total = LookAt(*picture, Where(HudObject("GameWonUI/WonShake/WonPoints/WonTotal")),
                                  [](engine::Color32 c) { return c.g > 200 && c.r < 180; });
        EXPECT_GT(total.matching, 100) << "the total counter shows";
    }
}

}  // namespace
