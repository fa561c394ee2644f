#pragma once
// The game's display: the render subsystem, and for a windowed run the SDL window with the GL backend.

#include <string>

namespace engine {
class Engine;
class RenderSystem;
class SdlWindow;
class SdlInputSource;
}  // namespace engine

struct GameDisplay {
    engine::RenderSystem* render = nullptr;
    engine::SdlWindow* window = nullptr;  // null when headless or when no window could be opened
};

// Adds the window (unless headless) and the render subsystem. Call it before adding the input subsystem so
// that the window pumps SDL events ahead of the input poll. Without a display or GL 3.3 the run goes on
// headless with a logged error.
GameDisplay AddGameDisplay(engine::Engine& engine, bool headless, const std::string& title, int width = 1280,
                           int height = 720);

// Hands the window's SDL events to the input source (nothing when headless).
void ConnectGameInput(GameDisplay& display, engine::SdlInputSource& source);

// The next frame is written to path as a PNG (windowed runs only; headless logs an error).
void RequestGameScreenshot(GameDisplay& display, const std::string& path);
