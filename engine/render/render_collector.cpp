/*
 * Turns scene transforms into render matrices and world boxes, then packs each valid mesh and
 * material pair into an Item that carries what later culling and sorting need.
 */
#include "engine/render/render_collector.h"

#include <cmath>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/transform.h"

namespace engine {

rmath::Mat4 ModelMatrix(const Transform& t) {
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    const Vector3 s = t.LossyScale();
    return rmath::TRS({p.x, p.y, p.z}, q.x, q.y, q.z, q.w, {s.x, s.y, s.z});
}

// The centre moves as a point, while extents go through absolute matrix values so that rotated
// corners stay inside: unit extents turned 45 degrees about z give 1.414 along x and y.
Bounds TransformBounds(const Bounds& local, const rmath::Mat4& m) {
    const Vector3 c = local.center, e = local.extents;
    Vector3 nc, ne;
    for (int r = 0; r < 3; ++r) {
        nc[r] = m.at(r, 0) * c.x + m.at(r, 1) * c.y + m.at(r, 2) * c.z + m.at(r, 3);
        ne[r] = std::fabs(m.at(r, 0)) * e.x + std::fabs(m.at(r, 1)) * e.y + std::fabs(m.at(r, 2)) * e.z;
    }
    // Bounds takes a full size, so the half extents are doubled.
    return Bounds(nc, ne * 2.0f);
}

void RenderCollector::Add(const Mesh* mesh, int submesh, const Material* material, const rmath::Mat4& model,
                          const Bounds& worldBounds, bool castShadows, bool receiveShadows, int sortingOrder,
                          bool doubleSided) {
    if (mesh == nullptr || material == nullptr || submesh < 0 || submesh >= mesh->subMeshCount()) return;
    if (mesh->GetTriangles(submesh).empty()) return;
    Item item;
    item.draw.mesh = mesh;
    item.draw.submesh = submesh;
    item.draw.material = material;
    item.draw.model = model;
    item.draw.castShadows = castShadows && !material->IsTransparent() && material->shader != ShaderKind::Sky;
    item.draw.receiveShadows = receiveShadows;
    item.draw.doubleSided = doubleSided || material->shader == ShaderKind::Sky;  // a dome is seen from inside
    // The determinant of the upper 3x3 part goes negative when an odd number of axes is flipped:
    // scale (-1, 1, 1) gives -1, while (-1, -1, 1) gives 1.
    const float det = model.at(0, 0) * (model.at(1, 1) * model.at(2, 2) - model.at(1, 2) * model.at(2, 1)) -
                      model.at(0, 1) * (model.at(1, 0) * model.at(2, 2) - model.at(1, 2) * model.at(2, 0)) +
                      model.at(0, 2) * (model.at(1, 0) * model.at(2, 1) - model.at(1, 1) * model.at(2, 0));
    item.draw.mirrored = det < 0;
    item.worldBounds = worldBounds;
    item.sortingOrder = sortingOrder;
    item.transparent = material->IsTransparent();
    items_.push_back(item);
}

}  // namespace engine
