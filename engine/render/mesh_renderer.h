#pragma once

#include <memory>

#include "engine/render/mesh.h"
#include "engine/render/render_math.h"
#include "engine/render/renderer.h"
#include "engine/scene/ref.h"

namespace engine {

// Draws a mesh; submesh i uses material slot i (the last material repeats for extra submeshes, as does a
// single material over a multi-part mesh).
class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> mesh;

    Bounds bounds() const override;
    void Collect(RenderCollector& out) const override;
};

// Draws a mesh deformed by bone transforms: bone i of the mesh's bone weights is bones[i], posed by the
// mesh's bindposes (a missing bindpose counts as the inverse of the bone's pose at the first draw). Up to
// kMaxGpuBones bones the backend skins the vertices from the bone matrices; with more the renderer skins on
// the CPU. Without bones or bone weights it draws like a MeshRenderer.
class SkinnedMeshRenderer : public Renderer {
public:
    static constexpr int kMaxGpuBones = 32;

    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    Bounds bounds() const override;
    void PrepareFrame(const Camera* facing) override;
    void Collect(RenderCollector& out) const override;

    // Skins the mesh on the CPU with the bones as they stand now, into out (world space).
    void BakeMesh(Mesh& out);
    // World matrices of the skin as of the last PrepareFrame or BakeMesh: bone world x bindpose, per bone.
    const std::vector<rmath::Mat4>& BoneMatrices() const { return *palette_; }

private:
    // Bone matrices and world bounds for the current pose; false when the mesh cannot be skinned.
    bool UpdatePalette();
    void UpdateBoneBoxes(const Mesh& src);
    void SkinOnCpu(const Mesh& src, Mesh& out) const;

    std::shared_ptr<std::vector<rmath::Mat4>> palette_ = std::make_shared<std::vector<rmath::Mat4>>();
    Bounds skinnedBounds_{};
    bool skinnedValid_ = false;
    bool cpuSkinned_ = false;
    Mesh cpuMesh_;  // the CPU result when there are too many bones for the backend
    const Mesh* boxesFrom_ = nullptr;
    uint64_t boxesVersion_ = 0;
    std::vector<Bounds> boneBoxes_;  // per bone, mesh-space box of the vertices it moves
    std::vector<bool> boneUsed_;
    std::vector<rmath::Mat4> bindCache_;  // bindposes taken from the bones when the mesh has none
    std::vector<bool> bindCached_;
};

}  // namespace engine
