/*
 * Turns a sequence of point rings into triangle lists and then into a mesh on a scene object.
 * AddVertices either joins rings through shared vertices, in forward triangles whose far corners
 * the next call fills in, or passes them to AddSharpRing, which gives triangles their own vertices
 * and looks back at a remembered ring. CheckVertices settles the indices still open at the end,
 * and CreateMesh hands the lists over and records the object in MeshObject. RemoveShadows and
 * AddCollider work on that object and return at once without one. CreateMesh does not empty the
 * lists, so later rings add to the old geometry.
 */
#include "construction/messi.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/base/quaternion.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

using engine::Vector2;
using engine::Vector3;

namespace {

// a / b, and 0 where b is 0 or the quotient is not finite: a ring whose points coincide, or a texture
// scale of 0, lays its coordinates flat instead of writing infinities into the mesh.
float SafeRatio(float a, float b) {
    if (b == 0.0f) return 0.0f;
    const float q = a / b;
    return std::isfinite(q) ? q : 0.0f;
}

// Measures the open line of points: the side from the last point back to the first is left out, so
// the corners of a unit square give 3, not 4.
float RingLength(const std::vector<Vector3>& ring) {
    float length = 0.0f;
    for (std::size_t i = 1; i < ring.size(); ++i)
        length += Vector3::Distance(ring[i], ring[i - 1]);
    return length;
}

bool AllFinite(const std::vector<Vector3>& points) {
    for (const Vector3& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

bool AllFinite(const std::vector<Vector2>& points) {
    for (const Vector2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    return true;
}

}  // namespace

void Messi::AddVertices(const std::vector<Vector3>& newVertices, bool closeLoop, bool makeSharp,
                        bool dontAddTris, bool isLoopingTexture) {
    const int n = static_cast<int>(newVertices.size());
    _count = n;
    // An empty ring must leave before the division by n below. _count is already 0 then, so
    // FillEnds does nothing either.
    if (n == 0) return;
    const float length = n < 2 ? 0.0f : RingLength(newVertices);
    const float step = Vertices.empty() ? 0.0f : Vector3::Distance(Vertices.back(), newVertices.back());
    const float previous = UVs.empty() ? 0.0f : (InvertUV ? UVs.back().x : UVs.back().y);
    // Continues from the last stored coordinate. A step of 8 with UvScale 2 and a ring 4 long adds
    // 8 / 2 / 4 = 1; the very first ring gets 0.
    const float v = SafeRatio(SafeRatio(step, UvScale), length) + previous;

    if (makeSharp) {
        AddSharpRing(newVertices, closeLoop, length, v);
        return;
    }

    // The new ring's number, which is right only while all earlier rings had n points too. With n
    // = 2 and 4 vertices stored it is 2, and i = 0 below gives a = 4, b = 6 and the triangles (4,
    // 6, 5) and (6, 7, 5).
    const int ring = static_cast<int>(Vertices.size()) / n;
    float run = 0.0f;
    for (int i = 0; i < n; ++i) {
        const int a = n * ring + i;
        // This vertex does not exist yet; the next call appends it at exactly this index.
        const int b = n * (ring + 1) + i;
        Vertices.push_back(newVertices[static_cast<std::size_t>(i)]);
        if (i < n - 1) {
            if (!dontAddTris) Tris.insert(Tris.end(), {a, b, a + 1, b, b + 1, a + 1});
        } else if (closeLoop) {
            // Joins the last point back to the first. With n = 4 and ring 0 these are the
            // triangles (3, 7, 0) and (7, 4, 0).
            Tris.insert(Tris.end(), {a, b, n * ring, b, n * (ring + 1), n * ring});
        }
        // Already divided by UvScale, so the looping coordinate ends at 1 / UvScale on the last
        // point, 0.5 for a scale of 2.
        if (i > 0) run += SafeRatio(Vector3::Distance(newVertices[i], newVertices[i - 1]), UvScale);
        if (isLoopingTexture) {
            UVs.emplace_back(SafeRatio(run, length), v);
        } else {
            // Spread by index, not by distance: three points get 0, 0.5 and 1 however unevenly
            // they lie. A single point gets 0, which avoids dividing by n - 1 = 0.
            const float u = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
            UVs.push_back(InvertUV ? Vector2(v, u) : Vector2(u, v));
        }
    }
}

// Works backwards where the smooth path works forwards: triangles are made only once both of their
// rings are known, so no index is ever left open and the last ring needs no special flag.
void Messi::AddSharpRing(const std::vector<Vector3>& ring, bool closeLoop, float length, float v) {
    const std::size_t n = ring.size();
    std::vector<Vector2> coords(n);
    float run = 0.0f;
    if (hasPrevRing_ && UVs.empty() && !_prevUVs.empty()) {
        // The second ring: its place along the path follows the first ring, which added nothing.
        v = _prevUVs.back().y + SafeRatio(Vector3::Distance(_prevVertices.back(), ring.back()), length);
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) run += Vector3::Distance(ring[i], ring[i - 1]);
        coords[i] = Vector2(SafeRatio(run, length), v);
    }
    // The first ring is only remembered. A ring with another point count cannot be paired with the
    // previous one, so it also starts afresh and replaces the ring that FillEnds caps at the
    // start.
    if (!hasPrevRing_ || _prevVertices.size() != n) {
        _firstVertices = ring;
        _prevVertices = ring;
        _prevUVs = coords;
        hasPrevRing_ = true;
        return;
    }
    const std::vector<Vector3>& q = _prevVertices;
    const std::vector<Vector2>& r = _prevUVs;
    // Nothing is shared, even between the two triangles of a quad: a closed 4-point ring adds 4
    // sides * 6 = 24 vertices.
    auto triangle = [this](Vector3 p0, Vector2 t0, Vector3 p1, Vector2 t1, Vector3 p2, Vector2 t2) {
        const int base = static_cast<int>(Vertices.size());
        Vertices.insert(Vertices.end(), {p0, p1, p2});
        UVs.insert(UVs.end(), {t0, t1, t2});
        Tris.insert(Tris.end(), {base, base + 1, base + 2});
    };
    for (std::size_t i = 0; i + 1 < n; ++i) {
        triangle(q[i], r[i], ring[i], coords[i], q[i + 1], r[i + 1]);
        triangle(ring[i], coords[i], ring[i + 1], coords[i + 1], q[i + 1], r[i + 1]);
    }
    if (closeLoop && n > 1) {
        const std::size_t last = n - 1;
        triangle(q[last], r[last], ring[0], coords[0], q[0], r[0]);
        // Ends on the new ring's last point on purpose: the next AddVertices reads Vertices.back()
        // and UVs.back() to measure its step from there.
        triangle(ring[0], coords[0], q[last], r[last], ring[last], coords[last]);
    }
    // Only now may the previous ring be replaced, since q and r refer to these members.
    _prevVertices = ring;
    _prevUVs = std::move(coords);
}

// Call it after the last ring, because the end cap sits on whichever ring came last.
void Messi::FillEnds(bool makeSharp) {
    if (_count != 4) return;
    if (makeSharp) {
        if (_firstVertices.size() != 4 || _prevVertices.size() != 4) return;
        const std::vector<Vector3>& f = _firstVertices;
        const std::vector<Vector3>& p = _prevVertices;
        const float d01 = Vector3::Distance(f[0], f[1]);
        const float d12 = Vector3::Distance(f[1], f[2]);
        const Vector2 c0(0, 0), c1(0, d01), c2(d12, 0), c3(d12, d01);
        // The caps get 12 vertices of their own, so their normals do not blend with those of the
        // sides.
        const int n = static_cast<int>(Vertices.size());
        Vertices.insert(Vertices.end(),
                        {f[0], f[1], f[2], f[0], f[2], f[3], p[0], p[1], p[2], p[0], p[2], p[3]});
        UVs.insert(UVs.end(), {c0, c1, c2, c0, c2, c3, c0, c1, c2, c0, c2, c3});
        // The end cap faces the other way from the start cap.
        Tris.insert(Tris.end(),
                    {n, n + 1, n + 2, n + 3, n + 4, n + 5, n + 6, n + 8, n + 7, n + 9, n + 11, n + 10});
        return;
    }
    // Smooth caps reuse ring vertices: 0 to 3 are the first ring and s to s + 3 the last. Geometry
    // merged by AddMessi beforehand would move s into the other builder's vertices.
    const int s = static_cast<int>(Vertices.size()) - 4;
    if (s < 0) return;
    Tris.insert(Tris.end(), {0, 1, 2, 0, 2, 3, s, s + 1, s + 2, s, s + 2, s + 3});
}

// Leave out this builder's last forward triangles (dontAddTris) before merging. Their indices
// start at k, where the appended vertices now go, so CheckVertices would no longer see them as out
// of range.
void Messi::AddMessi(Messi& another) {
    const int k = static_cast<int>(Vertices.size());
    // With k = 8 an index of 2 becomes 10. The change stays in the other builder, so appending it
    // a second time would shift its indices twice.
    for (int& index : another.Tris)
        index += k;
    Vertices.insert(Vertices.end(), another.Vertices.begin(), another.Vertices.end());
    Tris.insert(Tris.end(), another.Tris.begin(), another.Tris.end());
    UVs.insert(UVs.end(), another.UVs.begin(), another.UVs.end());
    if (!another.Normals.empty())
        Normals.insert(Normals.end(), another.Normals.begin(), another.Normals.end());
}

void Messi::CheckVertices() {
    const int count = static_cast<int>(Vertices.size());
    // Without vertices there is no last one to clamp to; count - 1 would be -1.
    if (count == 0) {
        Tris.clear();
        return;
    }
    // With three 2-point rings (6 vertices) the open triangle (4, 6, 5) becomes (4, 5, 5), which
    // has no area and is not seen.
    for (int& index : Tris)
        if (index >= count || index < 0) index = count - 1;
}

std::shared_ptr<engine::Mesh> Messi::CreateMesh(engine::Transform& parent, const std::string& name,
                                                bool /*addCollider*/, bool smooth) {
    CheckVertices();
    engine::SceneObject& object =
        engine::CreateObject(name.empty() ? "New Object" : name, parent.gameObject().scene());
    object.transform().SetParent(&parent, true);

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = object.name();
    if (!AllFinite(Vertices) || !AllFinite(UVs)) {
        // A last guard: a bad parameter that slipped past its check leaves an empty mesh, not a broken one.
        engine::Log::Error("Messi: mesh '{}' has non-finite vertices; left empty", object.name());
    } else {
        // Above 65,535 vertices the mesh widens itself to 32-bit indices.
        mesh->SetVertices(Vertices);
        // The conversion to unsigned relies on CheckVertices above: a negative index would turn
        // into a huge one.
        mesh->SetTriangles(std::vector<uint32_t>(Tris.begin(), Tris.end()));
        // Optional lists are passed on only when they have one entry per vertex, so a list that
        // fell out of step is dropped, not misassigned.
        if (!Normals.empty() && Normals.size() == Vertices.size()) mesh->SetNormals(Normals);
        if (!UVs.empty() && UVs.size() == Vertices.size()) mesh->SetUVs(UVs);
        if (!UV2s.empty() && UV2s.size() == Vertices.size()) mesh->SetUV2s(UV2s);
        if (smooth) {
            mesh->RecalculateNormals();
            mesh->RecalculateTangents();  // from the normals, which it needs
            mesh->RecalculateBounds();
        }
    }
    auto& renderer = object.AddComponent<engine::MeshRenderer>();
    renderer.mesh = mesh;
    if (Material) renderer.SetSharedMaterial(Material);
    MeshObject.Reset(&object);
    return mesh;
}

void Messi::RemoveShadows() {
    engine::SceneObject* object = MeshObject.Get();
    if (object == nullptr) return;
    if (auto* renderer = object->GetComponent<engine::MeshRenderer>()) {
        renderer->castShadows = false;
        renderer->receiveShadows = false;
    }
}

// Reads the finished mesh, where ring r of a strip is the vertex pair 2r and 2r + 1. The vertex
// count must be even, or v[i + 2] would run past the end.
void Messi::AddCollider(float x, float y, bool followLevelPath,
                        std::shared_ptr<engine::PhysicMaterial> physicMaterial) {
    engine::SceneObject* object = MeshObject.Get();
    if (object == nullptr) return;
    const auto* renderer = object->GetComponent<engine::MeshRenderer>();
    if (renderer == nullptr || !renderer->mesh) return;
    const std::vector<Vector3>& v = renderer->mesh->vertices();
    const int n = static_cast<int>(v.size());
    const int end = n - (followLevelPath ? 2 : 0);
    // Starts between rings 1 and 2. Five rings (10 vertices) give i = 3, 5, 7 and so three boxes;
    // with followLevelPath end is 8 and two remain.
    for (int i = 3; i + 1 < end; i += 2) {
        const Vector3 a = (v[i - 1] + v[i]) * 0.5f;
        const Vector3 b = (v[i + 1] + v[i + 2]) * 0.5f;
        Vector3 d = b - a;
        Vector3 up = Vector3::up();
        if (!followLevelPath) {
            // Square to the rings, as the drawn strip is: a strip drifting sideways (a loop) would otherwise
            // get boxes banked and skewed against its surface.
            const Vector3 across = ((v[i] - v[i - 1]) + (v[i + 2] - v[i + 1])).Normalized();
            // Removes the sideways part of the step, so dir and across are perpendicular and the
            // box length is measured square to the rings.
            d = d - across * Vector3::Dot(d, across);
            const Vector3 dir = d.Magnitude() > 0.00001f ? d.Normalized() : Vector3::zero();
            up = Vector3::Cross(dir, across).Normalized();
            // Reached when the ring points coincide and give no across. Turning dir back by 90
            // degrees about world X makes (0, 0, 1) into (0, 1, 0).
            if (up.SqrMagnitude() == 0.0f) up = engine::Quaternion::AngleAxis(-90.0f, Vector3::right()) * dir;
        }
        const float len = d.Magnitude();
        engine::SceneObject& child = engine::CreateObject("", object->scene());
        child.transform().SetParent(&object->transform(), true);
        // Lowered by half the thickness so that the box hangs under the strip: y = 0.4 puts its
        // centre 0.2 below the middle of the two rings.
        child.transform().SetPositionAndRotation((a + b) * 0.5f - up * (y / 2.0f),
                                                 engine::Quaternion::LookRotation(d, up));
        auto& box = child.AddComponent<engine::BoxCollider>();
        box.SetSize(Vector3(x, y, len));
        box.SetSharedMaterial(physicMaterial);
    }
}
