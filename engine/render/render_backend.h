#pragma once
// What the render system hands a backend each frame: per camera, matrices and sorted draw lists of meshes
// with materials; one directional light; ambient, fog and shadow settings; the UI overlay.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/render_math.h"

namespace engine {

class Mesh;
class Material;
class OverlayBatch;

struct DrawItem {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    rmath::Mat4 model = rmath::Mat4::Identity();
    bool castShadows = true;
    bool receiveShadows = true;
    bool doubleSided = false;  // camera-facing geometry (lines, trails, particles, sprites)
    bool mirrored = false;  // model flips handedness (a negative scale): its front faces wind the other way
    float viewDepth = 0;    // camera-space z of the bounds centre, for sorting
    // Skinned draws: per bone, the matrix from mesh space to world space (model is then identity). Each
    // vertex is the weighted sum of its bones' placements.
    std::shared_ptr<const std::vector<rmath::Mat4>> skin;
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct CameraView {
    rmath::Mat4 view = rmath::Mat4::Identity();
    rmath::Mat4 projection = rmath::Mat4::Identity();
    rmath::Vec3 position;
    rmath::Vec3 forward{0, 0, 1};
    float fieldOfView = 60, aspect = 16.0f / 9.0f, nearClip = 0.3f, farClip = 1000;
    int viewportX = 0, viewportY = 0, viewportWidth = 1, viewportHeight = 1;  // pixels, bottom-left
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color background{0.19f, 0.30f, 0.47f, 0};
    const Material* skybox = nullptr;   // drawn when clearing with the sky
    std::vector<DrawItem> opaque;       // front to back
    std::vector<DrawItem> transparent;  // back to front
    std::vector<DrawItem> shadowCasters;
};

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };
enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3 };

struct LightingState {
    bool hasLight = false;
    rmath::Vec3 lightDirection{0, -1, 0};  // direction the light travels, unit
    Color lightColor{1, 1, 1, 1};          // colour x intensity
    bool shadows = false;
    AmbientMode ambientMode = AmbientMode::Flat;
    Color ambientSky{0.2f, 0.2f, 0.2f, 1}, ambientEquator{0.2f, 0.2f, 0.2f, 1},
        ambientGround{0.2f, 0.2f, 0.2f, 1};
    bool fog = false;
    FogMode fogMode = FogMode::ExponentialSquared;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0, fogEnd = 300, fogDensity = 0.01f;
    float shadowDistance = 0;  // 0 = no shadow map
    int shadowResolution = 1024;
    float shadowStrength = 1;
};

struct FrameData {
    int width = 1, height = 1;        // drawable size in pixels
    std::vector<CameraView> cameras;  // in depth order
    LightingState lighting;
    const std::vector<const OverlayBatch*>* overlays = nullptr;
};

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int shadowDrawCalls = 0;
    int overlayDrawCalls = 0;
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    virtual void RenderFrame(const FrameData& frame) = 0;
    // Draws the frame into an offscreen target of frame.width x frame.height (32-bit depth) and reads it
    // back as RGBA8 rows, bottom first; the window's picture is left alone. False when the backend has no
    // pixels to give.
    virtual bool RenderToImage(const FrameData& frame, std::vector<uint8_t>& rgba) {
        (void)frame;
        (void)rgba;
        return false;
    }
    // Whether overlays handed to this backend are drawn (the UI builds its draw list only for one that does).
    virtual bool DrawsOverlays() const { return true; }
    const RenderStats& stats() const { return stats_; }

protected:
    RenderStats stats_;
};

// Counts what would be drawn; no GPU work.
class NullRenderBackend : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    void RenderFrame(const FrameData& frame) override;
    bool DrawsOverlays() const override { return false; }
    int framesRendered() const { return frames_; }

private:
    int frames_ = 0;
};

}  // namespace engine
