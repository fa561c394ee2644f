#pragma once
// Triangle mesh built at run time. Triangles are wound clockwise seen from their front side (left-handed
// world), which RecalculateNormals and the primitive builders follow.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/bounds.h"
#include "engine/base/color.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/base/vector4.h"
#include "engine/render/gpu_resource.h"

namespace engine {

enum class IndexFormat { UInt16, UInt32 };

// Up to four bone influences per vertex; weights sum to 1 (unused slots weigh 0).
struct BoneWeight {
    int boneIndex0 = 0, boneIndex1 = 0, boneIndex2 = 0, boneIndex3 = 0;
    float weight0 = 1, weight1 = 0, weight2 = 0, weight3 = 0;
};

class Mesh {
public:
    std::string name;

    // Vertex streams. Optional streams are either empty or as long as vertices.
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Vector2>& uv() const { return uv_; }
    const std::vector<Vector2>& uv2() const { return uv2_; }
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
    // Setting vertices or triangles also recalculates the bounds.
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> v);
    void SetTangents(std::vector<Vector4> v);
    void SetUVs(std::vector<Vector2> v);
    void SetUV2s(std::vector<Vector2> v);
    void SetColors(std::vector<Color> v);
    void SetBoneWeights(std::vector<BoneWeight> v);
    // Bind poses: inverse of each bone's local-to-mesh matrix at bind time (column-major 4x4).
    std::vector<std::array<float, 16>> bindposes;

    int vertexCount() const { return static_cast<int>(vertices_.size()); }

    // Submeshes: one index list per material slot.
    int subMeshCount() const { return static_cast<int>(submeshes_.size()); }
    void SetSubMeshCount(int count);
    // Indices are checked against the vertex count; out-of-range indices are refused (returns false).
    bool SetTriangles(std::vector<uint32_t> triangles, int submesh = 0);
    const std::vector<uint32_t>& GetTriangles(int submesh = 0) const;
    std::vector<uint32_t> triangles() const;  // all submeshes concatenated
    // UInt16 refuses meshes above 65535 vertices; the GL backend uploads 16-bit indices for it.
    IndexFormat indexFormat() const { return indexFormat_; }
    bool SetIndexFormat(IndexFormat format);

    // Area-weighted face normals averaged per vertex (shared vertices give smooth shading).
    void RecalculateNormals();
    // Per-vertex tangents from uv; w = handedness (+1 or -1).
    void RecalculateTangents();
    void RecalculateBounds();
    const Bounds& bounds() const { return bounds_; }
    void SetBounds(const Bounds& b) { bounds_ = b; }

    void Clear();  // drops every stream and submesh
    // Bumped by every change; backends re-upload when it differs from their copy.
    uint64_t version() const { return version_; }
    void MarkDynamic() { dynamic_ = true; }  // hint: rewritten often
    bool dynamic() const { return dynamic_; }

    mutable std::unique_ptr<GpuResource> gpu;

private:
    void Touch() { ++version_; }

    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Vector2> uv_;
    std::vector<Vector2> uv2_;
    std::vector<Color> colors_;
    std::vector<BoneWeight> boneWeights_;
    std::vector<std::vector<uint32_t>> submeshes_ = std::vector<std::vector<uint32_t>>(1);
    IndexFormat indexFormat_ = IndexFormat::UInt16;
    Bounds bounds_{};
    uint64_t version_ = 1;
    bool dynamic_ = false;
};

}  // namespace engine
