/*
 * Turns a joint component's fields into a joint of the physics world and keeps the two in step.
 * Sync finds the two bodies, lets Build fill a fresh description, and creates the world joint or
 * updates it when the description's bytes have changed. Build asks the subclass's Describe for its
 * own settings first, then adds the frames and break limits common to the joints. A change of
 * either body releases the world joint, so the next one takes its anchor and rest pose anew.
 */
#include "engine/physics/joints.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

// Sync copies descriptions with memcpy, which is defined only for trivially copyable types, so a
// std::string or std::vector cannot become a member of JointDesc.
static_assert(std::is_trivially_copyable_v<JointDesc>, "joint settings are compared bytewise");

namespace {

// Joint frame: x along axis, y toward secondary, z = x cross y.
Quaternion JointBasis(Vector3 axis, Vector3 secondary) {
    Vector3 x = axis.Normalized();
    if (x.SqrMagnitude() == 0.0f) x = Vector3::right();
    Vector3 z = Vector3::Cross(x, secondary).Normalized();
    // The cross product vanishes when secondary is zero or parallel to x. With both at (0, 1, 0),
    // |x.y| is 1, not below 0.9, so forward replaces up, which would be parallel again.
    if (z.SqrMagnitude() == 0.0f)
        z = Vector3::Cross(x, std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::forward()).Normalized();
    // This is secondary without its part along x: x = (1, 0, 0) and secondary = (1, 1, 0) give z =
    // (0, 0, 1) and y = (0, 1, 0).
    const Vector3 y = Vector3::Cross(z, x);
    return Quaternion::LookRotation(z, y);
}

}  // namespace

Joint::Joint() = default;

// system_ is null after a disable, so this acts only on a joint destroyed while still registered.
Joint::~Joint() {
    if (system_) {
        Release();
        system_->Unregister(this);
    }
}

void Joint::OnComponentEnable() {
    system_ = PhysicsSystem::Get();
    if (!system_) return;
    system_->Register(this);
    Sync();
}

void Joint::OnComponentDisable() {
    if (!system_) return;
    Release();
    system_->Unregister(this);
    system_ = nullptr;
}

// Needs system_ still set to reach the world, so callers clear that pointer afterwards. The null
// rec_ also tells Build that a joint is being made.
void Joint::Release() {
    if (rec_ && system_) system_->world().DestroyJoint(rec_);
    rec_ = nullptr;
    builtBody_ = nullptr;
    builtConnected_ = nullptr;
}

void Joint::Build(JointDesc& d) {
    Describe(d);
    const Transform& t = transform();
    Rigidbody* connected = connectedBody.Get();
    // Otherwise connectedAnchor stays put while the bodies move; following them would leave the
    // joint nothing to hold.
    if (autoConfigureConnectedAnchor && (!anchorConfigured_ || !(builtAnchor_ == anchor) || !rec_)) {
        const Vector3 worldAnchor = t.TransformPoint(anchor);
        connectedAnchor = connected ? connected->transform().InverseTransformPoint(worldAnchor) : worldAnchor;
        anchorConfigured_ = true;
        builtAnchor_ = anchor;
    }
    const Vector3 secondary = SecondaryAxis();
    const bool newBasis = !basisValid_ || !(basisAxis_ == axis) || !(basisSecondary_ == secondary);
    if (newBasis) {
        basis_ = JointBasis(axis, secondary);
        basisAxis_ = axis;
        basisSecondary_ = secondary;
        basisValid_ = true;
    }
    // The frame has a position and rotation but no scale, so the scale goes into the offset:
    // anchor (1, 0, 0) at scale (2, 1, 1) becomes (2, 0, 0).
    d.frameOnBody = {Vector3::Scale(t.LossyScale(), anchor), basis_};
    // The connected frame takes the relative rotation of the moment the joint was made (or its axes
    // changed), so that this pose is the joint's rest pose.
    if (!rec_ || newBasis) {
        // Solves connected rotation * r = worldFrame for r, so both frames coincide in world space
        // at this moment.
        const Quaternion worldFrame = t.Rotation() * basis_;
        connectedRotation_ =
            connected ? Quaternion::Inverse(connected->transform().Rotation()) * worldFrame : worldFrame;
    }
    d.frameOnConnected.rotation = connectedRotation_;
    d.frameOnConnected.position =
        connected ? Vector3::Scale(connected->transform().LossyScale(), connectedAnchor) : connectedAnchor;
    d.breakForce = breakForce;
    d.breakTorque = breakTorque;
    d.enableCollision = enableCollision;
}

