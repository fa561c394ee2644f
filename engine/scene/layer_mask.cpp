/*
 * Translates between layer names and numbers through the current engine's settings; with no
 * engine, only "Default" and layer 0 are known.
 */
#include "engine/scene/layer_mask.h"

#include "engine/scene/engine.h"

namespace engine {

int LayerMask::NameToLayer(std::string_view name) {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->Settings().NameToLayer(name) : (name == "Default" ? 0 : -1);
}

std::string LayerMask::LayerToName(int layer) {
    const Engine* e = Engine::Current();
    return e != nullptr ? e->Settings().LayerToName(layer) : std::string(layer == 0 ? "Default" : "");
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    for (std::string_view n : names) {
        const int layer = NameToLayer(n);
        // Skips -1, since shifting by a negative count is undefined. Layers 0 and 3 give 1 | 8 =
        // 9.
        if (layer >= 0) mask |= 1u << layer;
    }
    return mask;
}

}  // namespace engine
