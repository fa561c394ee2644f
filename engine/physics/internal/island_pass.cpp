#include "engine/physics/internal/island_pass.h"

#include <algorithm>

namespace engine {

namespace {

// The island a contact manifold or a joint belongs to, as Bullet reads it: the first body's, else the
// second's.
int IslandOf(const btPersistentManifold* m) {
    const int first = m->getBody0()->getIslandTag();
    return first >= 0 ? first : m->getBody1()->getIslandTag();
}

int IslandOf(const btTypedConstraint* c) {
    const int first = c->getRigidBodyA().getIslandTag();
    return first >= 0 ? first : c->getRigidBodyB().getIslandTag();
}

// Bullet's order of contacts and of joints: by island only, through the array's own (unstable) quick sort.
struct ByIsland {
    template <class T>
    bool operator()(const T* a, const T* b) const {
        return IslandOf(a) < IslandOf(b);
    }
};

// Whether the manifold's first body is a moving kinematic one that wakes the second (see GatherManifolds).
bool WakesOther(const btCollisionObject* kinematic) {
    return kinematic->isKinematicObject() && kinematic->getActivationState() != ISLAND_SLEEPING &&
           kinematic->hasContactResponse();
}

}  // namespace

void IslandPassWorld::GroupBodies() {
    btUnionFind& unionFind = m_islandManager->getUnionFind();
    const int n = unionFind.getNumElements();
    idOfElement_.resize(static_cast<std::size_t>(n));
    // An island whose bodies all sleep, and that no moving kinematic body touches, is left as it is by
    // every pass below (it stays asleep and is not solved): it is left out, so that resting props cost
    // little more than their union-find entries. slot_ marks the islands kept: 1, then 2 once listed.
    slot_.assign(static_cast<std::size_t>(n), 0);
    solvedAsleep_.assign(static_cast<std::size_t>(n), 0);
    for (int i = 0; i < n; ++i) {
        const int id = unionFind.find(i);
        idOfElement_[static_cast<std::size_t>(i)] = id;
        if (m_collisionObjects[unionFind.getElement(i).m_sz]->getActivationState() != ISLAND_SLEEPING)
            slot_[static_cast<std::size_t>(id)] = 1;
    }
    const int manifolds = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (WakesOther(o0) && o1->getIslandTag() >= 0)
            slot_[static_cast<std::size_t>(o1->getIslandTag())] = 1;
        if (WakesOther(o1) && o0->getIslandTag() >= 0)
            slot_[static_cast<std::size_t>(o0->getIslandTag())] = 1;
    }
    keptElements_.clear();
    islandIds_.clear();
    for (int i = 0; i < n; ++i) {
        const int id = idOfElement_[static_cast<std::size_t>(i)];
        int& mark = slot_[static_cast<std::size_t>(id)];
        if (mark == 0) continue;
        if (mark == 1) {
            mark = 2;
            islandIds_.push_back(id);
        }
        keptElements_.push_back(i);
    }
    std::sort(islandIds_.begin(), islandIds_.end());

    // A counting sort of the kept elements by island; the union-find keeps each element's place in the
    // world's object array.
    for (int id : islandIds_)
        slot_[static_cast<std::size_t>(id)] = 0;
    for (int i : keptElements_)
        ++slot_[static_cast<std::size_t>(idOfElement_[static_cast<std::size_t>(i)])];
    first_.clear();
    int placed = 0;
    for (int id : islandIds_) {
        int& slot = slot_[static_cast<std::size_t>(id)];
        first_.push_back(placed);
        const int count = slot;
        slot = placed;
        placed += count;
    }
    first_.push_back(placed);
    bodies_.resize(static_cast<std::size_t>(placed));
    for (int i : keptElements_) {
        int& slot = slot_[static_cast<std::size_t>(idOfElement_[static_cast<std::size_t>(i)])];
        bodies_[static_cast<std::size_t>(slot++)] = m_collisionObjects[unionFind.getElement(i).m_sz];
    }
}

// An island sleeps when none of its bodies is awake or kept awake; otherwise its sleeping bodies are
// woken to the state of wanting to sleep.
void IslandPassWorld::SetSleepState() {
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
                woke_ = true;
            }
        }
    }
}

// The manifolds with an awake side, in the dispatcher's order; a moving kinematic body wakes what it
// touches.
void IslandPassWorld::GatherManifolds() {
    manifolds_.resize(0);
    const int count = m_dispatcher1->getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->getActivationState() == ISLAND_SLEEPING && o1->getActivationState() == ISLAND_SLEEPING)
            continue;
        if (WakesOther(o0)) Wake(o1);
        if (WakesOther(o1)) Wake(o0);
        if (m_dispatcher1->needsResponse(o0, o1)) manifolds_.push_back(m);
    }
}

