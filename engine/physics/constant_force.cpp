/*
 * Adds four stored vectors to the object's Rigidbody on each Apply call; enabling registers the
 * component with PhysicsSystem, and disabling or destroying it unregisters it.
 */
#include "engine/physics/constant_force.h"

#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

namespace engine {

ConstantForce::~ConstantForce() {
    if (system_) system_->Unregister(this);
}

void ConstantForce::OnComponentEnable() {
    system_ = PhysicsSystem::Get();
    if (system_) system_->Register(this);
}

void ConstantForce::OnComponentDisable() {
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

void ConstantForce::Apply() {
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    // Without a Rigidbody, or while its rec() is null, nothing is added.
    if (!rb || !rb->rec()) return;
    rb->AddForce(force);
    rb->AddRelativeForce(relativeForce);
    rb->AddTorque(torque);
    rb->AddRelativeTorque(relativeTorque);
}

}  // namespace engine
