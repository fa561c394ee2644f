// The desktop window in SDL's offscreen driver, fed synthetic window events.
#include "engine/app/sdl_window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/application.h"
#include "engine/scene/engine.h"

// Mesa's llvmpipe keeps a few hundred bytes per GL context that LeakSanitizer reports from driver stacks.
extern "C" const char* __lsan_default_options() {
    // The sanitizer runtime finds this hook by its unmangled name, hence the C linkage.
    return "detect_leaks=0";
}

namespace engine {
namespace {

SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // The window id stays 0 from the zero initialisation, so these tests rely on Dispatch acting
    // without a matching id.
    e.window.event = id;
    return e;
}

std::unique_ptr<SdlWindow> OpenWindow(WindowOptions options = {}) {
    // The size and visibility are overwritten on the local copy; the caller's other settings, such
    // as vsync and maxFrameRate, pass through.
    options.width = 64;
    options.height = 48;
    options.hidden = true;
    std::string error;
    auto window = SdlWindow::Create(options, &error);
    // A failure is recorded here but null is still returned, so callers assert on the result
    // before using it.
    EXPECT_TRUE(window) << "no GL window: " << error;
    return window;
}

TEST(SdlWindowTest, OutOfFocusOrMinimisedIsAnApplicationPause) {
    Engine engine;
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    // Application state is static and may carry over from an earlier test. Subscribing after the
    // reset keeps the reset itself out of notices.
    Application::ResetState();
    std::vector<bool> notices;
    auto sub = Application::OnPause().SubscribeScoped([&](bool paused) { notices.push_back(paused); });

    // Focus and visibility count separately: regaining focus does not end the pause while the
    // window is minimised. The six events give four changes of state.
    const struct {
        SDL_WindowEventID event;
        bool paused;
    } steps[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, true},   {SDL_WINDOWEVENT_MINIMIZED, true},
        {SDL_WINDOWEVENT_FOCUS_GAINED, true},  // still minimised
        {SDL_WINDOWEVENT_RESTORED, false},    {SDL_WINDOWEVENT_HIDDEN, true},
        {SDL_WINDOWEVENT_SHOWN, false},
    };
    for (const auto& step : steps) {
        window->Dispatch(WindowEvent(step.event));
        EXPECT_EQ(Application::IsPaused(), step.paused) << static_cast<int>(step.event);
    }
    EXPECT_EQ(notices, (std::vector<bool>{true, false, true, false}));  // only changes are raised

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    window->Dispatch(quit);
    EXPECT_TRUE(Application::IsQuitRequested());
    EXPECT_TRUE(engine.QuitRequested());
    // Clears the quit request, which would otherwise outlive this test's engine.
    Application::ResetState();
}

TEST(SdlWindowTest, F11TogglesFullscreen) {
    Engine engine;
    auto window = OpenWindow();
    ASSERT_TRUE(window);
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.sym = SDLK_F11;
    EXPECT_FALSE(window->IsFullscreen());
    window->Dispatch(f11);
    EXPECT_TRUE(window->IsFullscreen());
    window->Dispatch(f11);
    EXPECT_FALSE(window->IsFullscreen());
}

TEST(SdlWindowTest, WithoutVsyncFramesKeepToTheLimit) {
    Engine engine;
    WindowOptions options;
    options.vsync = false;
    options.maxFrameRate = 50;
    auto limited = OpenWindow(options);
    ASSERT_TRUE(limited);
    // The interval is the reciprocal of the limit: 1 / 50 = 0.02 seconds.
    EXPECT_DOUBLE_EQ(limited->FrameInterval(), 0.02);
    limited.reset();
    // A negative limit means no limit, which shows as an interval of 0.
    options.maxFrameRate = -1;
    auto unlimited = OpenWindow(options);
    ASSERT_TRUE(unlimited);
    EXPECT_EQ(unlimited->FrameInterval(), 0.0);
}

}  // namespace
}  // namespace engine
