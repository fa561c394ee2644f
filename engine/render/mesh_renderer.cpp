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
    if (skinnedValid_) return skinned_.bounds();
    if (!sharedMesh) return Bounds(transform().Position(), Vector3::zero());
    return TransformBounds(sharedMesh->bounds(), ModelMatrix(transform()));
}

void SkinnedMeshRenderer::PrepareFrame(const Camera*) {
    skinnedValid_ = false;
    if (!sharedMesh || bones.empty()) return;
    const Mesh& src = *sharedMesh;
    const size_t n = src.vertices().size();
    if (src.boneWeights().size() != n) return;

    std::vector<rmath::Mat4> pose(bones.size(), ModelMatrix(transform()));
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
                bindCache_[b] = rmath::Inverse(world);
                bindCached_[b] = true;
            }
            bind = bindCache_[b];
        }
        pose[b] = world * bind;
    }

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
        if (hasN) nrm[i] = Vector3(q.x, q.y, q.z).Normalized();
    }
    if (skinnedFrom_ != &src || skinnedVersion_ != src.version()) {  // new topology: copy it once
        skinnedFrom_ = &src;
        skinnedVersion_ = src.version();
        skinned_.Clear();
        skinned_.MarkDynamic();
        skinned_.SetIndexFormat(src.indexFormat() == IndexFormat::UInt32 || n > 65536 ? IndexFormat::UInt32
                                                                                      : IndexFormat::UInt16);
        skinned_.SetVertices(std::move(v));
        skinned_.SetUVs(src.uv());
        skinned_.SetColors(src.colors());
        skinned_.SetSubMeshCount(src.subMeshCount());
        for (int s = 0; s < src.subMeshCount(); ++s)
            skinned_.SetTriangles(src.GetTriangles(s), s);
    } else {
        skinned_.SetVertices(std::move(v));
    }
    if (hasN) skinned_.SetNormals(std::move(nrm));
    skinnedValid_ = true;
}

void SkinnedMeshRenderer::Collect(RenderCollector& out) const {
    if (skinnedValid_) {
        CollectMesh(*this, skinned_, rmath::Mat4::Identity(), skinned_.bounds(), out);
        return;
    }
    if (!sharedMesh) return;
    const rmath::Mat4 model = ModelMatrix(transform());
    CollectMesh(*this, *sharedMesh, model, TransformBounds(sharedMesh->bounds(), model), out);
}

}  // namespace engine
