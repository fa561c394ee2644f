/*
 * Finds out what a collider belongs to and applies layers, tags and pushes to whole object trees.
 * The bike functions gather its rigidbodies anew on each call and treat them all alike. Nothing is
 * kept between calls.
 */
#include "level/objects/object_helpers.h"

#include <cmath>

#include "bike/bike_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace level_objects {

BikeController* GetBike(const engine::Collider& collider) {
    return collider.gameObject().GetComponentInParent<BikeController>(true);
}

int Layer(std::string_view layerName) {
    return engine::LayerMask::NameToLayer(layerName);
}

bool IsOnLayer(const engine::Collider& collider, std::string_view layerName) {
    const int layer = Layer(layerName);
    // NameToLayer's negative result for an unknown name is ruled out before the comparison.
    return layer >= 0 && collider.gameObject().layer() == layer;
}

void SetLayerRecursively(engine::SceneObject& root, int layer) {
    // Overwrites whatever layers the children had of their own.
    root.SetLayer(layer);
    for (engine::Transform* child : root.transform().Children())
        SetLayerRecursively(child->gameObject(), layer);
}

void SetTagRecursively(engine::SceneObject& root, std::string_view tag) {
    for (engine::Transform* child : root.transform().Children())
        SetTagRecursively(child->gameObject(), tag);
    root.SetTag(std::string(tag));
}

void AddAcceleration(engine::Rigidbody& body, engine::Vector3 acceleration) {
    body.AddForce(acceleration, engine::ForceMode::Acceleration);
}

void AddBikeAcceleration(BikeController& bike, engine::Vector3 acceleration) {
    // Acceleration mode leaves mass out, so light wheels and heavy body gain the same speed: 10
    // m/s² over a 0.02 s step adds 0.2 m/s to each.
    for (engine::Rigidbody* body : bike.gameObject().GetComponentsInChildren<engine::Rigidbody>())
        body->AddForce(acceleration, engine::ForceMode::Acceleration);
}

void AddBikeVelocityChange(BikeController& bike, engine::Vector3 change) {
    // The whole change lands at once, whatever the step length, so calling this every step adds
    // up.
    for (engine::Rigidbody* body : bike.gameObject().GetComponentsInChildren<engine::Rigidbody>())
        body->AddForce(change, engine::ForceMode::VelocityChange);
}

void SetBikeVelocity(BikeController& bike, engine::Vector3 velocity) {
    // Replaces the velocity instead of adding to it; differences between the bodies are lost.
    for (engine::Rigidbody* body : bike.gameObject().GetComponentsInChildren<engine::Rigidbody>())
        body->SetVelocity(velocity);
}

float DistanceIgnoreY(engine::Vector3 a, engine::Vector3 b) {
    // Height is left out: (0, 0, 0) and (3, 10, 4) are 5 apart.
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace level_objects
