// Joints of PhysicsWorld, all on Bullet's 6-DOF spring constraint (version 2).
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

// Turns joint descriptions into Bullet constraints and keeps them in step with the bodies they
// link. CreateJoint and UpdateJoint store the description and hand over to ConfigureJoint, which
// builds a fresh constraint from it. UpdateJointMembership then decides whether the solver gets
// that constraint, and ReleaseJointConstraint undoes this before the constraint is freed. Axes 0
// to 2 are linear and 3 to 5 angular. Soft limits and break thresholds are scaled by lastDt_,
// which Step sets.
constexpr float kDeg2Rad = 0.017453292519943295f;

// Euler angles (x, y, z order, radians) of a rotation, as the 6-DOF constraint measures its angles.
btVector3 EulerXYZ(const btQuaternion& q) {
    const btMatrix3x3 m(q);
    // Rounding can push the element slightly past 1, where asin would give NaN. A turn of 0.5
    // about y alone has sin(0.5) here and comes out as (0, 0.5, 0).
    const float sy = std::clamp(static_cast<float>(m[0][2]), -1.0f, 1.0f);
    return btVector3(std::atan2(-m[1][2], m[2][2]), std::asin(sy), std::atan2(-m[0][1], m[0][0]));
}

// Soft limit from a spring and damper, in the solver's error-reduction and mixing terms.
void SoftStop(btGeneric6DofSpring2Constraint* c, int axis, const SoftJointLimitSpring& s, float dt) {
    // Without a spring the stop keeps Bullet's own parameters and stays hard.
    if (s.spring <= 0.0f) return;
    const float hk = dt * s.spring;
    // With dt 0.02, spring 100 and damper 2, hk is 2 and denom 4, so ERP is 0.5 and CFM 0.25. A
    // negative damper counts as zero.
    const float denom = hk + std::max(0.0f, s.damper);
    c->setParam(BT_CONSTRAINT_STOP_ERP, hk / denom, axis);
    c->setParam(BT_CONSTRAINT_STOP_CFM, 1.0f / denom, axis);
}

void Drive(btGeneric6DofSpring2Constraint* c, int axis, const JointDrive& d, float target) {
    // A damper alone is enough: the spring then has zero stiffness and just resists motion.
    const bool on = d.positionSpring > 0.0f || d.positionDamper > 0.0f;
    c->enableSpring(axis, on);
    if (!on) return;
    c->setStiffness(axis, d.positionSpring);
    c->setDamping(axis, d.positionDamper);
    c->setEquilibriumPoint(axis, target);
}

void Limit(btGeneric6DofSpring2Constraint* c, int axis, ConfigurableJointMotion motion, float lo, float hi) {
    switch (motion) {
        case ConfigurableJointMotion::Locked:
            c->setLimit(axis, 0, 0);
            break;
        case ConfigurableJointMotion::Limited:
            // Sorted because a reversed pair would mean a free axis to Bullet.
            c->setLimit(axis, std::min(lo, hi), std::max(lo, hi));
            break;
        case ConfigurableJointMotion::Free:
            c->setLimit(axis, 1, -1);
            break;  // lower above upper: free
    }
}

}  // namespace

JointRec* PhysicsWorld::CreateJoint(BodyRec* body, BodyRec* connected, const JointDesc& desc) {
    // A null connected body is allowed and ties the joint to the world; a body cannot be joined to
    // itself.
    if (!body || body == connected) return nullptr;
    RebuildDirty();
    auto rec = std::make_unique<JointRec>();
    JointRec* j = rec.get();
    j->id = nextId_++;
    j->body = body;
    j->connected = connected;
    j->desc = desc;
    body->joints.push_back(j);
    if (connected) connected->joints.push_back(j);
    // The map owns the record; the bodies' joint lists hold plain pointers, which DestroyJoint
    // must remove.
    joints_.emplace(j->id, std::move(rec));
    ConfigureJoint(j);
    return j;
}

void PhysicsWorld::UpdateJoint(JointRec* j, const JointDesc& desc) {
    // The record keeps its id and user pointer; the constraint is built anew. j must not be null.
    j->desc = desc;
    ConfigureJoint(j);
}

