#pragma once
// The render subsystem: each frame (Render phase) it advances particles and trails, gathers the active
// cameras and renderers, culls by layer, LOD and view frustum, sorts, and hands the frame to its backend
// (null by default). The window installs the GL backend and a present hook.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/vector2.h"
#include "engine/render/overlay.h"
#include "engine/render/render_backend.h"
#include "engine/render/render_collector.h"
#include "engine/scene/engine_subsystem.h"

namespace engine {

class Camera;
class Texture;

class RenderSystem : public EngineSubsystem {
public:
    // Resets RenderSettings and the quality level for the new engine. A null backend means NullRenderBackend.
    explicit RenderSystem(std::unique_ptr<RenderBackend> backend = nullptr);
    ~RenderSystem() override;

    void Render() override;

    RenderBackend& backend() { return *backend_; }
    void SetBackend(std::unique_ptr<RenderBackend> backend);

    // Drawn after the 3D scene this frame, then dropped.
    void SubmitOverlay(const OverlayBatch& batch);

    // Saves the next rendered frame as a PNG through the capture hook; the result lands in
    // lastScreenshotOk() after that frame.
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    bool lastScreenshotOk() const { return lastScreenshotOk_; }
    // Reads the drawn frame (GL: before the swap). Without one, screenshots fail with a log line.
    std::function<bool(const std::string& path)> captureHook;
    // Shows the drawn frame (the window's swap).
    std::function<void()> presentHook;

    // The frame last handed to the backend (tests and tools inspect it).
    const FrameData& lastFrame() const { return frame_; }
    int framesRendered() const { return framesRendered_; }

    // Builds the frame without drawing it (Render does this, then draws).
    void BuildFrame();

    // Draws the scene through one camera, now, into a picture of width x height pixels (the camera's field
    // of view at the picture's aspect), cleared to clearColor when given, else as the camera clears. The
    // window's frame is left alone. Null when the backend draws no pixels (the null backend).
    std::shared_ptr<Texture> RenderCameraToTexture(Camera& camera, int width, int height,
                                                   const Color* clearColor = nullptr);

private:
    // pixelSize > 0: the view fills a picture of that size instead of the camera's part of the window.
    void BuildCamera(Camera& camera, CameraView& view, Vector2 pixelSize = {});
    void BuildLighting(LightingState& lighting) const;

    std::unique_ptr<RenderBackend> backend_;
    FrameData frame_;
    RenderCollector collector_;
    std::vector<OverlayBatch> overlays_;
    size_t overlayCount_ = 0;
    std::vector<const OverlayBatch*> overlayPointers_;
    std::string screenshotPath_;
    bool lastScreenshotOk_ = false;
    int framesRendered_ = 0;
};

}  // namespace engine