bool Joint::Sync() {
    if (!system_) return false;
    // The component lookup is repeated only when the body generation has moved on from the cached
    // one.
    if (ownBodyGeneration_ != Rigidbody::Generation()) {
        ownBody_ = gameObject().GetComponent<Rigidbody>();
        ownBodyGeneration_ = Rigidbody::Generation();
    }
    Rigidbody* body = ownBody_;
    Rigidbody* connected = connectedBody.Get();
    const bool ready = body && body->rec() && (!connected || connected->rec());
    if (!ready || body != builtBody_ || connected != builtConnected_) Release();
    if (!ready) return false;
    PhysicsWorld& w = system_->world();
    // Between two dormant bodies the joint holds nothing: new settings wait until one of them wakes.
    if (rec_ && w.IsDormant(body->rec()) && (!connected || w.IsDormant(connected->rec()))) return true;
    // Built on zeroed bytes so that padding compares equal below.
    alignas(JointDesc) unsigned char storage[sizeof(JointDesc)];
    std::memset(storage, 0, sizeof storage);
    JointDesc& d = *new (storage) JointDesc;
    Build(d);
    if (!rec_) {
        // On failure rec_ stays null, so the next Sync tries again.
        rec_ = w.CreateJoint(body->rec(), connected ? connected->rec() : nullptr, d);
        if (!rec_) return false;
        w.SetJointUser(rec_, static_cast<Component*>(this));
        builtBody_ = body;
        builtConnected_ = connected;
        // Copied as bytes because an assignment need not carry the padding over, and memcmp would
        // then see changes that are not there.
        std::memcpy(static_cast<void*>(&applied_), &d, sizeof d);
    } else if (std::memcmp(&d, &applied_, sizeof d) != 0) {
        w.UpdateJoint(rec_, d);
        std::memcpy(static_cast<void*>(&applied_), &d, sizeof d);
    }
    return true;
}

// secondaryAxis is not copied here; it reaches the description through SecondaryAxis and the joint
// basis.
void ConfigurableJoint::Describe(JointDesc& d) const {
    d.kind = JointKind::Configurable;
    d.linear[0] = xMotion;
    d.linear[1] = yMotion;
    d.linear[2] = zMotion;
    d.angular[0] = angularXMotion;
    d.angular[1] = angularYMotion;
    d.angular[2] = angularZMotion;
    d.linearLimit = linearLimit;
    d.linearLimitSpring = linearLimitSpring;
    d.lowAngularXLimit = lowAngularXLimit;
    d.highAngularXLimit = highAngularXLimit;
    d.angularXLimitSpring = angularXLimitSpring;
    d.angularYLimit = angularYLimit;
    d.angularZLimit = angularZLimit;
    d.angularYZLimitSpring = angularYZLimitSpring;
    d.drive[0] = xDrive;
    d.drive[1] = yDrive;
    d.drive[2] = zDrive;
    d.angularXDrive = angularXDrive;
    d.angularYZDrive = angularYZDrive;
    d.targetPosition = targetPosition;
    d.targetRotation = targetRotation;
}

void FixedJoint::Describe(JointDesc& d) const {
    d.kind = JointKind::Fixed;
}

// Limits, spring and motor are copied even when switched off, so editing an unused one still
// counts as a change in Sync.
void HingeJoint::Describe(JointDesc& d) const {
    d.kind = JointKind::Hinge;
    d.useLimits = useLimits;
    d.limits = limits;
    d.useSpring = useSpring;
    d.spring = spring;
    d.useMotor = useMotor;
    d.motor = motor;
}

// Picks a direction well away from the axis: a vertical axis has a dot product of 1 with up and
// gets forward.
Vector3 HingeJoint::SecondaryAxis() const {
    const Vector3 a = axis.Normalized();
    return std::fabs(Vector3::Dot(a, Vector3::up())) < 0.9f ? Vector3::up() : Vector3::forward();
}

}  // namespace engine