void PhysicsWorld::DestroyJoint(JointRec* j) {
    if (!j) return;
    // Must come while both bodies and the constraint still exist, since it takes the references
    // between them apart.
    ReleaseJointConstraint(j);
    for (BodyRec* b : {j->body, j->connected}) {
        if (!b) continue;
        b->joints.erase(std::remove(b->joints.begin(), b->joints.end(), j), b->joints.end());
        ApplyMassToBullet(b);
        // Woken so that a body resting on the joint starts to move once it is gone.
        b->body->activate(true);
    }
    // Step lists broken joints by plain pointer, so the entry has to go before the record is
    // freed.
    brokenJoints_.erase(std::remove(brokenJoints_.begin(), brokenJoints_.end(), j), brokenJoints_.end());
    // Frees the record and its constraint; j dangles from here on.
    joints_.erase(j->id);
}

void* PhysicsWorld::JointUser(const JointRec* j) const {
    return j->user;
}
void PhysicsWorld::SetJointUser(JointRec* j, void* user) {
    j->user = user;
}

// Moves the anchors of existing constraints in place, keeping their limits and drives. Bullet's
// body transform is the pose times the principal frame, so anchors given in body space are first
// taken through its inverse: with a principal frame shifted by (0, 1, 0), an anchor at (0, 1, 0)
// lands at the origin.
void PhysicsWorld::UpdateJointFrames(BodyRec* b) {
    for (JointRec* j : b->joints) {
        if (!j->constraint) continue;
        const btTransform frameB = j->body->principalInverse * ToBt(j->desc.frameOnBody);
        // Without a connected body the frame is already in world space.
        const btTransform frameA = j->connected
                                       ? j->connected->principalInverse * ToBt(j->desc.frameOnConnected)
                                       : ToBt(j->desc.frameOnConnected);
        j->constraint->setFrames(frameA, frameB);
    }
}

void PhysicsWorld::ConfigureJoint(JointRec* j) {
    const JointDesc& d = j->desc;
    if (j->constraint) {
        // The world and the bodies hold plain pointers to the old constraint, so it is released
        // before it is freed.
        ReleaseJointConstraint(j);
        j->constraint.reset();
    }
    // Bullet's constraint reads both bodies' poses when it is made.
    Settle(j->body);
    if (j->connected) Settle(j->connected);
    // Body A is the connected body (or the world), body B this joint's own body, so limits and
    // targets describe this body relative to what it hangs on.
    const btTransform frameB = j->body->principalInverse * ToBt(d.frameOnBody);
    const btTransform frameA =
        j->connected ? j->connected->principalInverse * ToBt(d.frameOnConnected) : ToBt(d.frameOnConnected);
    btRigidBody& a = j->connected ? *j->connected->body : btTypedConstraint::getFixedBody();
    // RO_XYZ has to match the order in which EulerXYZ takes the target angles apart.
    j->constraint =
        std::make_unique<btGeneric6DofSpring2Constraint>(a, *j->body->body, frameA, frameB, RO_XYZ);
    btGeneric6DofSpring2Constraint* c = j->constraint.get();

    const float dt = lastDt_;
    for (int i = 0; i < 3; ++i) {
        // Fixed and hinge joints lock all three linear axes, whatever the description says about
        // them.
        const ConfigurableJointMotion motion =
            d.kind == JointKind::Configurable ? d.linear[i] : ConfigurableJointMotion::Locked;
        Limit(c, i, motion, -d.linearLimit.limit, d.linearLimit.limit);
        c->setBounce(i, d.linearLimit.bounciness);
        if (motion == ConfigurableJointMotion::Limited) SoftStop(c, i, d.linearLimitSpring, dt);
        if (d.kind == JointKind::Configurable) Drive(c, i, d.drive[i], d.targetPosition[i]);
    }
    const btVector3 targetAngles = EulerXYZ(ToBt(d.targetRotation));
    for (int i = 0; i < 3; ++i) {
        const int axis = 3 + i;
        if (d.kind == JointKind::Fixed) {
            Limit(c, axis, ConfigurableJointMotion::Locked, 0, 0);
            continue;
        }
        if (d.kind == JointKind::Hinge) {
            if (i == 0) {
                // The hinge turns about the frames' x axis. Limits of -30 and 45 degrees become
                // about -0.524 and 0.785 radians.
                Limit(c, axis, d.useLimits ? ConfigurableJointMotion::Limited : ConfigurableJointMotion::Free,
                      d.limits.min * kDeg2Rad, d.limits.max * kDeg2Rad);
                c->setBounce(axis, d.limits.bounciness);
                if (d.useSpring) {
                    Drive(c, axis, JointDrive{d.spring.spring, d.spring.damper},
                          d.spring.targetPosition * kDeg2Rad);
                }
                if (d.useMotor) {
                    c->enableMotor(axis, true);
                    // Degrees per second become radians per second; on an angular axis the motor's
                    // force acts as a torque.
                    c->setTargetVelocity(axis, d.motor.targetVelocity * kDeg2Rad);
                    c->setMaxMotorForce(axis, d.motor.force);
                }
            } else {
                Limit(c, axis, ConfigurableJointMotion::Locked, 0, 0);
            }
            continue;
        }
        float lo = 0.0f;
        float hi = 0.0f;
        if (i == 0) {
            lo = d.lowAngularXLimit.limit * kDeg2Rad;
            hi = d.highAngularXLimit.limit * kDeg2Rad;
            // An axis has one bounce value for both ends, so the larger of the two is used.
            c->setBounce(axis, std::max(d.lowAngularXLimit.bounciness, d.highAngularXLimit.bounciness));
        } else {
            const SoftJointLimit& l = i == 1 ? d.angularYLimit : d.angularZLimit;
            // The middle Euler angle must stay inside +-90 degrees.
            const float limit =
                (i == 1 ? std::min(std::fabs(l.limit), 89.0f) : std::fabs(l.limit)) * kDeg2Rad;
            lo = -limit;
            hi = limit;
            c->setBounce(axis, l.bounciness);
        }
        Limit(c, axis, d.angular[i], lo, hi);
        if (d.angular[i] == ConfigurableJointMotion::Limited) {
            SoftStop(c, axis, i == 0 ? d.angularXLimitSpring : d.angularYZLimitSpring, dt);
        }
        Drive(c, axis, i == 0 ? d.angularXDrive : d.angularYZDrive, targetAngles[i]);
    }
    // Bullet has a single threshold, an impulse, so the smaller limit is used and multiplied by
    // the step: 500 and 800 at 0.02 s give 10. An infinite limit leaves Bullet's default, and a
    // negative one counts as zero.
    const float breakLimit = std::min(d.breakForce, d.breakTorque);
    if (std::isfinite(breakLimit)) c->setBreakingImpulseThreshold(std::max(0.0f, breakLimit) * dt);
    c->setUserConstraintPtr(j);
    // Joins the world last, with limits, drives and threshold in place.
    UpdateJointMembership(j);
    ApplyMassToBullet(j->body);
    // A sleeping body would not respond to the new limits and drives.
    j->body->body->activate(true);
    if (j->connected) {
        ApplyMassToBullet(j->connected);
        j->connected->body->activate(true);
    }
}

