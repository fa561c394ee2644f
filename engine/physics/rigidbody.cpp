/*
 * Keeps a scene component and its body in the physics world in step. The settings live in the
 * component, so they outlast the body: enabling builds a body and replays them into it, disabling
 * destroys it, and the setters update the field and also the body if there is one. Velocities,
 * centre of mass, inertia and pose are held by the world alone, so their getters need a fallback
 * for when no body exists. Calls to the world pass through World(), or through the enable and
 * disable path that sets up and clears the pointers it tests.
 */
#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

namespace {
// Shared by all instances. It counts creations and destructions alike, so destroying one body and
// making another moves it by two, where a count of live bodies would come back to the same number
// and hide the change.
std::uint64_t generation = 0;
}  // namespace

Rigidbody::Rigidbody() {
    ++generation;
}

Rigidbody::~Rigidbody() {
    // Bumped here and not in OnComponentDisable: a disabled component still exists, so a kept
    // lookup of it stays valid.
    ++generation;
    DestroyRec();
}

std::uint64_t Rigidbody::Generation() {
    return generation;
}

// Null whenever no body exists, which is what lets the setters and getters be called on a disabled
// component. rec_ is the part that changes: system_ keeps its value after a disable.
PhysicsWorld* Rigidbody::World() const {
    return rec_ && system_ ? &system_->world() : nullptr;
}

void Rigidbody::OnComponentEnable() {
    system_ = PhysicsSystem::Get();
    if (!system_) return;
    // The body must exist before the colliders are reattached below, since they are to form its
    // shape.
    CreateRec();
    system_->Register(this);
    system_->ReattachColliders(transform());
}

void Rigidbody::OnComponentDisable() {
    if (!system_) return;
    PhysicsSystem* system = system_;
    DestroyRec();
    system->Unregister(this);
    // Runs after DestroyRec, when rec_ is already null, so the colliders are sorted out again
    // without this body.
    system->ReattachColliders(transform());
}

void Rigidbody::OnTransformParentChanged() {
    // The system keeps bodies parents first, and a new parent can break that order. Without a body
    // there is no place in it to correct.
    if (system_ && rec_) system_->InvalidateOrder();
}

void Rigidbody::CreateRec() {
    PhysicsWorld& w = system_->world();
    const Transform& t = transform();
    rec_ = w.CreateBody({t.Position(), t.Rotation()}, static_cast<Component*>(this));
    w.SetMass(rec_, mass);
    w.SetDrag(rec_, drag);
    w.SetAngularDrag(rec_, angularDrag);
    w.SetUseGravity(rec_, useGravity);
    w.SetKinematic(rec_, isKinematic);
    w.SetCollisionDetectionMode(rec_, collisionDetectionMode);
    w.SetConstraints(rec_, constraints);
    w.SetMaxAngularVelocity(rec_, maxAngularVelocity);
    w.SetSolverIterations(rec_, solverIterations);
    // Skipped only when both are negative, leaving the world's own thresholds in force. With 0.2
    // and -1 the call is made and the -1 is passed on as it is.
    if (sleepLinearThreshold >= 0.0f || sleepAngularThreshold >= 0.0f)
        w.SetSleepThresholds(rec_, sleepLinearThreshold, sleepAngularThreshold);
    // By reference, because the world hands out a new id for each new body and
    // RemoveContactModifier needs the current one. The id given to the caller stays the same.
    for (Modifier& m : modifiers_)
        m.worldId = w.AddContactModifier(rec_, m.hook);
    // The body was just posed from this transform, so its present change count is recorded as
    // already dealt with.
    writtenChangeCount_ = t.ChangeCount();
    writtenPoseVersion_ = 0;
    interpolated_ = false;
}

void Rigidbody::DestroyRec() {
    // Makes a second call harmless, as when the destructor follows a disable.
    if (!rec_ || !system_) return;
    // Joints go first, while rec_ still points to a live body.
    system_->ReleaseJoints(this);
    system_->world().DestroyBody(rec_);  // its modifiers go with it
    rec_ = nullptr;
}

