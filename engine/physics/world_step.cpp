// PhysicsWorld::Step: forces into velocities, one Bullet step, then the contact and trigger pairs.
#include <algorithm>
#include <cmath>

#include "engine/physics/internal/records.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

bool IsZero(Vector3 v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

bool HasPending(const BodyRec* b) {
    return !IsZero(b->force) || !IsZero(b->acceleration) || !IsZero(b->impulse) ||
           !IsZero(b->velocityChange) || !IsZero(b->torque) || !IsZero(b->angularAcceleration) ||
           !IsZero(b->angularImpulse) || !IsZero(b->angularVelocityChange);
}

void ClearPending(BodyRec* b) {
    b->force = b->acceleration = b->impulse = b->velocityChange = Vector3::zero();
    b->torque = b->angularAcceleration = b->angularImpulse = b->angularVelocityChange = Vector3::zero();
}

bool IsDynamic(const ColliderRec* c) {
    return c->body && !c->body->isKinematic;
}

}  // namespace

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    lastDt_ = dt;
    brokenJoints_.clear();
    RebuildDirty();

    for (auto& [id, rec] : bodies_) {
        BodyRec* b = rec.get();
        b->previousPose = GetPose(b);
        if (b->isKinematic) b->preSolveVelocity = Vector3::zero();
        if (!b->hasTargetPosition && !b->hasTargetRotation) continue;
        Pose target = b->previousPose;
        if (b->hasTargetPosition) target.position = b->targetPosition;
        if (b->hasTargetRotation) target.rotation = b->targetRotation;
        b->hasTargetPosition = b->hasTargetRotation = false;
        if (b->isKinematic) {
            // Only the current transform moves: Bullet derives the push velocity from the old one.
            b->body->setWorldTransform(ToBt(target) * b->principal);
            b->preSolveVelocity = (target.position - b->previousPose.position) / dt;
        } else {
            SetPose(b, target);
        }
    }
    for (auto& [id, rec] : bodies_)
        SyncAttachedTriggers(rec.get());

    FoldForces(dt);
    world_->stepSimulation(dt, 0, dt);

    for (auto& [id, rec] : bodies_)
        SyncAttachedTriggers(rec.get());
    for (auto& [id, joint] : joints_) {
        if (joint->constraint && !joint->broken && !joint->constraint->isEnabled()) {
            joint->broken = true;
            brokenJoints_.push_back(joint.get());
        }
    }
    GatherEvents();
    ++stepCount_;
}

// Each step, before the solve:
//   v <- (v + J/m + dv) * max(0, 1 - drag * dt)        (impulses and velocity changes at once)
//   w <- (w + I^-1 * L + dw + alpha * dt) * max(0, 1 - angularDrag * dt), |w| capped at maxAngularVelocity
// then forces, gravity and torques act through the solver over the step (v += (F/m + g) * dt), so a
// joint spring sees the body's velocity without this step's gravity and settles at exactly m*g/k.
// The damping factor is the original engine's linear 1 - drag*dt (not 1 / (1 + drag*dt)); it is
// applied before the step's forces rather than after, a difference of drag * a * dt^2.
void PhysicsWorld::FoldForces(float dt) {
    for (auto& [id, rec] : bodies_) {
        BodyRec* b = rec.get();
        btRigidBody* body = b->body.get();
        if (b->isKinematic) {
            ClearPending(b);
            continue;
        }
        const bool pending = HasPending(b);
        if (!body->isActive()) {
            if (!pending) {
                b->preSolveVelocity = Vector3::zero();
                continue;
            }
            body->activate(true);
        }
        const float invMass = b->mass > 0.0f ? 1.0f / b->mass : 0.0f;
        const btVector3 dv = ToBt(b->impulse * invMass + b->velocityChange);
        const btVector3 dw = body->getInvInertiaTensorWorld() * ToBt(b->angularImpulse) +
                             ToBt(b->angularAcceleration * dt + b->angularVelocityChange);
        btVector3 v =
            (body->getLinearVelocity() + dv * body->getLinearFactor()) * std::max(0.0f, 1.0f - b->drag * dt);
        btVector3 w = (body->getAngularVelocity() + dw * body->getAngularFactor()) *
                      std::max(0.0f, 1.0f - b->angularDrag * dt);
        const float speed = w.length();
        if (speed > b->maxAngularVelocity && speed > 0.0f) w *= b->maxAngularVelocity / speed;
        body->setLinearVelocity(v);
        body->setAngularVelocity(w);
        body->clearForces();
        Vector3 force = b->force + b->acceleration * b->mass;
        if (b->useGravity) force += gravity_ * b->mass;
        body->applyCentralForce(ToBt(force));
        body->applyTorque(ToBt(b->torque));
        ClearPending(b);
        b->preSolveVelocity = FromBt(v);
    }
}

