/*
 * Turns mesh renderers into draw items, one per submesh. MeshRenderer adds its mesh with its own
 * model matrix. SkinnedMeshRenderer works in two steps: PrepareFrame computes the bone matrices
 * and world bounds, and skins on the CPU when there are too many bones, then Collect adds items
 * from that stored state. Skinned vertices end up in world space, so they are drawn with an
 * identity model matrix. If skinning is not possible, the undeformed mesh is drawn with the
 * renderer's matrix.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/render/render_collector.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {

void CollectMesh(const Renderer& r, const Mesh& mesh, const rmath::Mat4& model, const Bounds& world,
                 RenderCollector& out) {
    const auto& mats = r.sharedMaterials();
    if (mats.empty()) return;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
        // Submeshes beyond the last material reuse it: with two materials, submeshes 0, 1 and 2
        // get materials 0, 1 and 1. The empty check above keeps size() - 1 from wrapping around.
        const Material* m = mats[std::min<size_t>(static_cast<size_t>(s), mats.size() - 1)].get();
        out.Add(&mesh, s, m, model, world, r.castShadows, r.receiveShadows, r.sortingOrder);
    }
}

}  // namespace

Bounds MeshRenderer::bounds() const {
    if (!mesh) return Bounds(transform().Position(), Vector3::zero());
    return TransformBounds(mesh->bounds(), ModelMatrix(transform()));
}

void MeshRenderer::Collect(RenderCollector& out) const {
    if (!mesh) return;
    const rmath::Mat4 model = ModelMatrix(transform());
    CollectMesh(*this, *mesh, model, TransformBounds(mesh->bounds(), model), out);
}

Bounds SkinnedMeshRenderer::bounds() const {
    // These are the bounds of the last successful pose update, so bones moved since then do not
    // show until the next one.
    if (skinnedValid_) return skinnedBounds_;
    if (!sharedMesh) return Bounds(transform().Position(), Vector3::zero());
    return TransformBounds(sharedMesh->bounds(), ModelMatrix(transform()));
}

void SkinnedMeshRenderer::UpdateBoneBoxes(const Mesh& src) {
    // Building the boxes visits every vertex, so they are kept until the mesh, its version or the
    // number of bones changes. Moving bones does not matter here, as the boxes are in mesh space.
    if (boxesFrom_ == &src && boxesVersion_ == src.version() && boneBoxes_.size() == bones.size()) return;
    boxesFrom_ = &src;
    boxesVersion_ = src.version();
    boneBoxes_.assign(bones.size(), Bounds());
    boneUsed_.assign(bones.size(), false);
    const int boneCount = static_cast<int>(bones.size());
    for (size_t i = 0; i < src.vertices().size(); ++i) {
        const BoneWeight& w = src.boneWeights()[i];
        const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        for (int k = 0; k < 4; ++k) {
            // SkinOnCpu skips the same influences, so a box covers just the vertices its bone
            // moves.
            if (wt[k] == 0.0f || idx[k] < 0 || idx[k] >= boneCount) continue;
            const auto b = static_cast<size_t>(idx[k]);
            if (!boneUsed_[b]) {
                // The first vertex starts the box as a point; encapsulating into the default
                // Bounds would leave that default box inside the result.
                boneBoxes_[b] = Bounds(src.vertices()[i], Vector3::zero());
                boneUsed_[b] = true;
            } else {
                boneBoxes_[b].Encapsulate(src.vertices()[i]);
            }
        }
    }
}

bool SkinnedMeshRenderer::UpdatePalette() {
    // Cleared first, so that each early return makes bounds and Collect fall back to the
    // undeformed mesh.
    skinnedValid_ = false;
    if (!sharedMesh || bones.empty()) return false;
    const Mesh& src = *sharedMesh;
    if (src.boneWeights().size() != src.vertices().size() || src.vertices().empty()) return false;

    // Draw items of the last frame may still hold the old matrices: write into a fresh list then.
    if (palette_.use_count() > 1) palette_ = std::make_shared<std::vector<rmath::Mat4>>();
    std::vector<rmath::Mat4>& pose = *palette_;
    // Every slot starts with the renderer's own matrix, so a bone skipped below does not keep a
    // matrix from an earlier frame.
    pose.assign(bones.size(), ModelMatrix(transform()));
    // The cached bind matrices last as long as the number of bones stays the same.
    if (bindCache_.size() != bones.size()) {
        bindCache_.assign(bones.size(), rmath::Mat4::Identity());
        bindCached_.assign(bones.size(), false);
    }
    for (size_t b = 0; b < bones.size(); ++b) {
        Transform* bone = bones[b].Get();
        if (bone == nullptr) continue;  // a destroyed bone leaves its vertices with the renderer
        const rmath::Mat4 world = ModelMatrix(*bone);
        rmath::Mat4 bind;
        if (b < src.bindposes.size()) {
            bind.m = src.bindposes[b];
        } else {
            if (!bindCached_[b]) {
                // Taken once, at the first update that finds the bone alive. In that update world
                // * bind is the identity, so the vertices stay at their mesh coordinates; if the
                // bone then moves by (1, 0, 0), they move by (1, 0, 0) too.
                bindCache_[b] = rmath::Inverse(world);
                bindCached_[b] = true;
            }
            bind = bindCache_[b];
        }
        // Read from right to left: bind takes a mesh-space point into the bone's space, and world
        // places it in the scene.
        pose[b] = world * bind;
    }

    // Each vertex is a weighted mean of its bones' placements, so it lies inside the union of the bones'
    // placed boxes.
    UpdateBoneBoxes(src);
    bool any = false;
    for (size_t b = 0; b < bones.size(); ++b) {
        // A bone that moves no vertex has no meaningful box and would stretch the bounds to
        // wherever it stands.
        if (!boneUsed_[b]) continue;
        const Bounds placed = TransformBounds(boneBoxes_[b], pose[b]);
        if (!any) {
            skinnedBounds_ = placed;
            any = true;
        } else {
            skinnedBounds_.Encapsulate(placed);
        }
    }
    // No vertex has a usable influence, for instance because all bone indices are out of range.
    if (!any) return false;
    skinnedValid_ = true;
    return true;
}

// Needs a successful UpdatePalette for the same mesh just before: it relies on boneWeights being
// as long as vertices and on palette_ holding the current pose.
void SkinnedMeshRenderer::SkinOnCpu(const Mesh& src, Mesh& out) const {
    const std::vector<rmath::Mat4>& pose = *palette_;
    const size_t n = src.vertices().size();
    std::vector<Vector3> v(n), nrm;
    const bool hasN = src.normals().size() == n;
    if (hasN) nrm.resize(n);
    const int boneCount = static_cast<int>(pose.size());
    for (size_t i = 0; i < n; ++i) {
        const BoneWeight& w = src.boneWeights()[i];
        const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
        const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
        rmath::Vec3 p{}, q{};
        const Vector3 sv = src.vertices()[i];
        for (int k = 0; k < 4; ++k) {
            if (wt[k] == 0.0f || idx[k] < 0 || idx[k] >= boneCount) continue;
            const rmath::Mat4& m = pose[static_cast<size_t>(idx[k])];
            p = rmath::Add(p, rmath::Mul(rmath::TransformPoint(m, {sv.x, sv.y, sv.z}), wt[k]));
            if (hasN) {
                const Vector3 sn = src.normals()[i];
                q = rmath::Add(q, rmath::Mul(rmath::TransformDirection(m, {sn.x, sn.y, sn.z}), wt[k]));
            }
        }
        v[i] = Vector3(p.x, p.y, p.z);
        // A weighted sum of unit normals is shorter than 1 when they differ: two at right angles,
        // weighted 0.5 each, give about 0.71.
        if (hasN) nrm[i] = Vector3(q.x, q.y, q.z).Normalized();
    }
    // With matching vertex and submesh counts only positions and normals are replaced, which
    // spares copying uv, colours and indices each frame.
    if (out.vertexCount() != static_cast<int>(n) || out.subMeshCount() != src.subMeshCount()) {
        out.Clear();
        out.MarkDynamic();
        out.SetIndexFormat(src.indexFormat() == IndexFormat::UInt32 || n > 65536 ? IndexFormat::UInt32
                                                                                 : IndexFormat::UInt16);
        // Vertices must precede the triangles, whose indices are checked against the vertex count.
        out.SetVertices(std::move(v));
        out.SetUVs(src.uv());
        out.SetColors(src.colors());
        out.SetSubMeshCount(src.subMeshCount());
        for (int s = 0; s < src.subMeshCount(); ++s)
            out.SetTriangles(src.GetTriangles(s), s);
    } else {
        out.SetVertices(std::move(v));
    }
    if (hasN) out.SetNormals(std::move(nrm));
}

void SkinnedMeshRenderer::PrepareFrame(const Camera*) {
    cpuSkinned_ = false;
    if (!UpdatePalette()) return;
    // 32 bones still go to the backend as matrices; from 33 on, cpuMesh_ receives the deformed
    // vertices.
    if (palette_->size() > static_cast<size_t>(kMaxGpuBones)) {
        SkinOnCpu(*sharedMesh, cpuMesh_);
        cpuSkinned_ = true;
    }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    // The update also replaces the stored matrices and bounds, so BoneMatrices and bounds then
    // describe the baked pose. If it fails, out is left empty.
    if (!UpdatePalette()) {
        out.Clear();
        return;
    }
    SkinOnCpu(*sharedMesh, out);
}

void SkinnedMeshRenderer::Collect(RenderCollector& out) const {
    if (skinnedValid_ && cpuSkinned_) {
        CollectMesh(*this, cpuMesh_, rmath::Mat4::Identity(), skinnedBounds_, out);
        return;
    }
    if (!sharedMesh) return;
    if (skinnedValid_) {
        // The collector may already hold other renderers' items, so only those added from here on
        // get the bone matrices. Sharing palette_ with them raises its use count, which tells
        // UpdatePalette to write into a new list.
        const size_t first = out.items().size();
        CollectMesh(*this, *sharedMesh, rmath::Mat4::Identity(), skinnedBounds_, out);
        for (size_t i = first; i < out.items().size(); ++i)
            out.items()[i].draw.skin = palette_;
        return;
    }
    const rmath::Mat4 model = ModelMatrix(transform());
    CollectMesh(*this, *sharedMesh, model, TransformBounds(sharedMesh->bounds(), model), out);
}

}  // namespace engine
