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

// Skins a mesh on the CPU from bone transforms: bone i of the mesh's bone weights is bones[i], posed by the
// mesh's bindposes (a missing bindpose counts as the inverse of the bone's pose at the first draw). Without
// bones it draws like a MeshRenderer.
class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    std::vector<Ref<Transform>> bones;
    Ref<Transform> rootBone;

    Bounds bounds() const override;
    void PrepareFrame(const Camera* facing) override;
    void Collect(RenderCollector& out) const override;

    const Mesh& skinnedMesh() const { return skinned_; }  // last skinned result, world space

private:
    Mesh skinned_;
    bool skinnedValid_ = false;
    const Mesh* skinnedFrom_ = nullptr;
    uint64_t skinnedVersion_ = 0;
    std::vector<rmath::Mat4> bindCache_;  // bindposes taken from the bones when the mesh has none
    std::vector<bool> bindCached_;
};

}  // namespace engine
