/*
 * Runs the developer tools inside a small engine, frame by frame, and inspects what they leave
 * behind: frame rate figures, immediate-mode GUI vertices, animator state and preferences. Each
 * test builds its own Engine, but the screen size, DevMode and the preferences are static and
 * outlive it, so tests that change the screen or DevMode put them back at the end.
 */
#include "core/dev/dev_tools.h"

#include "core/dev/dev_mode.h"
#include "core/dev/editor_screenshots.h"
#include "core/dev/player_animation.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

namespace {

TEST(DevTools, FrameRateReadOutSmoothsAndAverages) {
    engine::Engine engine;
    ShowFPS& fps = engine::CreateObject("Fps").AddComponent<ShowFPS>();
    EXPECT_EQ(ShowFPS::Instance(), &fps);
    for (int i = 0; i < 200; ++i)
        engine.Frame(0.125f);
    EXPECT_NEAR(fps.currentFPS, 8.0f, 0.01f);  // the smoothed frame time has settled on 0.125 s
    // The bound leaves room for a few early frames that do not enter the average.
    EXPECT_GT(fps.cumulativeFpsCount, 190);
    EXPECT_EQ(fps.Label(),
              "(8 fps, " + std::to_string(static_cast<int>(std::lround(fps.averageFps))) + " avg fps)");
    fps.ResetAvgFPS();
    EXPECT_EQ(fps.AvgFPS(), 0.0f);
}

// The read-out's red label runs along the top of the screen from an eighth of its width, as tall as 2/50
// of the screen; its first frame asks for 60 frames a second.
TEST(DevTools, FrameRateLabelIsDrawnAlongTheTop) {
    // At this size an eighth of the width is 125 pixels and 2/50 of the height is 30, the numbers
    // checked below.
    engine::Screen::SetSize(1000, 750);
    engine::Engine engine;
    engine.MutableSettings().targetFrameRate = 30;
    auto& ui = engine.AddSubsystem(std::make_unique<engine::UISystem>());
    ui.submitOverlay = false;
    engine::CreateObject("Fps").AddComponent<ShowFPS>();
    for (int i = 0; i < 3; ++i)
        engine.Frame(1.0f / 60);
    EXPECT_EQ(engine.Settings().targetFrameRate, 60);
    // The start values are extremes that the first red vertex replaces. Y grows upwards here, so
    // the label's top is the largest y.
    float left = 1e9f, top = 0, bottom = 1e9f;
    int red = 0;
    for (const engine::OverlayVertex& v : ui.immediateGui().batch().vertices) {
        // Keeps only vertices with full red and no green, which leaves out white or grey text.
        if (v.color.r != 255 || v.color.g != 0) continue;
        ++red;
        left = std::min(left, v.position.x);
        top = std::max(top, v.position.y);
        bottom = std::min(bottom, v.position.y);
    }
    EXPECT_GT(red, 40) << "a glyph quad per character";
    EXPECT_GE(left, 125.0f);
    EXPECT_LE(top, 750.0f);
    // Glyphs may hang a little below the band: 30 * 1.3 is 39, so the lowest vertex must lie above
    // 711.
    EXPECT_GT(bottom, 750.0f - 30 * 1.3f) << "the label stays in its 30-pixel band";
    engine::Screen::SetSize(1280, 720);
}

TEST(DevTools, DevelopmentOverlayHidesItself) {
    engine::Engine engine;
    engine::SceneObject& overlay = engine::CreateObject("Dev");
    overlay.AddComponent<DevVersionCanvas>();
    EXPECT_FALSE(overlay.activeSelf());
}

// The animation tester's buttons show only in a development game; "Win" cross-fades the rider to "win".
TEST(DevTools, AnimationTesterCrossFadesTheRiderInADevelopmentGame) {
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    engine::Engine engine(config);
    engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());
    auto& ui = engine.AddSubsystem(std::make_unique<engine::UISystem>());
    ui.submitOverlay = false;
    std::vector<engine::PointerInput> pointers;
    // The source reads the local vector by reference, so assigning to pointers sets the input of
    // the next frame.
    ui.pointerSource = [&] { return pointers; };
    engine::SceneObject& rider = engine::CreateObject("Rider");
    auto& animator = rider.AddComponent<engine::Animator>();
    std::string error;
    engine::LogCapture quiet;  // the clips name bones this bare object lacks
    animator.SetController(
        engine::AssetLoaders::Load<engine::AnimatorController>("anim/rider/ride.controller.json", error));
    auto& tester = engine::CreateObject("Tester").AddComponent<PlayerAnimation>();
    tester.goBikePlayer.Reset(&rider);
    // The first frame lets the tester find the Animator on the object in goBikePlayer.
    engine.Frame(1.0f / 60);
    EXPECT_EQ(tester.animBikePlayer.Get(), &animator);
    EXPECT_TRUE(ui.immediateGui().batch().Empty()) << "not in a player's game";

    DevMode::SetOn(true);
    // The middle of the screen, 25 pixels below its top edge; with 1280 by 720 that is (640, 695).
    const engine::Vector2 win(engine::Screen::width() / 2.0f, engine::Screen::height() - 25.0f);
    pointers = {{1, win, engine::TouchPhase::Began}};
    engine.Frame(1.0f / 60);
    EXPECT_FALSE(ui.immediateGui().batch().Empty());
    // A click needs the press and the release in separate frames at the same spot.
    pointers = {{1, win, engine::TouchPhase::Ended}};
    engine.Frame(1.0f / 60);
    pointers.clear();
    engine.Frame(1.0f / 60);
    // The next state exists only while the cross-fade is running, so it is read soon after the
    // click.
    EXPECT_TRUE(animator.GetNextAnimatorStateInfo().IsName("win"));
    // Left on, the flag would show developer tools in the tests that follow.
    DevMode::SetOn(false);
}

TEST(DevTools, ScreenshotsNeedARendererThatDrawsPixels) {
    engine::Preferences::DeleteAll();
    engine::Engine engine;
    engine.AddSubsystem(std::make_unique<engine::RenderSystem>());  // the null backend draws nothing
    auto& shooter = engine::CreateObject("Cam").AddComponent<EditorScreenShots>();
    shooter.gameObject().AddComponent<engine::Camera>();
    engine::LogCapture log;
    EXPECT_TRUE(shooter.TakeScreenShot().empty());
    EXPECT_TRUE(log.Contains("drew no picture"));
    EXPECT_EQ(engine::Preferences::GetInt(EditorScreenShots::kNumberKey, 0), 0) << "no number used up";
    // The attempt leaves the screen 512 pixels wide even though no picture came out, hence the
    // reset below.
    EXPECT_EQ(engine::Screen::width(), 512);
    engine::Screen::SetSize(1280, 720);
}

}  // namespace
