#pragma once

#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

#include <vector>

// On a bike's garage template: the part objects that make up its menu model and where the assembled model
// sits.
class MenuBikeParts : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> MenuBikeGameObjects;
    engine::Vector3 OffsetForBikeParts;          // local position of the assembled model
    engine::Vector3 OffsetRotationForBikeParts;  // local Euler angles, degrees

    const std::vector<engine::Ref<engine::SceneObject>>& GetMenuBikeGameObjects() const {
        return MenuBikeGameObjects;
    }
    // Per part: its local position plus those of its ancestors (rotations and scales not applied).
    std::vector<engine::Vector3> GetMenuBikeObjectPositionsWitParentDisplacement() const;
};
