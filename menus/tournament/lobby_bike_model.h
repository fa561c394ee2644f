#pragma once

#include "core/catalogues/bike.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// The bike a rider brings to the versus lobby, standing on its spot: the bike's garage model, or, for a
// bike without one, a model of simple shapes in the bike's own colour.
namespace lobby_bike_model {

engine::SceneObject* Spawn(Bike bike, engine::Transform& spot);

}  // namespace lobby_bike_model
