/*
 * Turns the live scene components into frame data for a backend once per Render call. BuildFrame
 * advances particles and trails, prepares the renderers, works out the lighting and has
 * BuildCamera cull and sort the draws of each camera; the backend then draws the result. Overlays
 * submitted since the last Render are drawn with the frame and then dropped. RenderCameraToTexture
 * takes the same path for a single camera with its own frame data, but shares the draw collector.
 */
#include "engine/render/render_system.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/lod_group.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

// View volume as six inward-facing planes, used to skip draws whose bounds lie wholly outside.
struct Frustum {
    float planes[6][4];  // a x + b y + c z + d >= 0 inside

    explicit Frustum(const rmath::Mat4& clip) {
        // Clip space keeps -w <= x, y, z <= w, so each plane is the w row plus or minus one axis
        // row. The planes stay unnormalised, which is enough for a test on signs.
        for (int i = 0; i < 3; ++i) {
            for (int s = 0; s < 2; ++s) {
                float* p = planes[i * 2 + s];
                const float sign = s == 0 ? 1.0f : -1.0f;
                for (int c = 0; c < 4; ++c)
                    p[c] = clip.at(3, c) + sign * clip.at(i, c);
            }
        }
    }
    bool Intersects(const Bounds& b) const {
        for (const auto& p : planes) {
            // r is how far the box reaches along the plane normal. For the plane x + 1 >= 0 and a
            // box centred at x = -3, d is -2: extent 1 gives -1 and is rejected, extent 2.5 gives
            // 0.5 and is kept. A box near a corner may pass although it is outside, which costs a
            // draw but loses nothing visible.
            const float r =
                b.extents.x * std::fabs(p[0]) + b.extents.y * std::fabs(p[1]) + b.extents.z * std::fabs(p[2]);
            const float d = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
            if (d + r < 0) return false;
        }
        return true;
    }
};

rmath::Vec3 ToR(Vector3 v) {
    return {v.x, v.y, v.z};
}

}  // namespace

void LinkRenderReflection();

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) {
    LinkRenderReflection();
    // Both settings classes are static, so creating a render system resets them for the whole
    // process.
    RenderSettings::Reset();
    QualitySettings::Reset();
    SetBackend(std::move(backend));
}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // A null argument selects the null backend, so backend_ can be used without a check.
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

void RenderSystem::SubmitOverlay(const OverlayBatch& batch) {
    if (batch.commands.empty()) return;
    // Slots outlive the frame and only overlayCount_ goes back to zero, so assigning into an old
    // slot can reuse its memory. The batch is copied, and the caller may change its own
    // afterwards.
    if (overlayCount_ == overlays_.size()) overlays_.emplace_back();
    OverlayBatch& slot = overlays_[overlayCount_++];
    slot.vertices.assign(batch.vertices.begin(), batch.vertices.end());
    slot.indices.assign(batch.indices.begin(), batch.indices.end());
    slot.commands.assign(batch.commands.begin(), batch.commands.end());
}

void SubmitOverlay(const OverlayBatch& batch) {
    Engine* engine = Engine::Current();
    // Without a current engine or a render system the batch is dropped silently.
    if (engine == nullptr) return;
    if (RenderSystem* rs = engine->GetSubsystem<RenderSystem>()) rs->SubmitOverlay(batch);
}

bool OverlaysDrawn() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return false;
    RenderSystem* rs = engine->GetSubsystem<RenderSystem>();
    return rs != nullptr && rs->backend().DrawsOverlays();
}

