#pragma once
// Geometry of one widget in its own rectangle space (canvas units, y up), before the UI system transforms
// it to screen pixels and appends it to the frame's overlay batch.

#include <cstdint>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/vector2.h"

namespace engine {

struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Corners counter-clockwise from bottom-left; uv likewise.
    void AddQuad(Vector2 min, Vector2 max, Vector2 uvMin, Vector2 uvMax, Color color) {
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.push_back({min, uvMin, color});
        vertices.push_back({{min.x, max.y}, {uvMin.x, uvMax.y}, color});
        vertices.push_back({max, uvMax, color});
        vertices.push_back({{max.x, min.y}, {uvMax.x, uvMin.y}, color});
        indices.insert(indices.end(), {base, base + 1, base + 2, base + 2, base + 3, base});
    }
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
        indices.insert(indices.end(), {base, base + 1, base + 2});
    }
};

}  // namespace engine
