/*
 * Holds a mesh's vertex streams and per-submesh index lists, and derives normals, tangents and
 * bounds from them. Changes to this data end in Touch. Vertices go in before triangles, because
 * SetTriangles checks indices against the current vertex count. Tangents depend on normals and
 * UVs, so RecalculateNormals, where used, comes before RecalculateTangents.
 */
#include "engine/render/mesh.h"

#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {
// Indices 0 to 65535 fit in 16 bits, so exactly 65536 vertices still do and 65537 do not.
constexpr size_t kMax16BitVertices = 65536;
}

// The format is only ever widened here; a later, smaller vertex list keeps 32-bit indices until
// SetIndexFormat asks for 16.
void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    // A 16-bit mesh cannot address more; widen rather than draw garbage.
    if (indexFormat_ == IndexFormat::UInt16 && vertices_.size() > kMax16BitVertices)
        indexFormat_ = IndexFormat::UInt32;
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<Vector3> v) {
    normals_ = std::move(v);
    Touch();
}
void Mesh::SetTangents(std::vector<Vector4> v) {
    tangents_ = std::move(v);
    Touch();
}
void Mesh::SetUVs(std::vector<Vector2> v) {
    uv_ = std::move(v);
    Touch();
}
void Mesh::SetUV2s(std::vector<Vector2> v) {
    uv2_ = std::move(v);
    Touch();
}
void Mesh::SetColors(std::vector<Color> v) {
    colors_ = std::move(v);
    Touch();
}
void Mesh::SetBoneWeights(std::vector<BoneWeight> v) {
    boneWeights_ = std::move(v);
    Touch();
}

// At least one submesh remains, so submesh 0 exists for SetTriangles. Growing adds empty
// submeshes; shrinking drops the last ones with their indices.
void Mesh::SetSubMeshCount(int count) {
    submeshes_.resize(static_cast<size_t>(count < 1 ? 1 : count));
    Touch();
}

// All checks run before the list is moved in, so a rejected call leaves the mesh as it was. An
// empty list is accepted and clears the submesh.
bool Mesh::SetTriangles(std::vector<uint32_t> triangles, int submesh) {
    if (submesh < 0 || submesh >= subMeshCount()) {
        Log::Error("Mesh '{}': submesh {} out of range", name, submesh);
        return false;
    }
    if (triangles.size() % 3 != 0) {
        Log::Error("Mesh '{}': index count {} is not a multiple of 3", name, triangles.size());
        return false;
    }
    for (uint32_t i : triangles) {
        if (i >= vertices_.size()) {
            Log::Error("Mesh '{}': index {} out of bounds ({} vertices)", name, i, vertices_.size());
            return false;
        }
    }
    submeshes_[static_cast<size_t>(submesh)] = std::move(triangles);
    RecalculateBounds();
    Touch();
    return true;
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    // Static, so the reference returned for a bad submesh stays valid after the call.
    static const std::vector<uint32_t> empty;
    if (submesh < 0 || submesh >= subMeshCount()) return empty;
    return submeshes_[static_cast<size_t>(submesh)];
}

// Joins the submeshes in order into a new vector; the submesh borders are lost.
std::vector<uint32_t> Mesh::triangles() const {
    std::vector<uint32_t> all;
    for (const auto& s : submeshes_)
        all.insert(all.end(), s.begin(), s.end());
    return all;
}

bool Mesh::SetIndexFormat(IndexFormat format) {
    if (format == IndexFormat::UInt16 && vertices_.size() > kMax16BitVertices) {
        Log::Error("Mesh '{}': {} vertices need 32-bit indices", name, vertices_.size());
        return false;
    }
    indexFormat_ = format;
    Touch();
    return true;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size(), Vector3::zero());
    for (const auto& s : submeshes_) {
        // Written as t + 2 < size because size - 2 would wrap around for an empty list.
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const Vector3 a = vertices_[s[t]], b = vertices_[s[t + 1]], c = vertices_[s[t + 2]];
            // Clockwise seen from the front in a left-handed frame: (b - a) x (c - a) points out.
            // Its length is twice the area, which weights larger faces more.
            const Vector3 face = Vector3::Cross(b - a, c - a);
            // With a = (0, 0, 0), b = (0, 1, 0), c = (1, 0, 0) the face vector is (0, 0, -1),
            // towards a viewer on the -z side. Vertices shared by index are smoothed across faces;
            // duplicates at the same position keep separate normals, giving a hard edge.
            n[s[t]] += face;
            n[s[t + 1]] += face;
            n[s[t + 2]] += face;
        }
    }
    for (Vector3& v : n)
        v = v.Normalized();
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateTangents() {
    const size_t count = vertices_.size();
    // Both streams must match the vertex count, as they are indexed by vertex below; otherwise the
    // old tangents stay.
    if (uv_.size() != count || normals_.size() != count) return;
    std::vector<Vector3> tan(count, Vector3::zero()), bit(count, Vector3::zero());
    for (const auto& s : submeshes_) {
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            const uint32_t i0 = s[t], i1 = s[t + 1], i2 = s[t + 2];
            const Vector3 e1 = vertices_[i1] - vertices_[i0], e2 = vertices_[i2] - vertices_[i0];
            const Vector2 d1 = uv_[i1] - uv_[i0], d2 = uv_[i2] - uv_[i0];
            const float det = d1.x * d2.y - d2.x * d1.y;
            // A triangle with no area in UV space has no direction in which u grows, and dividing
            // by its determinant would blow up the sums.
            if (std::fabs(det) < 1e-12f) continue;
            const float r = 1.0f / det;
            // Solves e1 = d1.x * T + d1.y * B and e2 = d2.x * T + d2.y * B for T, the direction of
            // growing u, and B, that of growing v. Edges along x and y with UV steps (1, 0) and
            // (0, 1) give T = x and B = y.
            const Vector3 sdir = (e1 * d2.y - e2 * d1.y) * r;
            const Vector3 tdir = (e2 * d1.x - e1 * d2.x) * r;
            for (uint32_t i : {i0, i1, i2}) {
                tan[i] += sdir;
                bit[i] += tdir;
            }
        }
    }
    tangents_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vector3 nrm = normals_[i];
        // Removes the part along the normal so the tangent lies in the surface; this relies on
        // unit-length normals.
        Vector3 t = (tan[i] - nrm * Vector3::Dot(nrm, tan[i])).Normalized();
        // The sign lets the bitangent be rebuilt as cross(normal, tangent) * w. Normal (0, 0, -1)
        // and tangent (1, 0, 0) cross to (0, -1, 0), so v growing along +y gives -1, and a UV
        // mirrored in u gives +1.
        const float w = Vector3::Dot(Vector3::Cross(nrm, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        tangents_[i] = Vector4(t.x, t.y, t.z, w);
    }
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds(Vector3::zero(), Vector3::zero());
        return;
    }
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    // Bounds takes centre and full size: corners (-1, 0, 0) and (3, 2, 0) give centre (1, 1, 0)
    // and size (4, 2, 0).
    bounds_ = Bounds((mn + mx) * 0.5f, mx - mn);
}

void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    uv_.clear();
    uv2_.clear();
    colors_.clear();
    boneWeights_.clear();
    // Leaves one empty submesh, the minimum SetSubMeshCount also keeps. The index format is not
    // reset.
    submeshes_.assign(1, {});
    bindposes.clear();
    bounds_ = Bounds(Vector3::zero(), Vector3::zero());
    Touch();
}

}  // namespace engine
