#pragma once
// The desktop window: SDL2 with an OpenGL 3.3 core context (through libepoxy). As a subsystem it pumps SDL
// events in the input phase, hands each one to its listeners (the SDL input source subscribes), turns a
// quit event into Application::Quit and Engine::RequestQuit, raises the application pause notice while it
// is out of focus or minimised (as a phone app in the background), toggles fullscreen on F11 and keeps
// Screen's size in step with the drawable. Add it before the input subsystem so that a frame sees the
// events pumped in that frame.

#include <chrono>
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
    // Without vsync (not asked for, refused by the driver, or accepted but not waiting: swaps far faster than
    // the limit) Present waits so that frames come at most this often per second: 0 = the display's refresh
    // rate (120 when unknown), < 0 = no limit (benchmarks).
    int maxFrameRate = 0;
    bool fullscreenKey = true;  // F11 toggles fullscreen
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

    // Swaps the buffers; without vsync first waits for the frame-rate limit.
    void Present();
    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const;
    // Seconds per frame that Present keeps to; 0 while vsync paces the swaps or there is no limit.
    double FrameInterval() const { return frameInterval_; }
    int drawableWidth() const { return width_; }
    int drawableHeight() const { return height_; }
    bool quitRequested() const { return quitRequested_; }
    SDL_Window* handle() const { return window_; }
    // Renderer and version of the GL context.
    std::string DeviceDescription() const;

private:
    SdlWindow() = default;
    void UpdateSize();
    void UpdatePause();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    bool quitRequested_ = false;
    bool fullscreenKey_ = true;
    bool focused_ = true;
    bool minimized_ = false;
    double frameInterval_ = 0.0;  // seconds Present keeps between swaps; 0 while vsync does it
    double limitInterval_ = 0.0;  // the frame-rate limit; 0 without one
    static constexpr int kSwapsToCheck = 30;
    int checkedSwaps_ = 0;
    std::chrono::steady_clock::time_point firstCheckedSwap_{};
    std::chrono::steady_clock::time_point nextFrame_{};
    int nextListener_ = 1;
    std::vector<std::pair<int, EventListener>> listeners_;
    std::shared_ptr<GlRenderBackend> backend_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // hooks given out check it
};

}  // namespace engine