void RenderSystem::BuildCamera(Camera& camera, CameraView& view, Vector2 pixelSize) {
    const Transform& t = camera.transform();
    // A positive pixelSize replaces the camera's own aspect and pixel rect, as a picture fills its
    // whole target from 0, 0.
    const bool picture = pixelSize.x > 0 && pixelSize.y > 0;
    view.aspect = picture ? pixelSize.x / pixelSize.y : camera.aspect();
    view.view = camera.ViewMatrix();
    view.projection = camera.ProjectionMatrix(view.aspect);
    view.position = ToR(t.Position());
    view.forward = ToR(t.Forward());
    view.fieldOfView = camera.fieldOfView;
    view.nearClip = camera.nearClipPlane;
    view.farClip = camera.farClipPlane;
    const Rect px = picture ? Rect(0, 0, pixelSize.x, pixelSize.y) : camera.pixelRect();
    view.viewportX = static_cast<int>(std::lround(px.x));
    view.viewportY = static_cast<int>(std::lround(px.y));
    view.viewportWidth = static_cast<int>(std::lround(px.width));
    view.viewportHeight = static_cast<int>(std::lround(px.height));
    view.clearFlags = camera.clearFlags;
    view.background = camera.backgroundColor;
    view.skybox = RenderSettings::skybox.get();
    // Without a sky material the background colour is used instead.
    if (view.clearFlags == CameraClearFlags::Skybox && !view.skybox)
        view.clearFlags = CameraClearFlags::SolidColor;

    // Applied for this camera before the loop below reads lodCulled.
    for (LODGroup* g : RenderRegistry::lodGroups())
        g->Apply(camera);
    collector_.Clear();
    for (Renderer* r : RenderRegistry::renderers()) {
        if (!r->IsActive() || r->lodCulled) continue;
        const int layer = r->gameObject().layer();
        // Layer 5 tests bit 32 of the mask. Masking with 31 keeps the shift in range, and the
        // unsigned types make bit 31 usable.
        if ((static_cast<uint32_t>(camera.cullingMask) & (1u << static_cast<unsigned>(layer & 31))) == 0)
            continue;
        r->Collect(collector_);
    }

    const Frustum frustum(view.projection * view.view);
    const float shadowDistance = QualitySettings::shadowDistance();
    const Vector3 camPos = t.Position();
    // Sorted as small keys, the draws copied once into place: a crowd's thousands of draws sort fast.
    struct Key {
        int group;  // shader kind (opaque) or sorting order (transparent)
        float depth;
        std::uint32_t index;
    };
    std::vector<Key> opaque, transparent;
    auto& items = collector_.items();
    opaque.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        auto& it = items[i];
        const rmath::Vec3 c = rmath::TransformPoint(view.view, ToR(it.worldBounds.center));
        // Stored before the draw is copied anywhere, so that the shadow caster copy carries it
        // too.
        it.draw.viewDepth = c.z;
        // Casters are picked before the frustum test, since an object out of view can still throw
        // a shadow into it. With a shadow distance of 60 the limit is 120: bounds centred 130 away
        // with extents of length 15 reach to 115 and are kept.
        if (it.draw.castShadows && shadowDistance > 0) {
            const float reach =
                Vector3::Distance(it.worldBounds.center, camPos) - it.worldBounds.extents.Magnitude();
            if (reach <= shadowDistance * 2) view.shadowCasters.push_back(it.draw);
        }
        if (!frustum.Intersects(it.worldBounds)) continue;
        const auto index = static_cast<std::uint32_t>(i);
        if (it.transparent)
            transparent.push_back({it.sortingOrder, c.z, index});
        else
            opaque.push_back({static_cast<int>(it.draw.material->shader), c.z, index});
    }
    // Opaque draws are grouped by shader, then run near to far so that nearer surfaces can hide
    // later ones. The index settles ties in collection order, as std::sort is not stable.
    std::sort(opaque.begin(), opaque.end(), [](const Key& a, const Key& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.index < b.index;
    });
    // Blending needs the far draws first, but sortingOrder takes precedence over depth.
    std::sort(transparent.begin(), transparent.end(), [](const Key& a, const Key& b) {
        if (a.group != b.group) return a.group < b.group;
        if (a.depth != b.depth) return a.depth > b.depth;  // far first
        return a.index < b.index;
    });
    view.opaque.reserve(view.opaque.size() + opaque.size());
    for (const Key& k : opaque)
        view.opaque.push_back(items[k.index].draw);
    for (const Key& k : transparent)
        view.transparent.push_back(items[k.index].draw);
}

void RenderSystem::BuildFrame() {
    const float dt = Time::deltaTime();
    // Loops over a copy, so a component that joins or leaves the registry during the call cannot
    // invalidate the iteration. The same holds for the trails.
    for (ParticleSystem* ps : std::vector<ParticleSystem*>(RenderRegistry::particleSystems()))
        ps->Simulate(dt);
    for (TrailRenderer* tr : std::vector<TrailRenderer*>(RenderRegistry::trails()))
        tr->Advance(Time::time());

    frame_.width = Screen::width();
    frame_.height = Screen::height();
    frame_.cameras.clear();

    std::vector<Camera*> cameras = Camera::allCameras();
    // Lower depth draws first; cameras of equal depth keep their order from allCameras.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    // Renderers are prepared once per frame for a single camera, even when several draw. With no
    // camera at all, facing is null.
    const Camera* facing = Camera::main();
    if (!facing && !cameras.empty()) facing = cameras.front();
    for (Renderer* r : RenderRegistry::renderers())
        if (r->IsActive()) r->PrepareFrame(facing);

    BuildLighting(frame_.lighting);
    const LightingState& L = frame_.lighting;
    for (Camera* c : cameras) {
        frame_.cameras.emplace_back();
        BuildCamera(*c, frame_.cameras.back());
        // BuildCamera gathers casters by the quality setting alone; they are dropped here when the
        // lighting turned shadows off.
        if (L.shadowDistance <= 0) frame_.cameras.back().shadowCasters.clear();
    }
    overlayPointers_.clear();
    // Only the first overlayCount_ slots belong to this frame; later ones hold old batches.
    for (size_t i = 0; i < overlayCount_; ++i)
        overlayPointers_.push_back(&overlays_[i]);
    frame_.overlays = &overlayPointers_;
}

