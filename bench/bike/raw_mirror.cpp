/*
 * Rebuilds a running Bullet world inside a bare one, so that the same bodies can be stepped
 * without the engine around them. The constructor copies the collision objects first, filling a
 * map from source body to copy, and then the joints, which need that map to find their ends.
 * Follow then carries poses and velocities from the source to the copies that have mass, before a
 * step. Shapes and the source bodies are used through plain pointers, so both must still exist
 * whenever Follow runs.
 */
#include "bench/bike/raw_mirror.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <new>

#include "engine/physics/internal/records.h"

RawMirror::RawMirror(btDiscreteDynamicsWorld& source, int solverIterations)
    : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
    world_.setGravity({0, -9.81f, 0});
    world_.getSolverInfo().m_numIterations = solverIterations;
    const btCollisionObjectArray& objects = source.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        // Skipped objects never enter bodies_ or follow_, so they get neither joints nor updates.
        if ((o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0) continue;
        const auto* tag = static_cast<const engine::ObjectTag*>(o->getUserPointer());
        // An untagged object gets -1, all bits set, for both group and mask, so its own side of
        // the filter refuses nothing.
        const int group = tag != nullptr ? static_cast<int>(tag->layersPresent) : -1;
        const int mask = tag != nullptr ? static_cast<int>(tag->collidesWith) : -1;
        // Without this flag Bullet doesn't call its global contact-added callback for the copy's
        // contacts.
        const int flags = o->getCollisionFlags() & ~btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        const btRigidBody* body = btRigidBody::upcast(o);
        if (body != nullptr) {
            // Bullet stores the inverse mass, with 0 for a body that can't be pushed: 0.2 gives 5,
            // and 0 stays 0 instead of dividing by zero.
            const float mass = body->getInvMass() > 0 ? 1.0f / body->getInvMass() : 0.0f;
            btRigidBody::btRigidBodyConstructionInfo info(
                mass, nullptr, const_cast<btCollisionShape*>(body->getCollisionShape()),
                body->getLocalInertia());
            // With no motion state passed, the body takes its starting pose from here.
            info.m_startWorldTransform = body->getWorldTransform();
            info.m_friction = body->getFriction();
            info.m_restitution = body->getRestitution();
            info.m_angularDamping = 0.05f;
            auto copy = std::make_unique<btRigidBody>(info);
            copy->setCollisionFlags(flags);
            copy->setLinearFactor(body->getLinearFactor());
            copy->setAngularFactor(body->getAngularFactor());
            copy->setLinearVelocity(body->getLinearVelocity());
            copy->setAngularVelocity(body->getAngularVelocity());
            copy->setSleepingThresholds(body->getLinearSleepingThreshold(),
                                        body->getAngularSleepingThreshold());
            if (body->getActivationState() == DISABLE_DEACTIVATION)
                copy->setActivationState(DISABLE_DEACTIVATION);
            world_.addRigidBody(copy.get(), group, mask);
            bodies_[o] = copy.get();
            // Bodies without mass stay where they were copied, yet remain in bodies_ because a
            // joint may hold on to them.
            if (mass > 0) follow_.emplace_back(body, copy.get());
            objects_.push_back(std::move(copy));
        } else {
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(const_cast<btCollisionShape*>(o->getCollisionShape()));
            copy->setWorldTransform(o->getWorldTransform());
            copy->setCollisionFlags(flags);
            copy->setFriction(o->getFriction());
            copy->setRestitution(o->getRestitution());
            world_.addCollisionObject(copy.get(), group, mask);
            objects_.push_back(std::move(copy));
        }
    }
    for (int i = 0; i < source.getNumConstraints(); ++i) {
        auto* joint = dynamic_cast<btGeneric6DofSpring2Constraint*>(source.getConstraint(i));
        if (joint == nullptr) continue;
        auto a = bodies_.find(&joint->getRigidBodyA());
        auto b = bodies_.find(&joint->getRigidBodyB());
        if (a == bodies_.end()) continue;
        // A second body that isn't in the map is replaced by Bullet's shared fixed body, which
        // anchors the joint to the world.
        btRigidBody& other = b != bodies_.end() ? *b->second : btTypedConstraint::getFixedBody();
        auto copy = std::make_unique<btGeneric6DofSpring2Constraint>(
            *a->second, other, joint->getFrameOffsetA(), joint->getFrameOffsetB(), joint->getRotationOrder());
        // The limit motors hold every limit, spring, drive and solver setting; they are plain values with a
        // copy constructor and no assignment.
        for (int axis = 0; axis < 3; ++axis) {
            new (copy->getRotationalLimitMotor(axis))
                btRotationalLimitMotor2(*joint->getRotationalLimitMotor(axis));
        }
        // One translational motor covers all three axes, so this needs no loop.
        new (copy->getTranslationalLimitMotor())
            btTranslationalLimitMotor2(*joint->getTranslationalLimitMotor());
        copy->setBreakingImpulseThreshold(joint->getBreakingImpulseThreshold());
        copy->setEnabled(joint->isEnabled());
        const bool linkedCollide = joint->getRigidBodyA().checkCollideWith(&joint->getRigidBodyB());
        // The argument means "disable collisions between the linked bodies", hence the negation: a
        // pair that ignores each other gives false above and passes true here.
        world_.addConstraint(copy.get(), !linkedCollide);
        joints_.push_back(std::move(copy));
    }
}

void RawMirror::Follow() {
    for (auto& [source, copy] : follow_) {
        // A wheel whose tyre turns into a trigger has no solid shape until it turns back.
        if (copy->getCollisionShape() != source->getCollisionShape()) {
            // Taking the body out and adding it again drops the contact pairs cached for the old
            // shape and registers it with the new shape's bounds.
            world_.removeRigidBody(copy);
            copy->setCollisionShape(const_cast<btCollisionShape*>(source->getCollisionShape()));
            const auto* tag = static_cast<const engine::ObjectTag*>(source->getUserPointer());
            world_.addRigidBody(copy, tag != nullptr ? static_cast<int>(tag->layersPresent) : -1,
                                tag != nullptr ? static_cast<int>(tag->collidesWith) : -1);
        }
        copy->setWorldTransform(source->getWorldTransform());
        // setWorldTransform leaves the interpolation pose alone, so it is set too.
        copy->setInterpolationWorldTransform(source->getWorldTransform());
        copy->setLinearVelocity(source->getLinearVelocity());
        copy->setAngularVelocity(source->getAngularVelocity());
        // A copy that fell asleep would otherwise sit out the next step despite its new velocity.
        copy->activate();
    }
}

// The world keeps plain pointers and, being declared before the owning vectors, is destroyed after
// them, so everything must leave it here. Joints go first, while the bodies they refer to are
// still alive.
RawMirror::~RawMirror() {
    for (auto& j : joints_)
        world_.removeConstraint(j.get());
    for (auto& o : objects_)
        world_.removeCollisionObject(o.get());
}
