/*
 * Adds the window and the render subsystem to an engine and hands back plain pointers to them,
 * while the engine owns both. A null window marks a headless run, and the input and screenshot
 * functions test for it before they touch the window or the renderer.
 */
#include "game/window_display.h"

#include "engine/app/sdl_window.h"
#include "engine/base/log.h"
#include "engine/input/sdl_input_source.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"

GameDisplay AddGameDisplay(engine::Engine& engine, bool headless, const std::string& title, int width,
                           int height) {
    GameDisplay display;
    std::unique_ptr<engine::SdlWindow> window;
    if (!headless) {
        engine::WindowOptions options;
        options.title = title;
        options.width = width;
        options.height = height;
        std::string error;
        window = engine::SdlWindow::Create(options, &error);
        if (!window) engine::Log::Error("No window ({}); running headless", error);
    }
    // The window goes in before the render system, which keeps the order the header asks for. Both
    // must exist before AttachRenderer can join them.
    if (window) display.window = &engine.AddSubsystem(std::move(window));
    display.render = &engine.AddSubsystem(std::make_unique<engine::RenderSystem>());
    if (display.window) {
        std::string error;
        if (!display.window->AttachRenderer(*display.render, &error))
            engine::Log::Error("No GL renderer ({}); drawing nothing", error);
    }
    return display;
}

void ConnectGameInput(GameDisplay& display, engine::SdlInputSource& source) {
    if (display.window == nullptr) return;
    source.SetWindowSize(display.window->drawableWidth(), display.window->drawableHeight());
    // The listener captures source by reference, so source must live as long as the window can
    // deliver events.
    display.window->AddEventListener([&source](const SDL_Event& event) { source.HandleEvent(event); });
}

void RequestGameScreenshot(GameDisplay& display, const std::string& path) {
    if (display.render == nullptr) return;
    if (display.window == nullptr) {
        engine::Log::Error("A screenshot needs the window; {} not written", path);
        return;
    }
    display.render->RequestScreenshot(path);
}
