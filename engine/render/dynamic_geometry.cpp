/*
 * Turns polylines and quads into triangles that face the viewer and replaces the mesh's contents
 * with them. Both builders fill local arrays, two vertices per ribbon point or four per billboard,
 * and move them into the mesh at the end. Empty input takes the same path, so the mesh does not
 * keep the previous frame's shape.
 */
#include "engine/render/dynamic_geometry.h"

namespace engine {

void BuildRibbon(Mesh& out, const std::vector<Vector3>& points, const std::vector<float>& widths,
                 const std::vector<Color>& colors, Vector3 eye, bool loop) {
    out.MarkDynamic();
    const size_t n = points.size();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color> c;
    std::vector<uint32_t> tris;
    if (n >= 2) {
        // A loop repeats its first point at the end with u = 1, so the texture does not run
        // backwards across the closing segment. Three points thus give four vertex pairs.
        const size_t count = loop ? n + 1 : n;
        float total = 0;
        std::vector<float> along(count, 0);
        // Distances make u follow length, not point number: segments of 1 and 3 give 0, 1, 4 here
        // and u = 0, 0.25, 1 below.
        for (size_t i = 1; i < count; ++i) {
            total += Vector3::Distance(points[i % n], points[i - 1]);
            along[i] = total;
        }
        for (size_t i = 0; i < count; ++i) {
            const Vector3 p = points[i % n];
            Vector3 dir;
            if (loop) {
                dir = points[(i + 1) % n] - points[(i + n - 1) % n];
            } else {
                dir = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
            }
            Vector3 side = Vector3::Cross(dir, eye - p).Normalized();
            // The cross product vanishes where the ribbon runs straight at the eye; world up then
            // supplies a side.
            if (side.SqrMagnitude() == 0) side = Vector3::Cross(dir, Vector3::up()).Normalized();
            // A list shorter than the points repeats its last entry for the rest.
            const float w = widths.empty() ? 1.0f : widths[std::min(i % n, widths.size() - 1)];
            const Color col = colors.empty() ? Color(1, 1, 1, 1) : colors[std::min(i % n, colors.size() - 1)];
            const float u = total > 0 ? along[i] / total : 0;
            v.push_back(p - side * (w * 0.5f));
            v.push_back(p + side * (w * 0.5f));
            uv.emplace_back(u, 0.0f);
            uv.emplace_back(u, 1.0f);
            c.push_back(col);
            c.push_back(col);
        }
        for (uint32_t i = 0; i + 1 < count; ++i) {
            const uint32_t a = 2 * i;
            tris.insert(tris.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
        }
    }
    const size_t vertexCount = v.size();
    // Exactly 65536 vertices still fit 16-bit indices, as the highest index is 65535. A mesh
    // already using wide indices keeps them.
    out.SetIndexFormat(vertexCount > 65536 ? IndexFormat::UInt32 : out.indexFormat());
    out.SetVertices(std::move(v));
    out.SetUVs(std::move(uv));
    out.SetColors(std::move(c));
    out.SetNormals(std::vector<Vector3>(vertexCount, (eye - out.bounds().center).Normalized()));
    out.SetTriangles(std::move(tris));
}

void BuildBillboards(Mesh& out, const std::vector<Billboard>& quads, Vector3 right, Vector3 up) {
    out.MarkDynamic();
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color> c;
    std::vector<Vector3> nrm;
    std::vector<uint32_t> tris;
    v.reserve(quads.size() * 4);
    const Vector3 facing = Vector3::Cross(right, up).Normalized() * -1.0f;  // towards the viewer
    for (const Billboard& q : quads) {
        const uint32_t base = static_cast<uint32_t>(v.size());
        // The pivot is the fraction of the quad lying left of and below the centre: size 2 with
        // pivot 0.25 spans -0.5 to 1.5.
        const float x0 = -q.pivot.x * q.size.x, x1 = (1 - q.pivot.x) * q.size.x;
        const float y0 = -q.pivot.y * q.size.y, y1 = (1 - q.pivot.y) * q.size.y;
        v.push_back(q.center + right * x0 + up * y0);
        v.push_back(q.center + right * x0 + up * y1);
        v.push_back(q.center + right * x1 + up * y1);
        v.push_back(q.center + right * x1 + up * y0);
        uv.emplace_back(q.uvMin.x, q.uvMin.y);
        uv.emplace_back(q.uvMin.x, q.uvMax.y);
        uv.emplace_back(q.uvMax.x, q.uvMax.y);
        uv.emplace_back(q.uvMax.x, q.uvMin.y);
        for (int k = 0; k < 4; ++k) {
            c.push_back(q.color);
            nrm.push_back(facing);
        }
        // Bottom-left, top-left, top-right: clockwise seen from the viewer.
        tris.insert(tris.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (v.size() > 65536) out.SetIndexFormat(IndexFormat::UInt32);
    out.SetVertices(std::move(v));
    out.SetUVs(std::move(uv));
    out.SetColors(std::move(c));
    out.SetNormals(std::move(nrm));
    out.SetTriangles(std::move(tris));
}

}  // namespace engine
