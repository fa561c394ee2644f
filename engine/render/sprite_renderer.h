#pragma once
// Draws a sprite as a quad of its size in units (pixels / pixelsPerUnit, times the lossy scale), turned to
// the camera when faceCamera is set, else lying in the transform's xy plane facing -z.

#include <memory>

#include "engine/base/color.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    SpriteRenderer();

    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false, flipY = false;
    bool faceCamera = true;

    Bounds bounds() const override { return mesh_.bounds(); }
    void PrepareFrame(const Camera* facing) override;
    void Collect(RenderCollector& out) const override;

private:
    Mesh mesh_;
    Material drawMaterial_;  // the shared material with this sprite's texture and colour applied
};

}  // namespace engine
