#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (through libepoxy). As a subsystem it pumps SDL
// events in the input phase, hands each one to its listeners (the SDL input source subscribes), turns a
// quit event into Application::Quit and Engine::RequestQuit and keeps Screen's size in step with the
// drawable. Add it before the input subsystem so that a frame sees the events pumped in that frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/engine_subsystem.h"

union SDL_Event;
struct SDL_Window;

namespace engine {

class RenderSystem;
class GlRenderBackend;

struct WindowOptions {
    std::string title = "Game";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    bool resizable = true;
    bool hidden = false;
};

class SdlWindow : public EngineSubsystem {
public:
    using EventListener = std::function<void(const SDL_Event&)>;

    // Opens the window and makes its context current; null with a reason in *error when SDL or GL fail
    // (no display, no GL 3.3).
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, std::string* error = nullptr);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void PollInput() override;
    // Handles one event as PollInput does (tests push synthetic events through this too).
    void Dispatch(const SDL_Event& event);

    int AddEventListener(EventListener listener);
    void RemoveEventListener(int id);

    // Puts the GL backend into the render system, with screenshot capture and the swap as its hooks. The
    // backend belongs to the window: closing the window leaves the render system with a no-op backend.
    bool AttachRenderer(RenderSystem& renderSystem, std::string* error = nullptr);

    void Present();
    int drawableWidth() const { return width_; }
    int drawableHeight() const { return height_; }
    bool quitRequested() const { return quitRequested_; }
    SDL_Window* handle() const { return window_; }
    // Renderer and version of the GL context.
    std::string DeviceDescription() const;

private:
    SdlWindow() = default;
    void UpdateSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool quitRequested_ = false;
    int nextListener_ = 1;
    std::vector<std::pair<int, EventListener>> listeners_;
    std::shared_ptr<GlRenderBackend> backend_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // hooks given out check it
};

}  // namespace engine
