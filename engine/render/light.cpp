/*
 * Keeps the registry's list of lights in step with the component's enable and disable callbacks,
 * and removes the light on destruction.
 */
#include "engine/render/light.h"

#include "engine/render/render_registry.h"

namespace engine {

// The list holds raw pointers, so the light must leave it before its memory goes.
Light::~Light() {
    RenderRegistry::Remove(RenderRegistry::lights(), this);
}
void Light::OnComponentEnable() {
    RenderRegistry::Add(RenderRegistry::lights(), this);
}
void Light::OnComponentDisable() {
    RenderRegistry::Remove(RenderRegistry::lights(), this);
}

}  // namespace engine
