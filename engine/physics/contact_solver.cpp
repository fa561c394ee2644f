/*
 * Decides which pairs Bullet tests for contact and prepares the contacts it solves. Pairs pass the
 * broadphase filter, then the dispatcher, and children of compound shapes pass a layer filter of
 * their own. For each group, solveGroup prepares every manifold before Bullet's solver runs:
 * material values are combined, hooks change copies of the points, and the results go back into
 * Bullet's points. Caps and ignored points are collected on the way; the setup override, which
 * Bullet calls from inside that solve, writes the caps into the solver rows. Both lists hold
 * pointers into the manifolds and are emptied when the solve ends.
 */
#include "engine/physics/internal/contact_solver.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Below this sliding speed (m/s) a contact uses its static friction.
constexpr float kStaticFrictionSpeed = 0.1f;

// Returns a reference, either to the collider's own material or to one default shared by all
// colliders without one.
const PhysicMaterial& MaterialOf(const ColliderRec* c) {
    static const PhysicMaterial kDefault;
    return c->settings.material ? *c->settings.material : kDefault;
}

// Linear velocity plus spin about the centre of mass: moving at (1,0,0) and spinning at (0,0,2), a
// point offset by (0,1,0) has velocity (-1,0,0). Objects that are not rigid bodies count as still.
btVector3 PointVelocity(const btCollisionObject* o, const btVector3& point) {
    const btRigidBody* body = btRigidBody::upcast(o);
    if (!body) return btVector3(0, 0, 0);
    return body->getVelocityInLocalPoint(point - body->getCenterOfMassPosition());
}

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto* t0 = o0 ? static_cast<const ObjectTag*>(o0->getUserPointer()) : nullptr;
        const auto* t1 = o1 ? static_cast<const ObjectTag*>(o1->getUserPointer()) : nullptr;
        if (!t0 || !t1) return true;
        if (t0->body && t0->body == t1->body) return false;  // parts of one body never meet
        if (!t0->body && !t1->body) return false;            // static against static
        // One shared layer is enough here: masks 0b0110 and 0b0100 give 0b0100, so the pair stays.
        // An object may hold colliders on several layers; ChildPairFilter sorts those out per
        // child.
        if ((t0->collidesWith & t1->layersPresent) == 0) return false;
        // Triggers skip this test, so a kinematic body's trigger still meets static objects and
        // other kinematic bodies.
        if (!t0->trigger && !t1->trigger) {
            const bool dynamic0 = t0->body && !t0->body->isKinematic;
            const bool dynamic1 = t1->body && !t1->body->isKinematic;
            if (!dynamic0 && !dynamic1) return false;  // kinematic and static solids do not touch
        }
        return true;
    }
};

// Two resting objects: Bullet's dispatcher does nothing with their pair.
bool BothResting(const btCollisionObject* o0, const btCollisionObject* o1) {
    return !o0->isActive() && !o1->isActive();
}

// Bullet keeps bodies joined without collision apart by the constraints they refer to, so only the
// bodies themselves: a body's trigger is an object of its own and would still meet the other body (a
// wheel's trigger tyre reported its own bike frame every step).
class PairDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    bool needsCollision(const btCollisionObject* o0, const btCollisionObject* o1) override {
        // Bullet's own first answer, asked here without a call: a level's resting props are most pairs.
        if (BothResting(o0, o1)) return false;
        if (!btCollisionDispatcher::needsCollision(o0, o1)) return false;
        const auto* t0 = static_cast<const ObjectTag*>(o0->getUserPointer());
        const auto* t1 = static_cast<const ObjectTag*>(o1->getUserPointer());
        // Bullet's answer stands unless a trigger is involved and both sides belong to a body;
        // only then are the bodies behind the objects asked, in both directions.
        if (!t0 || !t1 || !(t0->trigger || t1->trigger) || !t0->body || !t1->body) return true;
        const btRigidBody* b0 = t0->body->body.get();
        const btRigidBody* b1 = t1->body->body.get();
        return b0->checkCollideWith(b1) && b1->checkCollideWith(b0);
    }

    // Bullet's pass over every pair, passing by the pairs of two resting objects itself: its near callback
    // would ask needsCollision and do nothing with them, and beside a level's sleeping props they are most
    // pairs. The pass walks the pair array as Bullet's hashed cache does (which IndexedPairCache keeps);
    // Bullet's callback never asks for a pair to be removed.
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override {
        // Deterministic mode needs Bullet to sort the pairs first, and a custom near callback has
        // to be called for each pair, so both cases take Bullet's own pass.
        if (info.m_deterministicOverlappingPairs || getNearCallback() != &defaultNearCallback) {
            btCollisionDispatcher::dispatchAllCollisionPairs(pairs, info, dispatcher);
            return;
        }
        btBroadphasePairArray& array = pairs->getOverlappingPairArray();
        for (int i = 0; i < array.size(); ++i) {
            btBroadphasePair& pair = array[i];
            const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (BothResting(o0, o1)) continue;
            // The pair is passed by reference because the callback stores the collision algorithm
            // it creates in it. It also asks needsCollision, so the joint and trigger rules above
            // still apply.
            defaultNearCallback(pair, *this, info);
        }
    }
};

