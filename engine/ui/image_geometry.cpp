/*
 * Builds image meshes from a prepared ImageGeometry, appending quads or triangles to the output
 * mesh. Positions and UVs are always cut at the same fractions when filling, so a partial fill
 * reveals part of the picture instead of squeezing it. Radial fills walk around a square that is
 * then stretched to the rectangle, while FitAspect shrinks a rectangle before any mesh is built
 * from it.
 */
#include "engine/ui/image_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/base/mathf.h"

namespace engine {

void BuildSimpleMesh(const ImageGeometry& g, UiMesh& out) {
    out.AddQuad(g.min, g.max, g.uvMin, g.uvMax, g.color);
}

void BuildSlicedMesh(const ImageGeometry& g, UiMesh& out) {
    float b[4] = {g.border[0], g.border[1], g.border[2], g.border[3]};
    const Vector2 size = g.max - g.min;
    // Borders that do not fit shrink together so that the corners meet.
    for (int axis = 0; axis < 2; ++axis) {
        const float sum = b[axis] + b[axis + 2];
        const float avail = axis == 0 ? size.x : size.y;
        if (sum > avail && sum > 0) {
            // Borders of 30 and 30 in a width of 40 scale by 40 / 60 to 20 and 20, leaving no
            // middle column. UV borders stay as they are, so the corner art is drawn smaller
            // rather than cropped.
            const float k = std::max(0.0f, avail) / sum;
            b[axis] *= k;
            b[axis + 2] *= k;
        }
    }
    const float xs[4] = {g.min.x, g.min.x + b[0], g.max.x - b[2], g.max.x};
    const float ys[4] = {g.min.y, g.min.y + b[1], g.max.y - b[3], g.max.y};
    const float us[4] = {g.uvMin.x, g.uvMin.x + g.uvBorder[0], g.uvMax.x - g.uvBorder[2], g.uvMax.x};
    const float vs[4] = {g.uvMin.y, g.uvMin.y + g.uvBorder[1], g.uvMax.y - g.uvBorder[3], g.uvMax.y};
    for (int ix = 0; ix < 3; ++ix) {
        for (int iy = 0; iy < 3; ++iy) {
            if (ix == 1 && iy == 1 && !g.fillCenter) continue;
            // Drops cells without area, such as those of a zero border or a used-up middle.
            if (xs[ix + 1] - xs[ix] <= 0 || ys[iy + 1] - ys[iy] <= 0) continue;
            out.AddQuad({xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy]},
                        {us[ix + 1], vs[iy + 1]}, g.color);
        }
    }
}

namespace {

// Point where a ray from the centre at angle (degrees) leaves the square [-1, 1]^2.
Vector2 SquareEdge(float degrees) {
    const float r = degrees * Mathf::Deg2Rad;
    const Vector2 d(std::cos(r), std::sin(r));
    // Scaling by the larger component puts that coordinate on the edge: 0 degrees gives (1, 0), 45
    // gives the corner (1, 1), and 30 gives about (1, 0.58).
    const float t = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
    return d * t;
}

void BuildRadial(const ImageGeometry& g, UiMesh& out) {
    // Start angles by fill origin: bottom, right, top, left. An origin outside 0..3 is clamped to
    // the nearest of them.
    static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};
    const float start = kOriginAngle[std::clamp(g.fillOrigin, 0, 3)];
    const float sweep = 360.0f * g.fillAmount;
    const float dir = g.fillClockwise ? -1.0f : 1.0f;

    // Angles in a square space so that one eighth of the fill always reaches a corner, whatever the aspect.
    std::vector<float> angles{start};
    float a = start;
    while (true) {
        // Next corner (45 + 90k degrees) strictly past a in the sweep direction.
        float c = dir < 0 ? 45.0f + 90.0f * std::floor((a - 45.0f) / 90.0f)
                          : 45.0f + 90.0f * std::ceil((a - 45.0f) / 90.0f);
        // When a is itself a corner, the rounding returns a again; stepping on by 90 keeps the
        // loop moving.
        if (dir < 0 ? c >= a : c <= a) c += dir * 90.0f;
        // Half a clockwise fill from the bottom starts at -90 with a sweep of 180. Corners -135
        // and -225 lie 45 and 135 along and are kept, -315 lies 225 along and stops the loop, and
        // the end angle -270 is added after it: three triangles.
        if ((c - start) * dir >= sweep) break;
        angles.push_back(c);
        a = c;
    }
    angles.push_back(start + dir * sweep);

    const Vector2 centre = (g.min + g.max) * 0.5f;
    const Vector2 half = (g.max - g.min) * 0.5f;
    const Vector2 uvCentre = (g.uvMin + g.uvMax) * 0.5f;
    const Vector2 uvHalf = (g.uvMax - g.uvMin) * 0.5f;
    // Maps the square onto the rectangle and the UV range alike, with (0, 0) at both centres and
    // corners on corners.
    auto vertex = [&](Vector2 p) { return UiVertex{centre + p * half, uvCentre + p * uvHalf, g.color}; };
    const UiVertex c = vertex({0, 0});
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        out.AddTriangle(c, vertex(SquareEdge(angles[i])), vertex(SquareEdge(angles[i + 1])));
    }
}

}  // namespace

void BuildFilledMesh(const ImageGeometry& g, UiMesh& out) {
    const float amount = Mathf::Clamp01(g.fillAmount);
    if (amount <= 0) return;
    if (g.fillMethod == FillMethod::Radial360) {
        // A full circle covers the whole rectangle, so one quad replaces the fan of triangles.
        if (amount >= 1) {
            BuildSimpleMesh(g, out);
            return;
        }
        ImageGeometry c = g;
        c.fillAmount = amount;
        BuildRadial(c, out);
        return;
    }
    Vector2 min = g.min, max = g.max, uvMin = g.uvMin, uvMax = g.uvMax;
    // Methods other than Horizontal and Radial360 fill along y.
    const int axis = g.fillMethod == FillMethod::Horizontal ? 0 : 1;
    const bool fromEnd = g.fillOrigin == 1;
    if (fromEnd) {
        // Filling from the far end moves the near edge: for 0..100 and an amount of 0.25, min
        // becomes 75 and the strip 75..100 remains. Otherwise max moves to 25.
        min[axis] = Mathf::LerpUnclamped(max[axis], min[axis], amount);
        uvMin[axis] = Mathf::LerpUnclamped(uvMax[axis], uvMin[axis], amount);
    } else {
        max[axis] = Mathf::LerpUnclamped(min[axis], max[axis], amount);
        uvMax[axis] = Mathf::LerpUnclamped(uvMin[axis], uvMax[axis], amount);
    }
    out.AddQuad(min, max, uvMin, uvMax, g.color);
}

void FitAspect(Vector2& min, Vector2& max, float aspect, Vector2 pivot) {
    // Written as a negation so that NaN is turned away along with zero and negative values.
    if (!(aspect > 0)) return;
    const Vector2 size = max - min;
    if (size.x <= 0 || size.y <= 0) return;
    // Too wide for the aspect, so the width shrinks and the pivot shares out the spare room: 200 x
    // 100 at aspect 1 with pivot 0.5 becomes 50..150, while pivot 0 keeps the left edge in place.
    if (size.x / size.y > aspect) {
        const float w = size.y * aspect;
        min.x += (size.x - w) * pivot.x;
        max.x = min.x + w;
    } else {
        const float h = size.x / aspect;
        min.y += (size.y - h) * pivot.y;
        max.y = min.y + h;
    }
}

}  // namespace engine