void PhysicsWorld::GatherEvents() {
    struct Current {
        ColliderRec* a = nullptr;
        ColliderRec* b = nullptr;
        std::vector<WorldContact> contacts;
        Vector3 impulseOnA;
        bool awake = false;
    };
    std::map<std::tuple<int, int, bool>, Current> current;
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const bool awake = o0->isActive() || o1->isActive();
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderRec* c0 = ResolveCollider(o0, pt.m_partId0, pt.m_index0);
            ColliderRec* c1 = ResolveCollider(o1, pt.m_partId1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || !c0->enabled || !c1->enabled) continue;
            const bool trigger = c0->settings.isTrigger || c1->settings.isTrigger;
            const float distance = pt.getDistance();
            if (trigger) {
                if (distance > 0.0f || (!c0->body && !c1->body)) continue;
            } else if (distance >= kContactOffset || (!IsDynamic(c0) && !IsDynamic(c1))) {
                continue;
            }
            const bool firstIsA = c0->id < c1->id;
            ColliderRec* a = firstIsA ? c0 : c1;
            ColliderRec* b = firstIsA ? c1 : c0;
            Current& entry = current[{a->id, b->id, trigger}];
            entry.a = a;
            entry.b = b;
            entry.awake = entry.awake || awake;
            if (trigger) continue;
            // Bullet's normal points from object 1 toward object 0.
            const Vector3 n = FromBt(pt.m_normalWorldOnB) * (firstIsA ? 1.0f : -1.0f);
            const Vector3 point =
                (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            entry.contacts.push_back({point, n, distance});
            entry.impulseOnA += n * pt.getAppliedImpulse();
        }
    }

    events_.clear();
    auto& previous = internals_->pairs;
    for (auto& [key, cur] : current) {
        const bool seen = previous.count(key) != 0;
        if (seen && !cur.awake) continue;  // resting pairs of sleeping bodies report nothing
        PairEvent e;
        e.phase = seen ? ContactPhase::Stay : ContactPhase::Enter;
        e.trigger = std::get<2>(key);
        e.a = cur.a;
        e.b = cur.b;
        e.contacts = std::move(cur.contacts);
        e.impulseOnA = cur.impulseOnA;
        e.velocityA = cur.a->body ? cur.a->body->preSolveVelocity : Vector3::zero();
        e.velocityB = cur.b->body ? cur.b->body->preSolveVelocity : Vector3::zero();
        events_.push_back(std::move(e));
    }
    for (auto& [key, state] : previous) {
        if (current.count(key) != 0) continue;
        PairEvent e;
        e.phase = ContactPhase::Exit;
        e.trigger = std::get<2>(key);
        e.a = state.a;
        e.b = state.b;
        events_.push_back(std::move(e));
    }
    previous.clear();
    for (auto& [key, cur] : current)
        previous[key] = {cur.a, cur.b};
}

ColliderRec* ResolveCollider(const btCollisionObject* object, int partId, int index) {
    const auto* tag = static_cast<const ObjectTag*>(object->getUserPointer());
    if (!tag) return nullptr;
    if (tag->collider) return tag->collider;
    if (!tag->body) return nullptr;
    const btCompoundShape* compound = tag->body->compound.get();
    const int n = compound->getNumChildShapes();
    if (partId < 0 && index >= 0 && index < n) {
        return static_cast<ColliderRec*>(compound->getChildShape(index)->getUserPointer());
    }
    // A triangle index from a mesh child overwrote the child index: take the mesh child.
    for (int i = 0; i < n; ++i) {
        const btCollisionShape* s = compound->getChildShape(i);
        if (s->isConcave()) return static_cast<ColliderRec*>(s->getUserPointer());
    }
    return n == 1 ? static_cast<ColliderRec*>(compound->getChildShape(0)->getUserPointer()) : nullptr;
}

}  // namespace engine