namespace {

// Returns true when the caller must stop, leaving both field and body as they were. The clamps in
// the setters would not catch these values: NaN < 0 is false, so a NaN drag would pass straight
// through.
bool Refused(const Component& c, const char* what, float value) {
    if (std::isfinite(value)) return false;
    Log::Error("Physics: refused non-finite {} ({}) on '{}'", what, value, c.name());
    return true;
}

}  // namespace

void Rigidbody::SetMass(float value) {
    if (Refused(*this, "mass", value)) return;
    // Zero and negative masses become a tiny positive one: -5 is stored as 1e-7.
    mass = value > 0.0f ? value : 1e-7f;
    if (PhysicsWorld* w = World()) w->SetMass(rec_, mass);
}

void Rigidbody::SetDrag(float value) {
    if (Refused(*this, "drag", value)) return;
    drag = value < 0.0f ? 0.0f : value;
    if (PhysicsWorld* w = World()) w->SetDrag(rec_, drag);
}

void Rigidbody::SetAngularDrag(float value) {
    if (Refused(*this, "angular drag", value)) return;
    angularDrag = value < 0.0f ? 0.0f : value;
    if (PhysicsWorld* w = World()) w->SetAngularDrag(rec_, angularDrag);
}

void Rigidbody::SetUseGravity(bool value) {
    useGravity = value;
    if (PhysicsWorld* w = World()) w->SetUseGravity(rec_, value);
}

void Rigidbody::SetIsKinematic(bool value) {
    isKinematic = value;
    if (PhysicsWorld* w = World()) w->SetKinematic(rec_, value);
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode value) {
    collisionDetectionMode = value;
    if (PhysicsWorld* w = World()) w->SetCollisionDetectionMode(rec_, value);
}

void Rigidbody::SetConstraints(RigidbodyConstraints value) {
    constraints = value;
    if (PhysicsWorld* w = World()) w->SetConstraints(rec_, value);
}

void Rigidbody::SetMaxAngularVelocity(float value) {
    if (Refused(*this, "max angular velocity", value)) return;
    maxAngularVelocity = value < 0.0f ? 0.0f : value;
    if (PhysicsWorld* w = World()) w->SetMaxAngularVelocity(rec_, maxAngularVelocity);
}

void Rigidbody::SetSolverIterations(int value) {
    solverIterations = value < 1 ? 1 : value;
    if (PhysicsWorld* w = World()) w->SetSolverIterations(rec_, value);
}

Vector3 Rigidbody::Velocity() const {
    return World() ? World()->Velocity(rec_) : Vector3::zero();
}
// Not stored in the component, so without a body the value is dropped and a later enable does not
// bring it back.
void Rigidbody::SetVelocity(Vector3 value) {
    if (PhysicsWorld* w = World()) w->SetVelocity(rec_, value);
}
Vector3 Rigidbody::AngularVelocity() const {
    return World() ? World()->AngularVelocity(rec_) : Vector3::zero();
}
void Rigidbody::SetAngularVelocity(Vector3 value) {
    if (PhysicsWorld* w = World()) w->SetAngularVelocity(rec_, value);
}
Vector3 Rigidbody::GetPointVelocity(Vector3 worldPoint) const {
    return World() ? World()->GetPointVelocity(rec_, worldPoint) : Vector3::zero();
}

Vector3 Rigidbody::CenterOfMass() const {
    return World() ? World()->CenterOfMass(rec_) : Vector3::zero();
}
void Rigidbody::SetCenterOfMass(Vector3 local) {
    if (PhysicsWorld* w = World()) w->SetCenterOfMass(rec_, local);
}
void Rigidbody::ResetCenterOfMass() {
    if (PhysicsWorld* w = World()) w->ResetCenterOfMass(rec_);
}
Vector3 Rigidbody::WorldCenterOfMass() const {
    // Without a body the object's own position stands in, not the world origin.
    return World() ? World()->WorldCenterOfMass(rec_) : transform().Position();
}
Vector3 Rigidbody::InertiaTensor() const {
    return World() ? World()->InertiaTensor(rec_) : Vector3::one();
}
void Rigidbody::SetInertiaTensor(Vector3 value) {
    if (PhysicsWorld* w = World()) w->SetInertiaTensor(rec_, value);
}
Quaternion Rigidbody::InertiaTensorRotation() const {
    return World() ? World()->InertiaTensorRotation(rec_) : Quaternion::identity();
}
void Rigidbody::SetInertiaTensorRotation(Quaternion value) {
    if (PhysicsWorld* w = World()) w->SetInertiaTensorRotation(rec_, value);
}
void Rigidbody::ResetInertiaTensor() {
    if (PhysicsWorld* w = World()) w->ResetInertiaTensor(rec_);
}

