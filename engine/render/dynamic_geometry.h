#pragma once
// Camera-facing geometry rebuilt every frame (lines, trails, particles, sprites), written into a Mesh in
// world space.

#include <vector>

#include "engine/base/color.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/render/mesh.h"

namespace engine {

// A strip through the points, `widths[i]` wide at point i, turned to face `eye`; u runs 0..1 along it.
// Fewer than two points give an empty mesh.
void BuildRibbon(Mesh& out, const std::vector<Vector3>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colors, Vector3 eye, bool loop = false);

struct Billboard {
    Vector3 center;
    Vector2 size;  // world units
    Vector2 pivot{0.5f, 0.5f};
    Color color{1, 1, 1, 1};
    Vector2 uvMin{0, 0}, uvMax{1, 1};
};

// Quads in the plane spanned by right and up.
void BuildBillboards(Mesh& out, const std::vector<Billboard>& quads, Vector3 right, Vector3 up);

}  // namespace engine
