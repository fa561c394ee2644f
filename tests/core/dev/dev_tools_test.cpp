#include "core/dev/dev_tools.h"

#include "engine/scene/engine.h"
#include "engine/scene/object.h"

#include <gtest/gtest.h>

namespace {

TEST(DevTools, FrameRateReadOutSmoothsAndAverages) {
    engine::Engine engine;
    ShowFPS& fps = engine::CreateObject("Fps").AddComponent<ShowFPS>();
    EXPECT_EQ(ShowFPS::Instance(), &fps);
    for (int i = 0; i < 200; ++i)
        engine.Frame(0.125f);
    EXPECT_NEAR(fps.currentFPS, 8.0f, 0.01f);  // the smoothed frame time has settled on 0.125 s
    EXPECT_GT(fps.cumulativeFpsCount, 190);
    EXPECT_EQ(fps.Label(),
              "(8 fps, " + std::to_string(static_cast<int>(std::lround(fps.averageFps))) + " avg fps)");
    fps.ResetAvgFPS();
    EXPECT_EQ(fps.AvgFPS(), 0.0f);
}

TEST(DevTools, DevelopmentOverlayHidesItself) {
    engine::Engine engine;
    engine::SceneObject& overlay = engine::CreateObject("Dev");
    overlay.AddComponent<DevVersionCanvas>();
    EXPECT_FALSE(overlay.activeSelf());
}

}  // namespace
