/*
 * Ties a graphic to its object's rectangle, which Awake adds when missing and the default hit test
 * asks about the screen point.
 */
#include "engine/ui/graphic.h"

#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

REFLECT(Graphic, FIELD(color), FIELD(raycastTarget));

RectTransform* Graphic::rectTransform() const {
    return ComponentCast<RectTransform>(&transform());
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

void Graphic::Awake() {
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    const RectTransform* rt = rectTransform();
    // Without a rectangle the graphic cannot be hit.
    return rt && rt->ContainsScreenPoint(screenPoint);
}

}  // namespace engine
