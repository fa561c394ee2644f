#pragma once

// Tweens of UI widgets. Header-only so that engine_tween does not depend on engine_ui; each tween is bound
// to its widget and stops silently when the widget is destroyed.

#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace engine::TweenUI {

inline Tween Alpha(CanvasGroup& group, float to, float duration) {
    Ref<CanvasGroup> ref(group);
    return Tween::Alpha([ref] { return ref ? ref->alpha : 0.0f; },
                        [ref](float a) {
                            if (ref) ref->alpha = a;
                        },
                        to, duration)
        .SetTarget(group);
}

// The alpha of the graphic's colour.
inline Tween Alpha(Graphic& graphic, float to, float duration) {
    Ref<Graphic> ref(graphic);
    return Tween::Alpha([ref] { return ref ? ref->color.a : 0.0f; },
                        [ref](float a) {
                            if (ref) ref->color.a = a;
                        },
                        to, duration)
        .SetTarget(graphic);
}

inline Tween ColorTo(Graphic& graphic, Color to, float duration) {
    Ref<Graphic> ref(graphic);
    return Tween::ColorTo([ref] { return ref ? ref->color : Color(); },
                          [ref](Color c) {
                              if (ref) ref->color = c;
                          },
                          to, duration)
        .SetTarget(graphic);
}

}  // namespace engine::TweenUI
