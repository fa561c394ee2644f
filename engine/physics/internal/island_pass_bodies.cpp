// IslandPassWorld's list of moving bodies: during a step only those its per-body loops can change, with the
// whole list kept beside it in Bullet's order.
#include "engine/physics/internal/island_pass.h"

#include <cstring>

namespace engine {

namespace {

// The array's own copy places each pointer one by one; a whole list is copied often enough to matter.
void CopyList(const btAlignedObjectArray<btRigidBody*>& from, btAlignedObjectArray<btRigidBody*>& to) {
    to.resizeNoInitialize(from.size());
    if (from.size() > 0)
        std::memcpy(&to[0], &from[0], sizeof(btRigidBody*) * static_cast<std::size_t>(from.size()));
}

}  // namespace

void IslandPassWorld::ListAllBodies() {
    CopyList(allBodies_, m_nonStaticRigidBodies);
}

void IslandPassWorld::ListAwakeBodies() {
    m_nonStaticRigidBodies.resize(0);
    for (int i = 0; i < allBodies_.size(); ++i) {
        btRigidBody* body = allBodies_[i];
        if (body->getActivationState() != ISLAND_SLEEPING) m_nonStaticRigidBodies.push_back(body);
    }
}

bool IslandPassWorld::SolvedAsleep(const btRigidBody* body) const {
    const int id = body->getIslandTag();
    return id >= 0 && static_cast<std::size_t>(id) < solvedAsleep_.size() &&
           solvedAsleep_[static_cast<std::size_t>(id)] != 0;
}

void IslandPassWorld::AddWokenBodies() {
    // The list so far is a run of allBodies_ in its order: walk both, keeping it and adding bodies awake.
    listed_.resize(0);
    int next = 0;
    for (int i = 0; i < allBodies_.size(); ++i) {
        btRigidBody* body = allBodies_[i];
        if (next < m_nonStaticRigidBodies.size() && m_nonStaticRigidBodies[next] == body) {
            ++next;
            listed_.push_back(body);
        } else if (body->getActivationState() != ISLAND_SLEEPING || SolvedAsleep(body)) {
            listed_.push_back(body);
        }
    }
    // Not such a run (changed in a way the walk cannot follow): the whole list.
    CopyList(next == m_nonStaticRigidBodies.size() ? listed_ : allBodies_, m_nonStaticRigidBodies);
}

int IslandPassWorld::stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) {
    // Between steps the list is whole. Without sleep (switched off, or a debug drawer that may switch it
    // off) every body is woken at the step's end, so the step keeps it whole.
    if (getDebugDrawer() == nullptr && !gDisableDeactivation && gDeactivationTime != btScalar(0.))
        ListAwakeBodies();
    stepping_ = true;
    const int steps = btDiscreteDynamicsWorld::stepSimulation(timeStep, maxSubSteps, fixedTimeStep);
    stepping_ = false;
    // Callers between steps (getNonStaticRigidBodies, applyGravity, clearForces) see Bullet's list.
    ListAllBodies();
    return steps;
}

// Bullet's prediction of every moving body's next pose, asleep or not, as Bullet's own makes it.
void IslandPassWorld::predictUnconstraintMotion(btScalar timeStep) {
    for (int i = 0; i < allBodies_.size(); ++i) {
        btRigidBody* body = allBodies_[i];
        if (body->isStaticOrKinematicObject()) continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
    }
}

// Bullet's own list changes as Bullet changes it (a push, or a swap with the last and a pop), so that the
// whole list keeps Bullet's order. A change during a step leaves the step the whole list.
void IslandPassWorld::addRigidBody(btRigidBody* body) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body);
    Added(body, before);
}

void IslandPassWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    const int before = m_nonStaticRigidBodies.size();
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    Added(body, before);
}

// Bullet lists a body it adds unless it is static.
void IslandPassWorld::Added(btRigidBody* body, int listedBefore) {
    if (m_nonStaticRigidBodies.size() > listedBefore) allBodies_.push_back(body);
    if (stepping_) ListAllBodies();
}

void IslandPassWorld::removeRigidBody(btRigidBody* body) {
    allBodies_.remove(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
    if (stepping_) ListAllBodies();
}

void IslandPassWorld::setGravity(const btVector3& gravity) {
    // Bullet gives it to every body awake, listed or not; between steps every body is listed.
    if (stepping_) ListAllBodies();
    btDiscreteDynamicsWorld::setGravity(gravity);
}

}  // namespace engine
