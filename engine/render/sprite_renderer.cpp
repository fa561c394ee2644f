/*
 * Turns a sprite into one quad per frame in two steps. PrepareFrame rebuilds the mesh and a
 * private material from the sprite, transform and facing camera, then Collect passes pointers to
 * both to the collector. PrepareFrame must therefore run first, or Collect works with stale or
 * empty geometry.
 */
#include "engine/render/sprite_renderer.h"

#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/dynamic_geometry.h"
#include "engine/render/render_collector.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {
const std::shared_ptr<Material>& DefaultSpriteMaterial() {
    static const std::shared_ptr<Material> m = std::make_shared<Material>(ShaderKind::Particle, "Sprite");
    return m;
}
}  // namespace

SpriteRenderer::SpriteRenderer() {
    SetSharedMaterial(DefaultSpriteMaterial());
    castShadows = false;
}

void SpriteRenderer::PrepareFrame(const Camera* facing) {
    std::vector<Billboard> quads;
    if (sprite) {
        Billboard q;
        const Vector3 s = transform().LossyScale();
        const Vector2 size = sprite->sizeInUnits();
        q.center = transform().Position();
        // Absolute values keep the size positive under a negative scale; mirroring is done by the
        // flip flags.
        q.size = Vector2(size.x * std::fabs(s.x), size.y * std::fabs(s.y));
        q.pivot = sprite->pivot;
        q.uvMin = sprite->uvMin();
        q.uvMax = sprite->uvMax();
        // The pivot is mirrored along with the picture, so a pivot at 0.25 moves to 0.75.
        if (flipX) std::swap(q.uvMin.x, q.uvMax.x), q.pivot.x = 1 - q.pivot.x;
        if (flipY) std::swap(q.uvMin.y, q.uvMax.y), q.pivot.y = 1 - q.pivot.y;
        quads.push_back(q);
    }
    Vector3 right = transform().Right(), up = transform().Up();
    if (faceCamera && facing) {
        right = facing->transform().Right();
        up = facing->transform().Up();
    }
    BuildBillboards(mesh_, quads, right, up);
    const auto& shared = sharedMaterials();
    // Starting from a fresh copy each frame keeps the tint from building up and leaves the shared
    // material unchanged.
    drawMaterial_ = shared.empty() || !shared[0] ? *DefaultSpriteMaterial() : *shared[0];
    drawMaterial_.SetColor(drawMaterial_.color() * color);
    if (sprite && sprite->texture) drawMaterial_.SetMainTexture(sprite->texture);
}

void SpriteRenderer::Collect(RenderCollector& out) const {
    if (!sprite || mesh_.vertexCount() == 0) return;
    // The quad is built around the transform's position, so the matrix is identity to avoid
    // applying the transform twice.
    out.Add(&mesh_, 0, &drawMaterial_, rmath::Mat4::Identity(), mesh_.bounds(), castShadows, receiveShadows,
            sortingOrder, true);
}

}  // namespace engine
