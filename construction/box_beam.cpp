/*
 * Appends one box to a mesh under construction, which may already hold other geometry. The eight
 * corners are built around the start point in the turned frame, then written with one texture
 * coordinate each, and the fixed index tables join them into triangles. Vertices and UVs must grow
 * in step, since both are addressed by the same index.
 */
#include "construction/box_beam.h"

#include <cmath>

#include "construction/messi.h"
#include "engine/base/quaternion.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// Corners 0 to 3 lie at start and 4 to 7 at end, in the same order, so i and i + 4 share a long
// edge.
constexpr int kLongFaces[] = {0, 3, 4, 3, 7, 4, 3, 2, 7, 2, 6, 7, 0, 4, 1, 1, 4, 5, 1, 6, 2, 1, 5, 6};
// Indices 8 to 15 exist only when the end corners have been appended.
constexpr int kEndFaces[] = {8, 9, 11, 9, 10, 11, 15, 13, 12, 15, 14, 13};

// A texture scale of 0 lays the coordinates flat rather than dividing by it.
float Scaled(float value, float uvScale) {
    return uvScale != 0.0f ? value / uvScale : 0.0f;
}

}  // namespace

bool AppendBoxBeam(Messi& messi, Vector3 start, Vector3 end, Vector3 up, float xScale, float yScale,
                   bool drawEnds, float uvScale) {
    const Vector3 delta = end - start;
    const bool sized =
        std::fabs(delta.x) > 0.001f || std::fabs(delta.y) > 0.001f || std::fabs(delta.z) > 0.001f;
    const engine::Quaternion q = engine::Quaternion::LookRotation(delta, up);
    const Vector3 r = q * (Vector3::right() * (xScale / 2.0f));
    const Vector3 u = q * (Vector3::up() * (yScale / 2.0f));
    const float len = delta.Magnitude();
    const Vector3 f = q * (Vector3::forward() * len);
    const Vector3 corners[8] = {r + u, r - u, -r - u, -r + u, r + u + f, r - u + f, -r - u + f, -r + u + f};

    // Taken before anything is pushed: with 16 vertices present, the triangle 0, 3, 4 becomes 16,
    // 19, 20.
    const int base = static_cast<int>(messi.Vertices.size());
    const float u1 = Scaled(xScale, uvScale), u2 = Scaled(xScale + yScale, uvScale);
    const float u3 = Scaled(2.0f * xScale + yScale, uvScale), v = Scaled(len, uvScale);
    const Vector2 around[4] = {{0.0f, 0.0f}, {u1, 0.0f}, {u2, 0.0f}, {u3, 0.0f}};
    for (int i = 0; i < 8; ++i) {
        messi.Vertices.push_back(start + corners[i]);
        messi.UVs.emplace_back(around[i % 4].x, i < 4 ? 0.0f : v);
    }
    for (int index : kLongFaces)
        messi.Tris.push_back(base + index);
    if (drawEnds) {
        const float ey = Scaled(yScale, uvScale);
        const Vector2 face[4] = {{0.0f, 0.0f}, {u1, 0.0f}, {u1, ey}, {0.0f, ey}};
        // The corners are repeated because the end faces need texture coordinates of their own,
        // which a shared vertex could not hold.
        for (int i = 0; i < 8; ++i) {
            messi.Vertices.push_back(start + corners[i]);
            messi.UVs.push_back(face[i % 4]);
        }
        for (int index : kEndFaces)
            messi.Tris.push_back(base + index);
    }
    return sized;
}