Vector3 Rigidbody::Position() const {
    return World() ? World()->GetPose(rec_).position : transform().Position();
}
Quaternion Rigidbody::Rotation() const {
    return World() ? World()->GetPose(rec_).rotation : transform().Rotation();
}
void Rigidbody::SetPosition(Vector3 position) {
    // The world sets a whole pose at once, so the current rotation is read back and passed along
    // unchanged.
    if (PhysicsWorld* w = World()) w->SetPose(rec_, {position, w->GetPose(rec_).rotation});
}
void Rigidbody::SetRotation(Quaternion rotation) {
    if (PhysicsWorld* w = World()) w->SetPose(rec_, {w->GetPose(rec_).position, rotation});
}
void Rigidbody::MovePosition(Vector3 position) {
    if (PhysicsWorld* w = World()) w->MovePosition(rec_, position);
}
void Rigidbody::MoveRotation(Quaternion rotation) {
    if (PhysicsWorld* w = World()) w->MoveRotation(rec_, rotation);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddForce(rec_, force, mode);
}
void Rigidbody::AddRelativeForce(Vector3 force, ForceMode mode) {
    // Turns the force from the body's axes into world axes using the body's pose, not the
    // transform's. For a body turned 180 degrees about y, (0, 0, 1) is applied as (0, 0, -1).
    if (PhysicsWorld* w = World()) w->AddForce(rec_, w->GetPose(rec_).rotation * force, mode);
}
void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddTorque(rec_, torque, mode);
}
void Rigidbody::AddRelativeTorque(Vector3 torque, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddTorque(rec_, w->GetPose(rec_).rotation * torque, mode);
}
void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (PhysicsWorld* w = World()) w->AddForceAtPosition(rec_, force, position, mode);
}
void Rigidbody::AddExplosionForce(float explosionForce, Vector3 explosionPosition, float explosionRadius,
                                  float upwardsModifier, ForceMode mode) {
    if (PhysicsWorld* w = World()) {
        w->AddExplosionForce(rec_, explosionForce, explosionPosition, explosionRadius, upwardsModifier, mode);
    }
}

void Rigidbody::SetSleepThresholds(float linearSpeed, float angularSpeed) {
    // Both are checked before either is stored, so one bad value leaves the pair untouched.
    if (Refused(*this, "sleep speed", linearSpeed) || Refused(*this, "sleep angular speed", angularSpeed))
        return;
    sleepLinearThreshold = linearSpeed;
    sleepAngularThreshold = angularSpeed;
    if (PhysicsWorld* w = World()) w->SetSleepThresholds(rec_, linearSpeed, angularSpeed);
}

void Rigidbody::Sleep() {
    if (PhysicsWorld* w = World()) w->Sleep(rec_);
}
void Rigidbody::WakeUp() {
    if (PhysicsWorld* w = World()) w->WakeUp(rec_);
}
bool Rigidbody::IsSleeping() const {
    return World() && World()->IsSleeping(rec_);
}

int Rigidbody::AddContactModifier(std::function<void(ModifiableContactPair&)> hook) {
    Modifier m{nextModifierId_++, 0, std::move(hook)};
    // Without a body worldId stays 0 and the hook just waits in the list until CreateRec adds it.
    if (PhysicsWorld* w = World()) m.worldId = w->AddContactModifier(rec_, m.hook);
    modifiers_.push_back(std::move(m));
    return modifiers_.back().id;
}

void Rigidbody::RemoveContactModifier(int id) {
    for (auto it = modifiers_.begin(); it != modifiers_.end(); ++it) {
        if (it->id != id) continue;
        if (PhysicsWorld* w = World()) w->RemoveContactModifier(it->worldId);
        modifiers_.erase(it);
        // Erasing invalidates the iterator, so the loop must end here. Ids are handed out by
        // counting up, so no second match is missed, and an unknown id changes nothing.
        return;
    }
}

}  // namespace engine
