/*
 * Opens an SDL window with an OpenGL context, feeds its events to the application and listeners,
 * and paces and swaps the frames. Create builds everything in a fixed order, and AttachRenderer
 * then gives the render system a forwarding backend plus capture and present hooks. Window events
 * update the size, focus and minimised state, from which the pause notice follows. The destructor
 * withdraws the global hooks and expires the shared token before the GL objects, context and
 * window go.
 */
#include "engine/app/sdl_window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <thread>

#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/render/gl/gl_backend.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"

namespace engine {

namespace {

// Lets the render system hold the window's backend without owning it.
class BorrowedBackend : public RenderBackend {
public:
    explicit BorrowedBackend(std::weak_ptr<GlRenderBackend> target) : target_(std::move(target)) {}
    const char* name() const override { return "gl"; }
    void RenderFrame(const FrameData& frame) override {
        // The lock keeps the backend alive for the whole call. Its stats are copied here so that
        // callers asking this wrapper see the real figures; once the window is gone they are
        // reset.
        if (auto t = target_.lock()) {
            t->RenderFrame(frame);
            stats_ = t->stats();
        } else {
            stats_ = {};
        }
    }
    bool RenderToImage(const FrameData& frame, std::vector<uint8_t>& rgba) override {
        auto t = target_.lock();
        return t && t->RenderToImage(frame, rgba);
    }

private:
    std::weak_ptr<GlRenderBackend> target_;
};

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options, std::string* error) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<SdlWindow> {
        if (error) *error = why;
        Log::Error("Window: {}", why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("SDL video init failed: ") + SDL_GetError());
    // The constructor is private, so make_unique cannot be used. From here on, an early return
    // destroys w, and its destructor releases whatever exists by then.
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    // SDL reads these attributes when it creates the window and context, so they must be set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  std::max(options.width, 1), std::max(options.height, 1), flags);
    if (!w->window_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return fail(std::string("cannot create window: ") + SDL_GetError());
    }
    Application::SetUrlOpener([](const std::string& url) {
        if (SDL_OpenURL(url.c_str()) == 0) return true;
        Log::Error("Window: cannot open the address: {}", SDL_GetError());
        return false;
    });
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail(std::string("cannot create a GL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    // Needs the context to be current, hence the order. The version is major times ten plus minor,
    // so 33 means 3.3.
    if (epoxy_gl_version() < 33) return fail("GL 3.3 is not available");
    // Some drivers refuse a swap interval, others (offscreen pbuffers, software X servers) accept one and
    // do not wait; Present then keeps to the frame-rate limit itself.
    const bool vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    if (options.maxFrameRate >= 0) {
        // With 0 on a 60 Hz display the limit is 1/60 s; if the rate is unknown it is 1/120 s. A
        // negative setting skips this block and leaves both intervals at 0, meaning no wait.
        int rate = options.maxFrameRate;
        SDL_DisplayMode mode{};
        if (rate == 0 &&
            SDL_GetCurrentDisplayMode(std::max(SDL_GetWindowDisplayIndex(w->window_), 0), &mode) == 0)
            rate = mode.refresh_rate;
        w->limitInterval_ = 1.0 / (rate > 0 ? rate : 120);
        // With vsync accepted, frameInterval_ stays 0 and limitInterval_ serves as the yardstick
        // for the check in Present.
        if (!vsync) w->frameInterval_ = w->limitInterval_;
    }
    w->fullscreenKey_ = options.fullscreenKey;
    w->UpdateSize();
    SDL_Window* handle = w->window_;
    SdlWindow* self = w.get();
    // The raw pointers stay valid because moving the unique_ptr does not move the window object,
    // and the destructor clears this hook first.
    Screen::resolutionHook = [handle, self](int width, int height, bool fullScreen) {
        SDL_SetWindowFullscreen(handle, fullScreen ? SDL_WINDOW_FULLSCREEN : 0);
        SDL_SetWindowSize(handle, width, height);
        self->UpdateSize();
    };
    return w;
}

SdlWindow::~SdlWindow() {
    Application::SetUrlOpener({});
    Screen::resolutionHook = nullptr;
    // Expires the weak copies held by the render system's hooks, which from now on do nothing
    // instead of using this object.
    alive_.reset();
    if (context_) {
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        backend_.reset();  // GL objects go while their context is still current
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    }
    if (window_) SDL_DestroyWindow(window_);
    // The video subsystem stays up: quitting it unloads the GL driver, whose process-lifetime allocations
    // then show up as leaks of an unknown module, and a later window would load it all again.
}

void SdlWindow::UpdateSize() {
    // The drawable is in pixels and can exceed the window size: 1280x720 at scale 2 gives
    // 2560x1440. The window size is the fallback when no drawable size is reported.
    SDL_GL_GetDrawableSize(window_, &width_, &height_);
    if (width_ <= 0 || height_ <= 0) SDL_GetWindowSize(window_, &width_, &height_);
    Screen::SetSize(width_, height_);
}

void SdlWindow::PollInput() {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        Dispatch(e);
}

// The window reacts first, then the listeners get the same event, including the ones handled here.
void SdlWindow::Dispatch(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        quitRequested_ = true;
        Application::Quit();
        if (Engine* engine = Engine::Current()) engine->RequestQuit();
    } else if (event.type == SDL_WINDOWEVENT) {
        switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL sends SIZE_CHANGED for size changes made by the program as well, RESIZED for
            // those from outside. Handling both just repeats the size query.
            case SDL_WINDOWEVENT_RESIZED:
                UpdateSize();
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                focused_ = false;
                UpdatePause();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                focused_ = true;
                UpdatePause();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            // A hidden window counts as minimised, so it pauses the application too.
            case SDL_WINDOWEVENT_HIDDEN:
                minimized_ = true;
                UpdatePause();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                minimized_ = false;
                UpdatePause();
                break;
            default:
                break;
        }
    } else if (event.type == SDL_KEYDOWN && fullscreenKey_ && event.key.keysym.sym == SDLK_F11 &&
               event.key.repeat == 0) {
        SetFullscreen(!IsFullscreen());
    }
    // Copy: a listener may subscribe or leave while being called.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) {
        (void)id;
        fn(event);
    }
}

