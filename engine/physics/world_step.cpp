// PhysicsWorld::Step: forces into velocities, one Bullet step, then the contact and trigger pairs.
#include <algorithm>
#include <cmath>

#include "engine/base/log.h"
#include "engine/physics/internal/records.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {

bool IsZero(Vector3 v) {
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f;
}

bool HasPending(const BodyRec* b) {
    return b->mayHavePending &&
           (!IsZero(b->force) || !IsZero(b->acceleration) || !IsZero(b->impulse) ||
            !IsZero(b->velocityChange) || !IsZero(b->torque) || !IsZero(b->angularAcceleration) ||
            !IsZero(b->angularImpulse) || !IsZero(b->angularVelocityChange));
}

void ClearPending(BodyRec* b) {
    b->mayHavePending = false;
    b->force = b->acceleration = b->impulse = b->velocityChange = Vector3::zero();
    b->torque = b->angularAcceleration = b->angularImpulse = b->angularVelocityChange = Vector3::zero();
}

bool IsDynamic(const ColliderRec* c) {
    return c->body && !c->body->isKinematic;
}

bool FiniteBt(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// A kinematic body with a velocity and no target of its own travels by it: v * dt, and a turn of |w| * dt
// about w's axis.
void SetKinematicTarget(BodyRec* b, float dt) {
    const Vector3 v = b->kinematicVelocity;
    const Vector3 w = b->kinematicAngularVelocity;
    if (!IsZero(v)) {
        b->hasTargetPosition = true;
        b->targetPosition = b->previousPose.position + v * dt;
    }
    const float speed = w.Magnitude();
    if (speed > 0.0f) {
        const float degrees = speed * dt * (180.0f / 3.14159265358979f);
        b->hasTargetRotation = true;
        b->targetRotation =
            (Quaternion::AngleAxis(degrees, w / speed) * b->previousPose.rotation).Normalized();
    }
}

}  // namespace

void PhysicsWorld::Step(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) return;
    lastDt_ = dt;
    brokenJoints_.clear();
    RebuildDirty();

    // The step's loops visit only the bodies that can have work: awake now or at the last step's start,
    // kinematic, or stirred since (a target, a push, a rebuild). For any other body each loop below would
    // leave everything as it is.
    const std::vector<BodyRec*>& all = BodyList();
    for (BodyRec* b : stirred_) {
        b->stirred = false;
        stepMarks_[b->listIndex] |= kInStep;
    }
    stirred_.clear();
    stepBodies_.clear();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const btRigidBody* body = rigidList_[i];
        // Asleep, dynamic and unmarked (a resting prop): nothing to do, and its record is not read.
        if (stepMarks_[i] == 0 && !body->isActive() && !body->isKinematicObject()) continue;
        BodyRec* b = all[i];
        if ((stepMarks_[i] & kInStep) == 0 && IsDormant(b)) {
            // The step would leave a dormant body where it is: only its notes on the body are kept up.
            const bool active = body->isActive();
            if (active || b->wasActive) b->previousIsPose = true;
            b->wasActive = active;
            b->preSolveVelocity = Vector3::zero();
            stepMarks_[i] = kPassedBy;
            continue;
        }
        stepMarks_[i] |= kInStep;
        stepBodies_.push_back(b);
    }
    for (BodyRec* b : stepBodies_) {
        // A body asleep since before the last step has not moved: its previous pose stands.
        const bool active = b->body->isActive();
        if (active || b->wasActive) {
            b->previousPose = GetPose(b);
            b->previousIsPose = false;
        }
        b->wasActive = active;
        if (b->isKinematic) b->preSolveVelocity = Vector3::zero();
        if (b->isKinematic && !b->hasTargetPosition && !b->hasTargetRotation) SetKinematicTarget(b, dt);
        if (!b->hasTargetPosition && !b->hasTargetRotation) continue;
        Pose target = b->previousPose;
        if (b->hasTargetPosition) target.position = b->targetPosition;
        if (b->hasTargetRotation) target.rotation = b->targetRotation;
        b->hasTargetPosition = b->hasTargetRotation = false;
        if (b->isKinematic) {
            // Only the current transform moves: Bullet derives the push velocity from the old one.
            b->body->setWorldTransform(ToBt(target) * b->principal);
            SyncAttachedTriggers(b);
            b->preSolveVelocity = (target.position - b->previousPose.position) / dt;
        } else {
            SetPose(b, target);  // the body's triggers go with it
        }
    }

    FoldForces(dt, stepBodies_);
    // Bullet keeps the time before sleep in one process-wide setting; each world sets its own per step.
    gDeactivationTime = sleep_.time;
    world_->stepSimulation(dt, 0, dt);

    // The step may have woken sleeping bodies (touched by awake ones): they join the ones worked on.
    afterBodies_.clear();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (stepMarks_[i] == kPassedBy && IsDormant(all[i])) {
            stepMarks_[i] = all[i]->wasActive ? kAwakeLastStep : 0;
            all[i]->touchedThisStep = false;
            continue;
        }
        if ((stepMarks_[i] & kInStep) != 0 || rigidList_[i]->isActive()) afterBodies_.push_back(all[i]);
    }
    GuardFinite(afterBodies_);

    for (BodyRec* b : afterBodies_) {
        if (b->wasActive || b->body->isActive()) BumpPoseVersion(b);
        SyncAttachedTriggers(b);
    }
    for (auto& [id, joint] : joints_) {
        if (joint->constraint && !joint->broken && !joint->constraint->isEnabled()) {
            joint->broken = true;
            brokenJoints_.push_back(joint.get());
        }
    }
    GatherEvents();
    BalanceStaticTree();
    for (BodyRec* b : afterBodies_) {
        b->touchedThisStep = false;
        stepMarks_[b->listIndex] = b->wasActive ? kAwakeLastStep : 0;
    }
    // Rebuilt during the step (a query from a contact hook): reported like the others.
    for (BodyRec* b : stirred_)
        b->touchedThisStep = false;
    for (int id : movedStatics_) {
        auto it = colliders_.find(id);
        if (it != colliders_.end()) it->second->movedThisStep = false;
    }
    movedStatics_.clear();
    ++stepCount_;
}