// Placeholder shapes never collide, and a shape without a collider record is let through.
// Otherwise the second collider's layer is looked up as a bit in the first one's mask: layer 3
// tests bit value 8, so layers must stay below 32.
bool ChildPairFilter(const btCollisionShape* s0, const btCollisionShape* s1) {
    if (s0->getUserIndex() == kPlaceholderShapeIndex || s1->getUserIndex() == kPlaceholderShapeIndex)
        return false;
    const auto* c0 = static_cast<const ColliderRec*>(s0->getUserPointer());
    const auto* c1 = static_cast<const ColliderRec*>(s1->getUserPointer());
    if (!c0 || !c1) return true;
    return (c0->world->LayerCollisionMask(c0->settings.layer) & (1u << c1->settings.layer)) != 0;
}

}  // namespace

std::unique_ptr<btOverlapFilterCallback> MakePairFilter(PhysicsWorld*) {
    return std::make_unique<PairFilter>();
}

std::unique_ptr<btCollisionDispatcher> MakeDispatcher(btCollisionConfiguration* config) {
    return std::make_unique<PairDispatcher>(config);
}

// These callbacks are globals of Bullet, shared by all worlds; the filter therefore holds no state
// and reaches the world through the collider record.
void InstallChildPairFilter() {
    gCompoundChildShapePairCallback = ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = ChildPairFilter;
}

