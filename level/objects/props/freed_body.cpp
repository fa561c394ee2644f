/*
 * Sets up the rigid body of a prop that has come loose, and later returns the prop to a given pose
 * without that body. Nothing is stored here: the caller keeps the pose and says whether its
 * position is local.
 */
#include "level/objects/props/freed_body.h"

#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace freed_body {

void Configure(engine::Rigidbody& body, float mass, float drag, float angularDrag,
               engine::RigidbodyConstraints constraints) {
    body.SetMass(mass);
    body.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    body.SetConstraints(constraints);
    // Keeps a fast piece from passing through thin colliders between two physics steps.
    body.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    body.SetUseGravity(true);
    body.SetDrag(drag);
    body.SetAngularDrag(angularDrag);
}

void RestoreAndRemove(engine::SceneObject& piece, engine::Vector3 position, engine::Quaternion rotation,
                      bool local) {
    engine::Transform& t = piece.transform();
    const engine::Transform* parent = t.Parent();
    // The body takes a world position. Under an unrotated, unscaled parent at (10, 0, 0), local
    // (1, 0, 0) becomes (11, 0, 0); without a parent the two are the same.
    const engine::Vector3 world = local && parent != nullptr ? parent->TransformPoint(position) : position;
    if (engine::Rigidbody* body = piece.GetComponent<engine::Rigidbody>()) {
        body->SetPosition(world);
        body->SetRotation(rotation);
        body->SetVelocity(engine::Vector3::zero());
        body->SetAngularVelocity(engine::Vector3::zero());
        // Gone before the transform is written below, so the body cannot move the piece
        // afterwards.
        engine::DestroyImmediate(body);
    }
    if (local) {
        t.SetLocalPosition(position);
    } else {
        t.SetPosition(position);
    }
    t.SetRotation(rotation);
}

}  // namespace freed_body
