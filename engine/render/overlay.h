#pragma once
// 2D overlay geometry drawn after the 3D scene (UI, HUD). Positions are in pixels with the origin at the
// bottom-left of the window; the renderer sets up an orthographic projection over the window size.

#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/base/vector2.h"

namespace engine {

class Texture;

struct OverlayVertex {
    Vector2 position;  // pixels, origin bottom-left
    Vector2 uv;        // texture coordinates, (0,0) = first row of pixel data
    Color32 color;     // multiplied with the texture sample
};

// One draw: a run of indices with one texture and an optional scissor rectangle (pixels, bottom-left origin).
struct OverlayCommand {
    const Texture* texture = nullptr;  // null = plain white; an R8 texture is drawn as white with alpha = R
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
    Rect clip{};
    bool hasClip = false;
};

class OverlayBatch {
public:
    std::vector<OverlayVertex> vertices;
    std::vector<uint32_t> indices;         // triangles, indexing into vertices
    std::vector<OverlayCommand> commands;  // drawn in order

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    bool Empty() const { return commands.empty(); }
};

// Queues a copy of the batch for this frame's Render phase of the current engine; it is drawn after the 3D
// scene and cleared once drawn. Several submissions in one frame are drawn in submission order. Does nothing
// when the engine has no RenderSystem.
void SubmitOverlay(const OverlayBatch& batch);
// Whether the current engine has a renderer that draws overlays (none headless): builders of overlay
// geometry can skip their work when nothing would draw it.
bool OverlaysDrawn();

}  // namespace engine
