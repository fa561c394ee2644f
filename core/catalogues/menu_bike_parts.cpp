/*
 * Adds up local positions along the parent chain of each part of a bike's menu model.
 */
#include "core/catalogues/menu_bike_parts.h"

#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

std::vector<engine::Vector3> MenuBikeParts::GetMenuBikeObjectPositionsWitParentDisplacement() const {
    std::vector<engine::Vector3> out;
    for (const auto& part : MenuBikeGameObjects) {
        engine::Vector3 sum;
        // A reference that gives no object still adds an entry, so result i always belongs to
        // MenuBikeGameObjects[i].
        if (const engine::SceneObject* object = part.Get()) {
            const engine::Transform* t = &object->transform();
            // At most the part and 1001 ancestors.
            for (int depth = 0; t && depth <= 1001; ++depth, t = t->Parent())
                sum = sum + t->LocalPosition();
        }
        out.push_back(sum);
    }
    return out;
}

REFLECT(MenuBikeParts, FIELD(MenuBikeGameObjects), FIELD(OffsetForBikeParts),
        FIELD(OffsetRotationForBikeParts));