// A solver blow-up (a degenerate joint, say) must not spread NaN into the game's transforms.
void PhysicsWorld::GuardFinite(const std::vector<BodyRec*>& bodies) {
    for (BodyRec* b : bodies) {
        btRigidBody* body = b->body.get();
        if (!body->isActive()) continue;
        const btTransform& t = body->getWorldTransform();
        const btQuaternion q = t.getRotation();
        if (FiniteBt(t.getOrigin()) && std::isfinite(q.w()) && FiniteBt(q.getAxis()) &&
            FiniteBt(body->getLinearVelocity()) && FiniteBt(body->getAngularVelocity())) {
            continue;
        }
        Log::Error("Physics: '{}' reached a non-finite state; put back at its last pose", NameOf(b->user));
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        SetPose(b, b->previousPose);
    }
}

// Each step, before the solve:
//   v <- (v + J/m + dv) * max(0, 1 - drag * dt)        (impulses and velocity changes at once)
//   w <- (w + I^-1 * L + dw + alpha * dt) * max(0, 1 - angularDrag * dt), |w| capped at maxAngularVelocity
// then forces, gravity and torques act through the solver over the step (v += (F/m + g) * dt), so a
// joint spring sees the body's velocity without this step's gravity and settles at exactly m*g/k.
// Drag is the linear factor 1 - drag*dt that the game's tuning expects (not 1 / (1 + drag*dt), which
// damps a little less); it is applied before the step's forces rather than after them, a difference of
// drag * a * dt^2 in velocity.
void PhysicsWorld::FoldForces(float dt, const std::vector<BodyRec*>& bodies) {
    for (BodyRec* b : bodies) {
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

namespace {

// An object that was asleep (or static) through the last step and was neither moved nor rebuilt: Bullet
// did not touch its contacts with another such object, so their pairs stand as they were.
bool Rested(const btCollisionObject* o) {
    if (o == nullptr || o->isActive()) return false;
    const auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    if (tag == nullptr) return false;
    if (tag->body != nullptr) {
        return o == tag->body->body.get() && !tag->body->wasActive && !tag->body->touchedThisStep;
    }
    return tag->collider != nullptr && !tag->collider->movedThisStep;
}

// The Bullet object a collider is part of.
const btCollisionObject* ObjectOf(const ColliderRec* c) {
    if (c->inWorld) return c->object.get();  // static colliders and triggers on bodies
    return c->body != nullptr ? c->body->body.get() : nullptr;
}

template <class A, class B>
bool KeyLess(const A& a, const B& b) {
    if (a.lo != b.lo) return a.lo < b.lo;
    if (a.hi != b.hi) return a.hi < b.hi;
    return a.trigger < b.trigger;
}

template <class A, class B>
bool KeyEqual(const A& a, const B& b) {
    return a.lo == b.lo && a.hi == b.hi && a.trigger == b.trigger;
}

}  // namespace

void PhysicsWorld::GatherEvents() {
    Internals& in = *internals_;
    auto& entries = in.entries;
    auto& contacts = in.contacts;
    entries.clear();
    contacts.clear();
    const int count = dispatcher_->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (Rested(o0) && Rested(o1)) continue;  // its pairs carry over below
        const bool awake = o0->isActive() || o1->isActive();
        const std::size_t manifoldStart = entries.size();
        // Single-collider objects name their collider; only compounds need the per-point child index.
        const auto* tag0 = static_cast<const ObjectTag*>(o0->getUserPointer());
        const auto* tag1 = static_cast<const ObjectTag*>(o1->getUserPointer());
        ColliderRec* fixed0 = tag0 ? tag0->collider : nullptr;
        ColliderRec* fixed1 = tag1 ? tag1->collider : nullptr;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            ColliderRec* c0 = fixed0 ? fixed0 : ResolveCollider(o0, pt.m_partId0, pt.m_index0);
            ColliderRec* c1 = fixed1 ? fixed1 : ResolveCollider(o1, pt.m_partId1, pt.m_index1);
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
            if (entries.size() == manifoldStart || entries.back().a != a || entries.back().b != b ||
                entries.back().trigger != trigger) {
                Internals::Entry e;
                e.lo = a->id;
                e.hi = b->id;
                e.trigger = trigger;
                e.a = a;
                e.b = b;
                e.first = static_cast<std::uint32_t>(contacts.size());
                e.awake = awake;
                entries.push_back(e);
            }
            // Asleep on both sides: the pair persists but reports nothing, so its points are not needed.
            if (trigger || !awake) continue;
            Internals::Entry& e = entries.back();
            // Bullet's normal points from object 1 toward object 0.
            const Vector3 n = FromBt(pt.m_normalWorldOnB) * (firstIsA ? 1.0f : -1.0f);
            const Vector3 point =
                (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
            contacts.push_back({point, n, distance});
            ++e.count;
            e.impulse += n * pt.getAppliedImpulse();
        }
    }
    std::sort(entries.begin(), entries.end(), [](const auto& x, const auto& y) {
        return KeyLess(x, y) || (KeyEqual(x, y) && x.first < y.first);
    });

    // Merge entries of the same pair (several manifolds), then diff against the last step; a pair of two
    // objects that rested through the step was not read and carries over silently.
    std::size_t events = 0;
    auto next = [&]() -> PairEvent& {
        if (events == events_.size()) events_.emplace_back();
        PairEvent& e = events_[events++];
        e.contacts.clear();
        e.impulseOnA = Vector3::zero();
        return e;
    };
    auto& previous = in.pairs;
    auto& current = in.nextPairs;
    current.clear();
    auto resting = [](const Internals::PairState& s) {
        return Rested(ObjectOf(s.a)) && Rested(ObjectOf(s.b));
    };
    std::size_t p = 0;
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t j = i;
        bool awake = false;
        while (j < entries.size() && KeyEqual(entries[j], entries[i]))
            awake = awake || entries[j++].awake;
        const Internals::Entry& head = entries[i];
        while (p < previous.size() && KeyLess(previous[p], head)) {  // gone since the last step
            if (resting(previous[p])) {
                current.push_back(previous[p++]);
                continue;
            }
            PairEvent& e = next();
            e.phase = ContactPhase::Exit;
            e.trigger = previous[p].trigger;
            e.a = previous[p].a;
            e.b = previous[p].b;
            e.velocityA = e.velocityB = Vector3::zero();
            ++p;
        }
        const bool seen = p < previous.size() && KeyEqual(previous[p], head);
        if (seen) ++p;
        current.push_back({head.lo, head.hi, head.trigger, head.a, head.b});
        if (!seen || awake) {  // resting pairs of sleeping bodies report nothing
            PairEvent& e = next();
            e.phase = seen ? ContactPhase::Stay : ContactPhase::Enter;
            e.trigger = head.trigger;
            e.a = head.a;
            e.b = head.b;
            for (std::size_t k = i; k < j; ++k) {
                const Internals::Entry& part = entries[k];
                e.contacts.insert(e.contacts.end(), contacts.begin() + part.first,
                                  contacts.begin() + part.first + part.count);
                e.impulseOnA += part.impulse;
            }
            e.velocityA = head.a->body ? head.a->body->preSolveVelocity : Vector3::zero();
            e.velocityB = head.b->body ? head.b->body->preSolveVelocity : Vector3::zero();
        }
        i = j;
    }
    for (; p < previous.size(); ++p) {
        if (resting(previous[p])) {
            current.push_back(previous[p]);
            continue;
        }
        PairEvent& e = next();
        e.phase = ContactPhase::Exit;
        e.trigger = previous[p].trigger;
        e.a = previous[p].a;
        e.b = previous[p].b;
        e.velocityA = e.velocityB = Vector3::zero();
    }
    events_.resize(events);
    previous.swap(current);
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
