#pragma once

// Animatable UI properties for clips: "color.r|g|b|a" of any Graphic (Image, Text) and "alpha" of a
// CanvasGroup, with rest values. Header-only so that engine_anim does not depend on engine_ui; the
// executable calls RegisterUiAnimationProperties() once at start-up.

#include <string>

#include "engine/anim/animation_properties.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine {

inline void RegisterUiAnimationProperties() {
    for (int channel = 0; channel < 4; ++channel) {
        const std::string name = std::string("color.") + "rgba"[channel];
        AnimationProperties::Register(
            "Graphic", name,
            {[channel](Component& c) { return static_cast<Graphic&>(c).color[channel]; },
             [channel](Component& c, float v) { static_cast<Graphic&>(c).color[channel] = v; }});
    }
    AnimationProperties::Register("CanvasGroup", "alpha",
                                  {[](Component& c) { return static_cast<CanvasGroup&>(c).alpha; },
                                   [](Component& c, float v) { static_cast<CanvasGroup&>(c).alpha = v; }});
}

}  // namespace engine