void ContactSolver::PrepareManifold(btPersistentManifold* m) {
    const int n = m->getNumContacts();
    if (n == 0) return;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const btManifoldPoint& first = m->getContactPoint(0);
    // The first point names the colliders for the whole manifold, so all its points start with the
    // same material values. If either collider is not found, the manifold keeps Bullet's values
    // and no hook sees it.
    const ColliderRec* c0 = ResolveCollider(o0, first.m_partId0, first.m_index0);
    const ColliderRec* c1 = ResolveCollider(o1, first.m_partId1, first.m_index1);
    if (!c0 || !c1) return;
    const PhysicMaterial& m0 = MaterialOf(c0);
    const PhysicMaterial& m1 = MaterialOf(c1);
    const float dynamicFriction =
        CombinePhysicValues(m0.dynamicFriction, m0.frictionCombine, m1.dynamicFriction, m1.frictionCombine);
    const float staticFriction =
        CombinePhysicValues(m0.staticFriction, m0.frictionCombine, m1.staticFriction, m1.frictionCombine);
    const float bounce =
        CombinePhysicValues(m0.bounciness, m0.bounceCombine, m1.bounciness, m1.bounceCombine);

    master_.clear();
    for (int i = 0; i < n; ++i) {
        btManifoldPoint& pt = m->getContactPoint(i);
        ModifiableContactPair::Point p;
        p.manifoldPoint = &pt;
        // Midway between the two surfaces: at a separation of -0.02 it lies 0.01 from each. The
        // normal on B points toward the first object.
        p.point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
        p.normal = FromBt(pt.m_normalWorldOnB);
        p.separation = pt.getDistance();
        p.dynamicFriction = dynamicFriction;
        p.staticFriction = staticFriction;
        p.bounciness = bounce;
        master_.push_back(p);
    }

    // The flag on either collider opens the pair to the hooks of both bodies. Hooks run first body
    // first, each in the order of its body's list.
    if (c0->settings.hasModifiableContacts || c1->settings.hasModifiableContacts) {
        auto& modifiers = world_->internals().modifiers;
        const ColliderRec* sides[2] = {c0, c1};
        for (int s = 0; s < 2; ++s) {
            const ColliderRec* self = sides[s];
            const ColliderRec* other = sides[1 - s];
            if (!self->body || self->body->modifiers.empty()) continue;
            for (int id : self->body->modifiers) {
                auto it = modifiers.find(id);
                if (it == modifiers.end()) continue;
                scratch_.colliderInstanceID = self->instanceId;
                scratch_.otherColliderInstanceID = other->instanceId;
                scratch_.thisColliderUser = self->user;
                scratch_.otherColliderUser = other->user;
                auto& view = scratch_.points();
                // Each hook starts from master_, which already holds the changes of the hooks
                // before it.
                view = master_;
                // Normals point toward the first object, so the second side gets them reversed to
                // have them point toward itself.
                if (s == 1) {
                    for (auto& p : view)
                        p.normal = -p.normal;
                }
                it->second.hook(scratch_);
                for (std::size_t i = 0; i < master_.size(); ++i) {
                    // The stored normal is kept, so neither the reversed view nor a hook's edit
                    // reaches the next hook.
                    const Vector3 normal = master_[i].normal;
                    master_[i] = view[i];
                    master_[i].normal = normal;
                }
            }
        }
    }

    for (auto& p : master_) {
        auto* pt = static_cast<btManifoldPoint*>(p.manifoldPoint);
        const btVector3 rel =
            PointVelocity(o0, pt->getPositionWorldOnA()) - PointVelocity(o1, pt->getPositionWorldOnB());
        // Taking out the part along the normal leaves the sliding: (3,-4,0) against normal (0,1,0)
        // leaves (3,0,0). Squares are compared, so 0.05 m/s (0.0025 against 0.01) uses static
        // friction and 0.2 m/s (0.04) dynamic.
        const btVector3 tangential = rel - pt->m_normalWorldOnB * rel.dot(pt->m_normalWorldOnB);
        const bool sliding = tangential.length2() > kStaticFrictionSpeed * kStaticFrictionSpeed;
        // The setters accept any finite number, so the ranges are enforced here: friction from
        // zero up, restitution from 0 to 1.
        pt->m_combinedFriction = std::max(0.0f, sliding ? p.dynamicFriction : p.staticFriction);
        pt->m_combinedRestitution = std::clamp(p.bounciness, 0.0f, 1.0f);
        // Ignoring wins over a cap. The real distance is saved because the manifold outlives the
        // solve and solveGroup must put it back.
        if (p.ignored) {
            ignored_.emplace_back(pt, pt->m_distance1);
            pt->m_distance1 = 1e30f;  // beyond the processing threshold: the solver skips it
        } else if (p.maxImpulse >= 0.0f) {
            caps_.emplace_back(pt, p.maxImpulse);
        }
    }
}

btScalar ContactSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                   btPersistentManifold** manifolds, int numManifolds,
                                   btTypedConstraint** constraints, int numConstraints,
                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                   btDispatcher* dispatcher) {
    int iterations = 0;
    for (int i = 0; i < numBodies; ++i) {
        const auto* tag = static_cast<const ObjectTag*>(bodies[i]->getUserPointer());
        // The most demanding body sets the count for the group: 6 and 12 give 12. With no positive
        // count, or no bodies at all, the caller's setting stays.
        if (tag && tag->body) iterations = std::max(iterations, tag->body->solverIterations);
    }
    caps_.clear();
    ignored_.clear();
    for (int i = 0; i < numManifolds; ++i)
        PrepareManifold(manifolds[i]);
    // Setup finds caps by binary search, so this must follow the last PrepareManifold and precede
    // Bullet's solve.
    std::sort(caps_.begin(), caps_.end());
    btContactSolverInfo local = info;
    if (iterations > 0) local.m_numIterations = iterations;
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, local, debugDrawer,
        dispatcher);
    for (auto& [pt, distance] : ignored_)
        pt->m_distance1 = distance;
    ignored_.clear();
    caps_.clear();
    return result;
}