void IslandPassWorld::Wake(const btCollisionObject* body) {
    woke_ = woke_ || body->getActivationState() == ISLAND_SLEEPING;
    body->activate();
}

// Every island with an awake body, with its contacts and joints, in ascending island order.
void IslandPassWorld::SolveIslands(const btContactSolverInfo& info) {
    btTypedConstraint** constraints = m_sortedConstraints.size() > 0 ? &m_sortedConstraints[0] : nullptr;
    const int numConstraints = m_sortedConstraints.size();
    const int numManifolds = manifolds_.size();
    int nextManifold = 0;
    int nextConstraint = 0;
    // Read once: the solver calls in the loop could change any member, as far as the compiler knows.
    const std::size_t numIslands = islandIds_.size();
    const int* ids = islandIds_.data();
    const int* first = first_.data();
    btCollisionObject** all = bodies_.data();
    for (std::size_t k = 0; k < numIslands; ++k) {
        const int id = ids[k];
        btCollisionObject** bodies = all + first[k];
        const int numBodies = first[k + 1] - first[k];

        btPersistentManifold** islandManifolds = nullptr;
        int numIslandManifolds = 0;
        // Contacts of islands left out (asleep, with a fixed body that is not) are passed over.
        while (nextManifold < numManifolds && IslandOf(manifolds_[nextManifold]) < id)
            ++nextManifold;
        if (nextManifold < numManifolds && IslandOf(manifolds_[nextManifold]) == id) {
            int end = nextManifold + 1;
            while (end < numManifolds && IslandOf(manifolds_[end]) == id)
                ++end;
            islandManifolds = &manifolds_[nextManifold];
            numIslandManifolds = end - nextManifold;
        }

        bool awake = false;
        bool sleeper = false;
        for (int i = 0; i < numBodies; ++i) {
            awake = awake || bodies[i]->isActive();
            sleeper = sleeper || bodies[i]->getActivationState() == ISLAND_SLEEPING;
        }
        if (awake) {
            // A moving kinematic body woke only the body it touches: the island's sleepers are solved too,
            // and Bullet zeroes the velocity the solver gives them at the step's end, so they join the list.
            if (sleeper) {
                solvedAsleep_[static_cast<std::size_t>(id)] = 1;
                woke_ = true;
            }
            // The joints are sorted by island as the islands are visited, so a cursor finds each awake
            // island's run, passing those of islands asleep on the way.
            while (nextConstraint < numConstraints && IslandOf(constraints[nextConstraint]) < id)
                ++nextConstraint;
            int endConstraint = nextConstraint;
            while (endConstraint < numConstraints && IslandOf(constraints[endConstraint]) == id)
                ++endConstraint;
            btTypedConstraint** islandConstraints =
                endConstraint > nextConstraint ? constraints + nextConstraint : nullptr;
            m_constraintSolver->solveGroup(bodies, numBodies, islandManifolds, numIslandManifolds,
                                           islandConstraints, endConstraint - nextConstraint, info,
                                           getDebugDrawer(), m_dispatcher1);
            nextConstraint = endConstraint;
        }
        nextManifold += numIslandManifolds;
    }
}

void IslandPassWorld::solveConstraints(btContactSolverInfo& info) {
    if (!m_islandManager->getSplitIslands() || info.m_minimumSolverBatchSize > 1 ||
        getDispatchInfo().m_deterministicOverlappingPairs) {
        // Bullet's own pass may wake any body: from here on the step visits them all.
        ListAllBodies();
        btDiscreteDynamicsWorld::solveConstraints(info);
        return;
    }
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i)
        m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(ByIsland());
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), m_dispatcher1->getNumManifolds());
    woke_ = false;
    GroupBodies();
    SetSleepState();
    GatherManifolds();
    manifolds_.quickSort(ByIsland());
    SolveIslands(info);
    // Bullet ends with a solve of the islands it batched; solved one by one, that batch is empty.
    m_constraintSolver->solveGroup(nullptr, 0, nullptr, 0, nullptr, 0, info, getDebugDrawer(), m_dispatcher1);
    m_constraintSolver->allSolved(info, getDebugDrawer());
    // Bodies the solve woke join the rest of the step; none leaves it before the step ends.
    if (stepping_ && woke_) AddWokenBodies();
}

}  // namespace engine
