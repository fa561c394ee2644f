#pragma once
// Meshes of the image widget's draw types inside a rectangle (canvas units, origin at its bottom-left).

#include "engine/base/color.h"
#include "engine/base/vector2.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

enum class ImageType { Simple = 0, Sliced = 1, Filled = 2 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// Horizontal: Left 0, Right 1. Vertical: Bottom 0, Top 1. Radial360: Bottom 0, Right 1, Top 2, Left 3.
enum class FillOrigin { Origin0 = 0, Origin1 = 1, Origin2 = 2, Origin3 = 3 };

struct ImageGeometry {
    Vector2 min, max;  // drawing rectangle
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    // Sliced: borders in canvas units (left, bottom, right, top) and their uv insets.
    float border[4] = {0, 0, 0, 0};
    float uvBorder[4] = {0, 0, 0, 0};
    bool fillCenter = true;
    // Filled.
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    Color color = Color::white();
};

void BuildSimpleMesh(const ImageGeometry& g, UiMesh& out);
void BuildSlicedMesh(const ImageGeometry& g, UiMesh& out);
void BuildFilledMesh(const ImageGeometry& g, UiMesh& out);

// Largest rectangle of the given aspect (width / height) inside [min, max], placed by pivot (0..1).
void FitAspect(Vector2& min, Vector2& max, float aspect, Vector2 pivot);

}  // namespace engine