btScalar ContactSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                     btPersistentManifold** manifolds, int numManifolds,
                                                     btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info,
                                                     btIDebugDraw* debugDrawer) {
    const btScalar result = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    // The rows exist only after Bullet's setup, which gives them its own upper limit, so caps are
    // written afterwards.
    if (!caps_.empty()) {
        for (int i = 0; i < m_tmpSolverContactConstraintPool.size(); ++i) {
            btSolverConstraint& c = m_tmpSolverContactConstraintPool[i];
            const auto* key = static_cast<const btManifoldPoint*>(c.m_originalContactPoint);
            // Caps are never negative, so -1e30 sorts before any entry with the same pointer and
            // the search lands on that entry if there is one.
            auto it = std::lower_bound(caps_.begin(), caps_.end(), std::make_pair(key, -1e30f));
            if (it != caps_.end() && it->first == key) c.m_upperLimit = it->second;
        }
    }
    return result;
}

// The id is kept both in the world's table, which owns the hook, and in the body's list, which
// sets the calling order. Adding a hook does not set hasModifiableContacts on any collider.
int PhysicsWorld::AddContactModifier(BodyRec* body, std::function<void(ModifiableContactPair&)> hook) {
    const int id = internals_->nextModifierId++;
    internals_->modifiers[id] = {body, std::move(hook)};
    body->modifiers.push_back(id);
    return id;
}

// An unknown or already removed id does nothing. The body is reached through the table entry, so
// it must still exist when its hooks are removed.
void PhysicsWorld::RemoveContactModifier(int id) {
    auto it = internals_->modifiers.find(id);
    if (it == internals_->modifiers.end()) return;
    auto& list = it->second.body->modifiers;
    list.erase(std::remove(list.begin(), list.end(), id), list.end());
    internals_->modifiers.erase(it);
}

// --- ModifiableContactPair ---

namespace {
// With 4 points, 0 to 3 are valid. Outside that, getters return a default value and setters do
// nothing.
bool InRange(const std::vector<ModifiableContactPair::Point>& points, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < points.size();
}
}  // namespace

Vector3 ModifiableContactPair::GetPoint(int i) const {
    return InRange(points_, i) ? points_[i].point : Vector3{};
}
Vector3 ModifiableContactPair::GetNormal(int i) const {
    return InRange(points_, i) ? points_[i].normal : Vector3{};
}
float ModifiableContactPair::GetSeparation(int i) const {
    return InRange(points_, i) ? points_[i].separation : 0.0f;
}
void ModifiableContactPair::SetDynamicFriction(int i, float friction) {
    if (InRange(points_, i) && std::isfinite(friction)) points_[i].dynamicFriction = friction;
}
void ModifiableContactPair::SetStaticFriction(int i, float friction) {
    if (InRange(points_, i) && std::isfinite(friction)) points_[i].staticFriction = friction;
}
void ModifiableContactPair::SetBounciness(int i, float bounciness) {
    if (InRange(points_, i) && std::isfinite(bounciness)) points_[i].bounciness = bounciness;
}
// No setter clears this flag, so later hooks for the same pair find it set.
void ModifiableContactPair::IgnoreContact(int i) {
    if (InRange(points_, i)) points_[i].ignored = true;
}
// A negative value means no cap inside Point, so -5 is stored as 0, which lets the point push with
// no impulse at all. Infinity is accepted and limits nothing.
void ModifiableContactPair::SetMaxImpulse(int i, float maxImpulse) {
    if (InRange(points_, i) && !std::isnan(maxImpulse)) points_[i].maxImpulse = std::max(0.0f, maxImpulse);
}

}  // namespace engine
