#include "engine/physics/internal/island_pass.h"

namespace engine {

namespace {

// The island a contact manifold belongs to, as Bullet reads it: the first body's, else the second's.
int IslandOf(const btPersistentManifold* m) {
    const int first = m->getBody0()->getIslandTag();
    return first >= 0 ? first : m->getBody1()->getIslandTag();
}

int IslandOf(const btTypedConstraint* c) {
    const int first = c->getRigidBodyA().getIslandTag();
    return first >= 0 ? first : c->getRigidBodyB().getIslandTag();
}

// Bullet's manifold order: by island only, through the array's own (unstable) quick sort.
struct ManifoldIslandOrder {
    bool operator()(const btPersistentManifold* a, const btPersistentManifold* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

struct ConstraintIslandOrder {
    bool operator()(const btTypedConstraint* a, const btTypedConstraint* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

}  // namespace

void IslandPass::SortByIsland(btAlignedObjectArray<btTypedConstraint*>& constraints) {
    constraints.quickSort(ConstraintIslandOrder());
}

void IslandPass::GroupBodies(btCollisionWorld& world, btUnionFind& unionFind) {
    const int n = unionFind.getNumElements();
    idOfElement_.resize(static_cast<std::size_t>(n));
    slot_.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const int id = unionFind.find(i);
        idOfElement_[static_cast<std::size_t>(i)] = id;
        ++slot_[static_cast<std::size_t>(id)];
    }
    islandIds_.clear();
    first_.clear();
    int placed = 0;
    for (int id = 0; id < n; ++id) {
        int& slot = slot_[static_cast<std::size_t>(id)];
        if (slot == 0) continue;
        islandIds_.push_back(id);
        first_.push_back(placed);
        const int count = slot;
        slot = placed;
        placed += count;
    }
    first_.push_back(placed);
    // The union-find keeps each element's place in the world's object array.
    btCollisionObjectArray& objects = world.getCollisionObjectArray();
    bodies_.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const int at = slot_[static_cast<std::size_t>(idOfElement_[static_cast<std::size_t>(i)])]++;
        bodies_[static_cast<std::size_t>(at)] = objects[unionFind.getElement(i).m_sz];
    }
}

// An island sleeps when none of its bodies is awake or kept awake; otherwise its sleeping bodies are
// woken to the state of wanting to sleep.
void IslandPass::SetSleepState() {
    for (std::size_t k = 0; k < islandIds_.size(); ++k) {
        const int id = islandIds_[k];
        btCollisionObject** begin = bodies_.data() + first_[k];
        btCollisionObject** end = bodies_.data() + first_[k + 1];
        bool allSleeping = true;
        for (btCollisionObject** o = begin; o != end; ++o) {
            if ((*o)->getIslandTag() != id) continue;
            const int state = (*o)->getActivationState();
            if (state == ACTIVE_TAG || state == DISABLE_DEACTIVATION) {
                allSleeping = false;
                break;
            }
        }
        for (btCollisionObject** o = begin; o != end; ++o) {
            btCollisionObject& body = **o;
            if (body.getIslandTag() != id) continue;
            if (allSleeping) {
                // Setting a state a body already has changes nothing.
                if (body.getActivationState() != ISLAND_SLEEPING) body.setActivationState(ISLAND_SLEEPING);
            } else if (body.getActivationState() == ISLAND_SLEEPING) {
                body.setActivationState(WANTS_DEACTIVATION);
                body.setDeactivationTime(0.0f);
            }
        }
    }
}

// The manifolds with an awake side, in the dispatcher's order; a moving kinematic body wakes what it
// touches.
void IslandPass::GatherManifolds(btDispatcher& dispatcher) {
    manifolds_.resize(0);
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!((o0 != nullptr && o0->getActivationState() != ISLAND_SLEEPING) ||
              (o1 != nullptr && o1->getActivationState() != ISLAND_SLEEPING)))
            continue;
        if (o0->isKinematicObject() && o0->getActivationState() != ISLAND_SLEEPING && o0->hasContactResponse())
            o1->activate();
        if (o1->isKinematicObject() && o1->getActivationState() != ISLAND_SLEEPING && o1->hasContactResponse())
            o0->activate();
        if (dispatcher.needsResponse(o0, o1)) manifolds_.push_back(m);
    }
}

void IslandPass::Run(btCollisionWorld& world, btSimulationIslandManager& islands, btConstraintSolver& solver,
                     btTypedConstraint** constraints, int numConstraints, const btContactSolverInfo& info,
                     btIDebugDraw* debugDrawer) {
    btDispatcher& dispatcher = *world.getDispatcher();
    GroupBodies(world, islands.getUnionFind());
    SetSleepState();
    GatherManifolds(dispatcher);
    manifolds_.quickSort(ManifoldIslandOrder());

    const int numManifolds = manifolds_.size();
    int nextManifold = 0;
    int nextConstraint = 0;
    for (std::size_t k = 0; k < islandIds_.size(); ++k) {
        const int id = islandIds_[k];
        btCollisionObject** bodies = bodies_.data() + first_[k];
        const int numBodies = first_[k + 1] - first_[k];

        btPersistentManifold** islandManifolds = nullptr;
        int numIslandManifolds = 0;
        if (nextManifold < numManifolds && IslandOf(manifolds_[nextManifold]) == id) {
            int end = nextManifold + 1;
            while (end < numManifolds && IslandOf(manifolds_[end]) == id)
                ++end;
            islandManifolds = &manifolds_[nextManifold];
            numIslandManifolds = end - nextManifold;
        }

        bool awake = false;
        for (int i = 0; i < numBodies && !awake; ++i)
            awake = bodies[i]->isActive();
        if (awake) {
            // The joints are sorted by island as the islands are visited, so a cursor finds each awake
            // island's run, passing those of islands asleep on the way.
            while (nextConstraint < numConstraints && IslandOf(constraints[nextConstraint]) < id)
                ++nextConstraint;
            int endConstraint = nextConstraint;
            while (endConstraint < numConstraints && IslandOf(constraints[endConstraint]) == id)
                ++endConstraint;
            btTypedConstraint** islandConstraints =
                endConstraint > nextConstraint ? constraints + nextConstraint : nullptr;
            solver.solveGroup(bodies, numBodies, islandManifolds, numIslandManifolds, islandConstraints,
                              endConstraint - nextConstraint, info, debugDrawer, &dispatcher);
            nextConstraint = endConstraint;
        }
        nextManifold += numIslandManifolds;
    }
}

void IslandPassWorld::solveConstraints(btContactSolverInfo& info) {
    if (!m_islandManager->getSplitIslands() || info.m_minimumSolverBatchSize > 1 ||
        getDispatchInfo().m_deterministicOverlappingPairs) {
        btDiscreteDynamicsWorld::solveConstraints(info);
        return;
    }
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i)
        m_sortedConstraints[i] = m_constraints[i];
    IslandPass::SortByIsland(m_sortedConstraints);
    btTypedConstraint** constraints = m_sortedConstraints.size() > 0 ? &m_sortedConstraints[0] : nullptr;
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    islands_.Run(*this, *m_islandManager, *m_constraintSolver, constraints, m_sortedConstraints.size(), info,
                 getDebugDrawer());
    // Bullet ends with a solve of the islands it batched; solved one by one, that batch is empty.
    m_constraintSolver->solveGroup(nullptr, 0, nullptr, 0, nullptr, 0, info, getDebugDrawer(), getDispatcher());
    m_constraintSolver->allSolved(info, getDebugDrawer());
}

}  // namespace engine
