#pragma once

#include <cstdint>
#include <limits>

#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;

// Base of the joints. A joint ties the Rigidbody on its object to connectedBody (or to the world when
// that is empty). Its fields are plain settings: changes take effect at the next physics step. A joint
// whose load passes breakForce (N) or breakTorque (N*m) breaks and its component is destroyed.
class Joint : public Component {
public:
    ~Joint() override;

    Ref<Rigidbody> connectedBody;
    Vector3 anchor;                            // in this object's local frame
    Vector3 connectedAnchor;                   // in connectedBody's local frame, or world space without one
    bool autoConfigureConnectedAnchor = true;  // place connectedAnchor on the anchor when the joint is made
    Vector3 axis{1, 0, 0};                     // primary axis, local frame
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
    bool enableCollision = false;  // whether the two bodies still collide with each other

    // Internal.
    JointRec* rec() const { return rec_; }

protected:
    Joint();
    virtual void Describe(JointDesc& desc) const = 0;
    virtual Vector3 SecondaryAxis() const { return {0, 1, 0}; }

    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    friend class PhysicsSystem;

    // Creates or refreshes the world joint from the fields; true when it exists.
    bool Sync();
    void Build(JointDesc& desc);
    void Release();

    JointRec* rec_ = nullptr;
    PhysicsSystem* system_ = nullptr;
    Rigidbody* builtBody_ = nullptr;
    Rigidbody* builtConnected_ = nullptr;
    // The Rigidbody on this object, as last looked up, and the body generation of that lookup.
    Rigidbody* ownBody_ = nullptr;
    std::uint64_t ownBodyGeneration_ = ~std::uint64_t{0};
    JointDesc applied_;  // bytes of the settings the world joint was last given
    Vector3 builtAnchor_;
    Vector3 basisAxis_;
    Vector3 basisSecondary_;
    Quaternion basis_;
    bool basisValid_ = false;
    Quaternion connectedRotation_;
    bool anchorConfigured_ = false;
};

// Six degrees of freedom, each locked, limited or free, with soft limits and position drives.
// Limits and targets describe this body relative to the connected one, in the joint frame (x = axis,
// y = secondaryAxis, z = their cross product).
class ConfigurableJoint : public Joint {
public:
    Vector3 secondaryAxis{0, 1, 0};
    ConfigurableJointMotion xMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion yMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion zMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularXMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularYMotion = ConfigurableJointMotion::Free;
    ConfigurableJointMotion angularZMotion = ConfigurableJointMotion::Free;
    SoftJointLimit linearLimit;  // metres from the connected anchor, every limited linear axis
    SoftJointLimitSpring linearLimitSpring;
    SoftJointLimit lowAngularXLimit;  // degrees
    SoftJointLimit highAngularXLimit;
    SoftJointLimitSpring angularXLimitSpring;
    SoftJointLimit angularYLimit;  // +- degrees, at most 89
    SoftJointLimit angularZLimit;
    SoftJointLimitSpring angularYZLimitSpring;
    // Springs pull toward the targets; Bullet softens a spring stiffer than it can step stably
    // (sqrt(k / m) * dt above 0.25). maximumForce is not enforced.
    JointDrive xDrive;
    JointDrive yDrive;
    JointDrive zDrive;
    JointDrive angularXDrive;
    JointDrive angularYZDrive;
    Vector3 targetPosition;
    Quaternion targetRotation;

protected:
    void Describe(JointDesc& desc) const override;
    Vector3 SecondaryAxis() const override { return secondaryAxis; }
};

// Holds the two bodies in their relative pose from when it was made.
class FixedJoint : public Joint {
protected:
    void Describe(JointDesc& desc) const override;
};

// Turns about `axis` only, with optional limits (degrees), spring and motor.
class HingeJoint : public Joint {
public:
    bool useLimits = false;
    JointLimits limits;
    bool useSpring = false;
    JointSpring spring;
    bool useMotor = false;
    JointMotor motor;

protected:
    void Describe(JointDesc& desc) const override;
    Vector3 SecondaryAxis() const override;
};

}  // namespace engine