int SdlWindow::AddEventListener(EventListener listener) {
    // Ids count up from 1 and are not reused after removal, so an old id cannot remove a newer
    // listener.
    const int id = nextListener_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void SdlWindow::RemoveEventListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

bool SdlWindow::AttachRenderer(RenderSystem& renderSystem, std::string* error) {
    // The backend is made once; a further call reuses it and installs a new wrapper and hooks. If
    // it fails to start it is not kept, so a later call tries again.
    if (!backend_) {
        auto backend = std::make_shared<GlRenderBackend>();
        if (!backend->ok()) {
            if (error) *error = backend->error();
            Log::Error("GL backend: {}", backend->error());
            return false;
        }
        backend_ = std::move(backend);
    }
    renderSystem.SetBackend(std::make_unique<BorrowedBackend>(backend_));
    // The hooks capture this but may outlive the window, so they test the token before touching
    // any member.
    std::weak_ptr<int> alive = alive_;
    renderSystem.captureHook = [this, alive](const std::string& path) {
        if (alive.expired()) return false;
        std::string why;
        const bool ok = WriteFramebufferPNG(path, width_, height_, &why);
        if (!ok) Log::Error("Screenshot: {}", why);
        return ok;
    };
    renderSystem.presentHook = [this, alive] {
        if (!alive.expired()) Present();
    };
    return true;
}

void SdlWindow::UpdatePause() {
    // Both conditions must clear before the application resumes: a window that lost focus and was
    // minimised stays paused after RESTORED until FOCUS_GAINED arrives.
    Application::NotifyPause(!focused_ || minimized_);
}

void SdlWindow::SetFullscreen(bool fullscreen) {
    if (window_ == nullptr) return;
    // The desktop variant keeps the display's current mode, unlike the resolution hook, which asks
    // for real fullscreen at a given size. The size is read again even after a failure.
    if (SDL_SetWindowFullscreen(window_, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning("Window: cannot {} fullscreen: {}", fullscreen ? "enter" : "leave", SDL_GetError());
    UpdateSize();
}

bool SdlWindow::IsFullscreen() const {
    // The desktop flag includes the SDL_WINDOW_FULLSCREEN bit, so this test is true for both kinds
    // of fullscreen.
    return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::Present() {
    const auto now = std::chrono::steady_clock::now();
    if (frameInterval_ > 0.0) {
        // Deadlines one interval apart, so that sleeps that wake late do not add up; a late frame starts
        // the count afresh.
        if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
        // With a 10 ms interval, a deadline at 100 and a wake-up at 101, the next deadline is 110,
        // not 111. If the frame arrives at 130 instead, the next one is 140, so missed frames are
        // not made up in a burst.
        nextFrame_ =
            std::max(nextFrame_, now) + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                            std::chrono::duration<double>(frameInterval_));
    } else if (limitInterval_ > 0.0 && checkedSwaps_ < kSwapsToCheck) {
        // vsync was accepted: see whether the swaps really wait for the display.
        if (checkedSwaps_++ == 0) {
            firstCheckedSwap_ = now;
        } else if (checkedSwaps_ == kSwapsToCheck) {
            const double average = std::chrono::duration<double>(now - firstCheckedSwap_).count() /
                                   static_cast<double>(kSwapsToCheck - 1);
            // At a 60 Hz limit the threshold is about 8.3 ms. Swaps averaging 1 ms are clearly not
            // waiting, so Present starts sleeping; an average near 16.7 ms leaves the pacing to
            // vsync.
            if (average < 0.5 * limitInterval_) frameInterval_ = limitInterval_;
        }
    }
    SDL_GL_SwapWindow(window_);
}

std::string SdlWindow::DeviceDescription() const {
    // glGetString needs a current context and returns null on an error, which is shown as "?"
    // because a std::string cannot be built from null.
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

}  // namespace engine
