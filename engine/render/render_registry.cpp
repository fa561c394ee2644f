/*
 * Keeps one process-wide list per kind of render component. Each is a function-local static, built
 * on first call, so it is ready even during static initialisation. The lists are returned by
 * reference and do not own their components.
 */
#include "engine/render/render_registry.h"

namespace engine {

std::vector<Renderer*>& RenderRegistry::renderers() {
    static std::vector<Renderer*> list;
    return list;
}
std::vector<Camera*>& RenderRegistry::cameras() {
    static std::vector<Camera*> list;
    return list;
}
std::vector<Light*>& RenderRegistry::lights() {
    static std::vector<Light*> list;
    return list;
}
std::vector<ParticleSystem*>& RenderRegistry::particleSystems() {
    static std::vector<ParticleSystem*> list;
    return list;
}
std::vector<TrailRenderer*>& RenderRegistry::trails() {
    static std::vector<TrailRenderer*> list;
    return list;
}
std::vector<LODGroup*>& RenderRegistry::lodGroups() {
    static std::vector<LODGroup*> list;
    return list;
}

}  // namespace engine
