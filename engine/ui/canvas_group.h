#pragma once
// Alpha and input switches for a whole subtree: alpha multiplies down the hierarchy, interactable false
// turns off every selectable below, blocksRaycasts false lets pointers pass through every graphic below.

#include "engine/scene/behaviour.h"

namespace engine {

class Transform;

class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;  // 0..1
    bool interactable = true;
    bool blocksRaycasts = true;

    // Product of the alphas of the enabled groups on t and its ancestors.
    static float AlphaAt(const Transform& t);
    // False when an enabled group on t or an ancestor is not interactable.
    static bool InteractableAt(const Transform& t);
    // False when an enabled group on t or an ancestor does not block raycasts.
    static bool BlocksRaycastsAt(const Transform& t);
};

}  // namespace engine
