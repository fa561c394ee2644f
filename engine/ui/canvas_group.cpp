/*
 * Answers what the enabled groups on a transform and above it allow by walking up to the root on
 * every call, so nothing is cached and changed fields count at once. Alpha multiplies along the
 * way, while one refusing group settles either input question.
 */
#include "engine/ui/canvas_group.h"

#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {

REFLECT(CanvasGroup, FIELD(alpha), FIELD(interactable), FIELD(blocksRaycasts));

float CanvasGroup::AlphaAt(const Transform& t) {
    float a = 1.0f;
    for (const Transform* p = &t; p; p = p->Parent()) {
        for (CanvasGroup* g : p->GetComponents<CanvasGroup>()) {
            // Clamped per group, so an alpha of 2 cannot offset a 0.5 above it.
            if (g->enabled()) a *= Mathf::Clamp01(g->alpha);
        }
    }
    return a;
}

bool CanvasGroup::InteractableAt(const Transform& t) {
    for (const Transform* p = &t; p; p = p->Parent()) {
        for (CanvasGroup* g : p->GetComponents<CanvasGroup>()) {
            if (g->enabled() && !g->interactable) return false;
        }
    }
    return true;
}

bool CanvasGroup::BlocksRaycastsAt(const Transform& t) {
    for (const Transform* p = &t; p; p = p->Parent()) {
        for (CanvasGroup* g : p->GetComponents<CanvasGroup>()) {
            if (g->enabled() && !g->blocksRaycasts) return false;
        }
    }
    return true;
}

}  // namespace engine