// Brings the constraint's place in line with its bodies: in the solver if either end is dynamic,
// otherwise out of it. It compares the wanted state with inWorld and heldApart, so repeated calls
// change nothing.
void PhysicsWorld::UpdateJointMembership(JointRec* j) {
    if (!j->constraint) return;
    const bool movable = !j->body->isKinematic || (j->connected != nullptr && !j->connected->isKinematic);
    // Held out of the solver, the joint still keeps its bodies from colliding with each other, as it does
    // in the world (Bullet filters a pair by the constraints its bodies refer to).
    const bool apart = !movable && j->connected != nullptr && !j->desc.enableCollision;
    // Dropped before the world adds the constraint: Bullet stores a reference once, so removing it
    // afterwards would also take away the world's own. The connected body is non-null here because
    // heldApart is set for joints that have one.
    if (j->heldApart && !apart) {
        j->body->body->removeConstraintRef(j->constraint.get());
        j->connected->body->removeConstraintRef(j->constraint.get());
        j->heldApart = false;
    }
    if (movable != j->inWorld) {
        if (movable) {
            // The second argument turns off collisions between the linked bodies.
            world_->addConstraint(j->constraint.get(), !j->desc.enableCollision);
            j->body->body->activate(true);
            if (j->connected) j->connected->body->activate(true);
        } else {
            world_->removeConstraint(j->constraint.get());
        }
        j->inWorld = movable;
    }
    // Comes after removeConstraint, which strips the constraint's references from both bodies and
    // would undo these.
    if (apart && !j->heldApart) {
        j->body->body->addConstraintRef(j->constraint.get());
        j->connected->body->addConstraintRef(j->constraint.get());
        j->heldApart = true;
    }
}

// Detaches the constraint without freeing it; the caller does that. With both flags cleared at the
// end, a second call does nothing.
void PhysicsWorld::ReleaseJointConstraint(JointRec* j) {
    if (!j->constraint) return;
    if (j->inWorld) world_->removeConstraint(j->constraint.get());
    if (j->heldApart) {
        j->body->body->removeConstraintRef(j->constraint.get());
        if (j->connected) j->connected->body->removeConstraintRef(j->constraint.get());
    }
    j->inWorld = j->heldApart = false;
}

}  // namespace engine
