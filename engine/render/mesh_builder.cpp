/*
 * Generates primitive meshes by collecting vertices and triangles in a Builder and handing them to
 * a Mesh. Each shape method adds corners with Add, joins them by index with Tri or Quad, and ends
 * with Finish, which moves the arrays out. The shapes need not care about winding: they pass an
 * outward direction and Tri swaps corners where needed. Sphere and Capsule only describe rows of
 * latitude and share LatLong for the surface. Primitive keeps one default-sized mesh per type for
 * reuse.
 */
#include "engine/render/mesh_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/mathf.h"

namespace engine {

namespace {

struct Builder {
    std::vector<Vector3> v, n;
    std::vector<Vector2> uv;
    std::vector<uint32_t> tris;

    // The three arrays grow together, so the returned index is valid for position, normal and uv
    // alike.
    uint32_t Add(Vector3 p, Vector3 nrm, Vector2 t) {
        v.push_back(p);
        n.push_back(nrm);
        uv.push_back(t);
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Orders the corners so that the face is clockwise seen from the side `outward` points to.
    void Tri(uint32_t a, uint32_t b, uint32_t c, Vector3 outward) {
        // In the left-handed world this cross product points towards the viewer who sees a, b, c
        // clockwise, so its sign against outward tells whether b and c must be swapped. Only the
        // sign counts, so outward need not be normalised. The vertices must already have been
        // added.
        const Vector3 face = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        if (face.SqrMagnitude() < 1e-14f) return;  // degenerate (pole slivers)
        if (Vector3::Dot(face, outward) >= 0) {
            tris.insert(tris.end(), {a, b, c});
        } else {
            tris.insert(tris.end(), {a, c, b});
        }
    }
    // The corners must run around the edge of the quad, in either direction, because it is split
    // along the a-c diagonal.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d, Vector3 outward) {
        Tri(a, b, c, outward);
        Tri(a, c, d, outward);
    }
    std::shared_ptr<Mesh> Finish(const char* name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = name;
        // Vertices go in first because SetTriangles checks the indices against the vertex count,
        // and the tangents come last because they are derived from the uv. The moves empty the
        // builder, so Finish ends its use.
        mesh->SetVertices(std::move(v));
        mesh->SetNormals(std::move(n));
        mesh->SetUVs(std::move(uv));
        mesh->SetTriangles(std::move(tris));
        mesh->RecalculateTangents();
        return mesh;
    }
};

// Latitude-longitude rows, each (latitude in radians, y offset); consecutive rows are joined by quads.
void LatLong(Builder& b, float radius, int segments, const std::vector<std::pair<float, float>>& rows) {
    segments = std::max(segments, 3);
    // Indices are offset by what the builder already holds, so the surface can be added after
    // other geometry.
    const uint32_t base = static_cast<uint32_t>(b.v.size());
    // The largest distance from y = 0 scales v, so the texture spans the full height including the
    // row offsets. For a capsule of radius 0.5 and height 2 it is 1, and the upper equator at y =
    // 0.5 gets v = 0.75.
    float totalY = 0;
    for (const auto& [lat, y] : rows)
        totalY = std::max(totalY, std::fabs(std::sin(lat) * radius + y));
    for (const auto& [lat, y] : rows) {
        // One column more than there are segments: the last lies on the first but carries u = 1
        // instead of 0. Sharing them would run the whole texture backwards across the last
        // segment.
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2 * Mathf::PI * static_cast<float>(s) / segments;
            const Vector3 dir(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
            const Vector3 p = dir * radius + Vector3(0, y, 0);
            const float v = totalY > 0 ? 0.5f + 0.5f * p.y / totalY : 0.5f;
            b.Add(p, dir, Vector2(static_cast<float>(s) / segments, v));
        }
    }
    const uint32_t row = static_cast<uint32_t>(segments + 1);
    for (size_t r = 0; r + 1 < rows.size(); ++r) {
        for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
            // With 24 segments a row holds 25 vertices, so c, the vertex above a, is a + 25. In a
            // row that collapses to a pole, one triangle of each quad has no area and Tri drops
            // it.
            const uint32_t a = base + static_cast<uint32_t>(r) * row + s, c = a + row;
            const Vector3 out = b.n[a] + b.n[c + 1] + b.n[a + 1] + b.n[c];
            b.Quad(a, c, c + 1, a + 1, out);
        }
    }
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Cube(Vector3 size) {
    Builder b;
    const Vector3 h = size * 0.5f;
    // (normal, up as seen from outside) per face.
    const std::array<std::pair<Vector3, Vector3>, 6> faces = {{{Vector3::forward(), Vector3::up()},
                                                               {Vector3::back(), Vector3::up()},
                                                               {Vector3::right(), Vector3::up()},
                                                               {Vector3::left(), Vector3::up()},
                                                               {Vector3::up(), Vector3::forward()},
                                                               {Vector3::down(), Vector3::back()}}};
    // Each face gets its own four vertices, 24 in all, because the three faces meeting at a corner
    // need different normals there.
    for (const auto& [nrm, up] : faces) {
        const Vector3 right = Vector3::Cross(nrm, up);  // left-handed: right as seen facing the face
        auto corner = [&](float sx, float sy) {
            // The corner is first placed on a cube reaching from -1 to 1 and then scaled by half
            // the size. For the forward face right is (-1, 0, 0), so corner(-1, -1) is (1, -1, 1),
            // which a unit cube turns into (0.5, -0.5, 0.5).
            const Vector3 p = nrm + right * sx + up * sy;
            return b.Add(Vector3::Scale(p, h), nrm, Vector2((sx + 1) * 0.5f, (sy + 1) * 0.5f));
        };
        const uint32_t a = corner(-1, -1), tl = corner(-1, 1), tr = corner(1, 1), br = corner(1, -1);
        b.Quad(a, tl, tr, br, nrm);
    }
    return b.Finish("Cube");
}

std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int segments, int rings) {
    Builder b;
    // Two rings are the least that enclose a volume: south pole, equator and north pole.
    rings = std::max(rings, 2);
    std::vector<std::pair<float, float>> rows;
    for (int r = 0; r <= rings; ++r)
        rows.emplace_back(Mathf::PI * (static_cast<float>(r) / rings - 0.5f), 0.0f);
    LatLong(b, radius, segments, rows);
    return b.Finish("Sphere");
}

std::shared_ptr<Mesh> MeshBuilder::Capsule(float radius, float height, int segments, int rings) {
    Builder b;
    const int half = std::max(rings / 2, 1);
    // Half the length of the straight wall. A height of 2 with radius 0.5 gives 0.5; a height of
    // at most twice the radius gives 0, and the shape becomes a sphere.
    const float straight = std::max(0.0f, height * 0.5f - radius);
    std::vector<std::pair<float, float>> rows;  // lower cap up to its equator, then the upper cap
    for (int r = 0; r <= half; ++r)
        rows.emplace_back(Mathf::PI * 0.5f * (static_cast<float>(r) / half - 1), -straight);
    // The equator appears a second time, at +straight, and the quads between the two equator rows
    // form the wall. When straight is 0 those quads have no area and Tri drops them.
    for (int r = 0; r <= half; ++r)
        rows.emplace_back(Mathf::PI * 0.5f * static_cast<float>(r) / half, straight);
    LatLong(b, radius, segments, rows);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> MeshBuilder::Cylinder(float radius, float height, int segments) {
    Builder b;
    segments = std::max(segments, 3);
    const float h = height * 0.5f;
    const uint32_t side = static_cast<uint32_t>(b.v.size());
    for (int s = 0; s <= segments; ++s) {
        const float lon = 2 * Mathf::PI * static_cast<float>(s) / segments;
        const Vector3 dir(std::sin(lon), 0, std::cos(lon));
        const float u = static_cast<float>(s) / segments;
        b.Add(dir * radius + Vector3(0, -h, 0), dir, Vector2(u, 0));
        b.Add(dir * radius + Vector3(0, h, 0), dir, Vector2(u, 1));
    }
    for (int s = 0; s < segments; ++s) {
        // Bottom and top vertices alternate, so column s starts at 2 * s, with its top at a + 1
        // and the next column at a + 2 and a + 3.
        const uint32_t a = side + 2 * s;
        b.Quad(a, a + 1, a + 3, a + 2, b.n[a] + b.n[a + 2]);
    }
    // The caps repeat the rim positions with vertical normals, since sharing the side's vertices
    // would round off the edge in the shading.
    for (float y : {-h, h}) {
        const Vector3 nrm(0, y > 0 ? 1.0f : -1.0f, 0);
        const uint32_t centre = b.Add(Vector3(0, y, 0), nrm, Vector2(0.5f, 0.5f));
        for (int s = 0; s <= segments; ++s) {
            const float lon = 2 * Mathf::PI * static_cast<float>(s) / segments;
            const Vector3 dir(std::sin(lon), 0, std::cos(lon));
            b.Add(dir * radius + Vector3(0, y, 0), nrm, Vector2(0.5f + dir.x * 0.5f, 0.5f + dir.z * 0.5f));
        }
        // The rim directly follows the centre and repeats its first point at the end, so the last
        // triangle needs no wrap-around.
        for (int s = 0; s < segments; ++s)
            b.Tri(centre, centre + 1 + s, centre + 2 + s, nrm);
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth, int subdivisions) {
    Builder b;
    // At 255 subdivisions the grid has 256 x 256 = 65536 vertices, so the highest index is 65535,
    // the largest that 16 bits can hold.
    subdivisions = std::clamp(subdivisions, 1, 255);
    const int row = subdivisions + 1;
    for (int z = 0; z <= subdivisions; ++z) {
        for (int x = 0; x <= subdivisions; ++x) {
            const float u = static_cast<float>(x) / subdivisions, w = static_cast<float>(z) / subdivisions;
            b.Add(Vector3((u - 0.5f) * width, 0, (w - 0.5f) * depth), Vector3::up(), Vector2(u, w));
        }
    }
    for (int z = 0; z < subdivisions; ++z) {
        for (int x = 0; x < subdivisions; ++x) {
            const uint32_t a = z * row + x;
            b.Quad(a, a + row, a + row + 1, a + 1, Vector3::up());
        }
    }
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> MeshBuilder::Quad(float width, float height) {
    Builder b;
    const Vector3 n = Vector3::back();
    const float w = width * 0.5f, h = height * 0.5f;
    const uint32_t a = b.Add({-w, -h, 0}, n, {0, 0}), tl = b.Add({-w, h, 0}, n, {0, 1});
    const uint32_t tr = b.Add({w, h, 0}, n, {1, 1}), br = b.Add({w, -h, 0}, n, {1, 0});
    b.Quad(a, tl, tr, br, n);
    return b.Finish("Quad");
}

const std::shared_ptr<Mesh>& MeshBuilder::Primitive(PrimitiveType type) {
    // The first call builds all six meshes. Their order must match the PrimitiveType enumerators,
    // because the type's value is the array index.
    static const std::array<std::shared_ptr<Mesh>, 6> shared = {Cube(),     Sphere(), Capsule(),
                                                                Cylinder(), Plane(),  Quad()};
    return shared[static_cast<size_t>(type)];
}

}  // namespace engine
