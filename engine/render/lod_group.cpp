/*
 * Picks one level of detail from the group's apparent height and hides the renderers of the others
 * through their lodCulled flag. Apply writes the flags for one camera, so they hold the result of
 * the latest call until it runs again or the group is disabled or destroyed.
 */
#include "engine/render/lod_group.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/render_registry.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/scene/transform.h"

namespace engine {

// The flags live in the renderers, so they are reset here; otherwise a hidden renderer would stay
// hidden after its group is gone.
LODGroup::~LODGroup() {
    RenderRegistry::Remove(RenderRegistry::lodGroups(), this);
    for (LOD& l : lods)
        for (auto& r : l.renderers)
            if (r) r->lodCulled = false;
}

void LODGroup::OnComponentEnable() {
    RenderRegistry::Add(RenderRegistry::lodGroups(), this);
}

void LODGroup::OnComponentDisable() {
    RenderRegistry::Remove(RenderRegistry::lodGroups(), this);
    for (LOD& l : lods)
        for (auto& r : l.renderers)
            if (r) r->lodCulled = false;
}

float LODGroup::RelativeHeight(const Camera& camera) const {
    const Transform& t = transform();
    const Vector3 s = t.LossyScale();
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const Vector3 ref = t.TransformPoint(localReferencePoint);
    const float d = Vector3::Distance(ref, camera.transform().Position());
    const float halfTan = std::tan(camera.fieldOfView * Mathf::Deg2Rad * 0.5f);
    // At the reference point the height has no finite value; infinity reaches any finite threshold
    // and so selects level 0.
    if (d < 1e-6f || halfTan <= 0) return std::numeric_limits<float>::infinity();
    // Size 2, scale 1, distance 10 and a 90 degree field of view give 2 / (2 * 10 * 1) = 0.1; a
    // bias of 2 doubles it to 0.2.
    return size * scale / (2 * d * halfTan) * QualitySettings::lodBias;
}

int LODGroup::ActiveLOD(const Camera& camera) const {
    if (lods.empty()) return -1;
    // A forced level ignores distance and is capped at the last one: 5 with three levels gives 2.
    if (forced_ >= 0) return std::min(forced_, static_cast<int>(lods.size()) - 1);
    const float h = RelativeHeight(camera);
    // With thresholds 0.6, 0.3 and 0.1, a height of 0.35 picks level 1 and 0.05 picks none.
    for (size_t i = 0; i < lods.size(); ++i)
        if (h >= lods[i].screenRelativeTransitionHeight) return static_cast<int>(i);
    return -1;
}

void LODGroup::Apply(const Camera& camera) {
    const int active = enabled ? ActiveLOD(camera) : 0;
    // An active level of -1 matches no index, so every listed renderer is culled.
    for (size_t i = 0; i < lods.size(); ++i)
        for (auto& r : lods[i].renderers)
            if (r) r->lodCulled = static_cast<int>(i) != active;
    // A renderer listed in the active level and another one stays drawn.
    if (active >= 0)
        for (auto& r : lods[static_cast<size_t>(active)].renderers)
            if (r) r->lodCulled = false;
}

}  // namespace engine
