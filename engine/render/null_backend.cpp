/*
 * Tallies what a frame would cost without drawing it: stats_ restarts from zero on each call,
 * while frames_ keeps counting.
 */
#include "engine/render/mesh.h"
#include "engine/render/overlay.h"
#include "engine/render/render_backend.h"

namespace engine {

void NullRenderBackend::RenderFrame(const FrameData& frame) {
    stats_ = {};
    for (const CameraView& cam : frame.cameras) {
        for (const auto* list : {&cam.opaque, &cam.transparent}) {
            for (const DrawItem& d : *list) {
                ++stats_.drawCalls;
                stats_.triangles += static_cast<int>(d.mesh->GetTriangles(d.submesh).size() / 3);
            }
        }
        // The sky adds one draw call, and only if the camera clears to a skybox and has one.
        if (cam.clearFlags == CameraClearFlags::Skybox && cam.skybox) ++stats_.drawCalls;
        // A shadow distance of 0 means that no shadow casters are counted.
        if (frame.lighting.shadowDistance > 0)
            stats_.shadowDrawCalls += static_cast<int>(cam.shadowCasters.size());
    }
    if (frame.overlays)
        for (const OverlayBatch* b : *frame.overlays)
            stats_.overlayDrawCalls += static_cast<int>(b->commands.size());
    ++frames_;
}

}  // namespace engine
