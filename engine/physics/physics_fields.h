#pragma once
// Content forms of physics values for reflected fields outside the physics components.

#include <memory>

#include "engine/physics/physics_types.h"
#include "engine/scene/reflection.h"

namespace engine {

// An inline material: {"dynamicFriction": 0.2, "staticFriction": 0.2, "bounciness": 0,
// "frictionCombine": 2, "bounceCombine": 0}; null for the default. Copies share the material.
template <>
struct FieldTraits<std::shared_ptr<PhysicMaterial>> {
    static bool Read(std::shared_ptr<PhysicMaterial>& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(std::shared_ptr<PhysicMaterial>& copy, const std::shared_ptr<PhysicMaterial>& original,
                      CloneContext&) {
        copy = original;
    }
};

}  // namespace engine