std::shared_ptr<Texture> RenderSystem::RenderCameraToTexture(Camera& camera, int width, int height,
                                                             const Color* clearColor) {
    // Null is returned both for an empty size and when the backend cannot render to an image.
    if (width <= 0 || height <= 0) return nullptr;
    const Camera* facing = &camera;
    // Turns the renderers towards this camera; the next BuildFrame prepares them again for the
    // main one.
    for (Renderer* r : RenderRegistry::renderers())
        if (r->IsActive()) r->PrepareFrame(facing);
    FrameData picture;
    picture.width = width;
    picture.height = height;
    BuildLighting(picture.lighting);
    picture.cameras.emplace_back();
    CameraView& view = picture.cameras.back();
    BuildCamera(camera, view, Vector2(static_cast<float>(width), static_cast<float>(height)));
    if (picture.lighting.shadowDistance <= 0) view.shadowCasters.clear();
    // Must follow BuildCamera, which sets both fields from the camera.
    if (clearColor != nullptr) {
        view.clearFlags = CameraClearFlags::SolidColor;
        view.background = *clearColor;
    }
    std::vector<uint8_t> rgba;
    if (!backend_->RenderToImage(picture, rgba)) return nullptr;
    auto texture = std::make_shared<Texture>(width, height);
    texture->pixelData() = std::move(rgba);
    texture->Apply();
    return texture;
}

void RenderSystem::BuildLighting(LightingState& L) const {
    // The state is reused between frames, so last frame's light has to be cleared first.
    L = {};
    const Light* sun = nullptr;
    // Starting below zero lets a light of zero intensity be chosen. The strongest light wins by
    // intensity times its largest colour channel: red (1, 0.2, 0.2) at 1.5 beats white at 1. On a
    // tie the earlier registered light stays.
    float best = -1;
    for (const Light* l : RenderRegistry::lights()) {
        if (!l->IsEnabled() || !l->gameObject().activeInHierarchy()) continue;
        const float power = l->intensity * std::max({l->color.r, l->color.g, l->color.b});
        if (power > best) best = power, sun = l;
    }
    if (sun) {
        L.hasLight = true;
        L.lightDirection = rmath::Normalize(ToR(sun->transform().Forward()));
        L.lightColor = sun->color * sun->intensity;
        L.shadows = sun->shadows != LightShadows::None;
        L.shadowStrength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    }
    L.ambientMode = RenderSettings::ambientMode;
    const float ai = RenderSettings::ambientIntensity;
    if (L.ambientMode == AmbientMode::Flat) {
        L.ambientSky = L.ambientEquator = L.ambientGround = RenderSettings::ambientLight * ai;
    } else {
        L.ambientSky = RenderSettings::ambientSkyColor * ai;
        L.ambientEquator = RenderSettings::ambientEquatorColor * ai;
        L.ambientGround = RenderSettings::ambientGroundColor * ai;
    }
    L.fog = RenderSettings::fog;
    L.fogMode = RenderSettings::fogMode;
    L.fogColor = RenderSettings::fogColor;
    L.fogStart = RenderSettings::fogStartDistance;
    L.fogEnd = RenderSettings::fogEndDistance;
    L.fogDensity = RenderSettings::fogDensity;
    L.shadowDistance = L.shadows ? QualitySettings::shadowDistance() : 0;
    // The resolution stays at least 64 even without shadows; a shadowDistance of 0 is what turns
    // them off.
    L.shadowResolution = std::max(QualitySettings::shadowResolution(), 64);
}

void RenderSystem::Render() {
    BuildFrame();
    backend_->RenderFrame(frame_);
    ++framesRendered_;
    if (!screenshotPath_.empty()) {
        // Captured after drawing and before presentHook. A missing hook counts as a failure, and
        // the path is cleared either way, so a request is tried once.
        lastScreenshotOk_ = captureHook && captureHook(screenshotPath_);
        if (!lastScreenshotOk_) Log::Error("Screenshot to {} failed", screenshotPath_);
        screenshotPath_.clear();
    }
    if (presentHook) presentHook();
    // Overlays last one frame and must be submitted again for the next. The frame's pointer is
    // cleared along with the list it refers to.
    overlayCount_ = 0;
    overlayPointers_.clear();
    frame_.overlays = nullptr;
}

}  // namespace engine
