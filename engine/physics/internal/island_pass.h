#pragma once

// The solve step's island pass, as btDiscreteDynamicsWorld's own (one solve per island, islands split):
// group the bodies by island, put each island to sleep or keep it awake as a whole, wake what touches a
// moving kinematic body, then solve every island with an awake body with its contacts and joints. Bullet
// groups the bodies by sorting every body in the world each step, a good part of a step beside a thousand
// resting props; here a counting pass groups them, and leaves out the islands that sleep untouched. Islands,
// their contacts and their joints reach the solver in Bullet's order; only the order of the bodies inside an
// island differs, and the solver does not depend on it (it gives each body a slot and solves rows in contact
// and joint order, never randomised here). Only engine/physics sources include this.

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

// Bullet's dynamics world with the island pass above, when islands are split and solved one by one (as
// the engine's world has them); otherwise Bullet's own.
class IslandPassWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // The world's list of moving bodies holds, from a step's start, only those the step's per-body loops
    // can change: bodies not asleep, joined by any the solve wakes or solves, none leaving before the step
    // ends. For any other body each loop does nothing (it is asleep, at rest, with no forces left from the
    // last step), so the step is the same, without a visit to every resting prop in each of a dozen loops.
    // The whole list, in Bullet's order, is kept beside it: it is the step's when sleep is switched off,
    // and the world's again once the step is over.
    int stepSimulation(btScalar timeStep, int maxSubSteps, btScalar fixedTimeStep) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void setGravity(const btVector3& gravity) override;

protected:
    void solveConstraints(btContactSolverInfo& info) override;
    // Bullet's, over the whole list: it predicts a sleeping body's pose too.
    void predictUnconstraintMotion(btScalar timeStep) override;

private:
    void ListAwakeBodies();
    void ListAllBodies();
    void AddWokenBodies();
    bool SolvedAsleep(const btRigidBody* body) const;
    void Added(btRigidBody* body, int listedBefore);

    // Works from the union-find of every moving body that the step's island search left.
    void GroupBodies();
    void SetSleepState();
    void GatherManifolds();
    void Wake(const btCollisionObject* body);
    void SolveIslands(const btContactSolverInfo& info);

    // Island ids in ascending order, each with its bodies at bodies_[first_[k]] .. bodies_[first_[k + 1]).
    std::vector<int> islandIds_;
    std::vector<int> first_;
    std::vector<btCollisionObject*> bodies_;
    std::vector<int> idOfElement_;
    std::vector<int> keptElements_;                 // union-find elements of the islands worked on
    std::vector<int> slot_;                         // per island id: a mark, then where its next body goes
    std::vector<unsigned char> solvedAsleep_;       // per island id: solved with a body still asleep
    btAlignedObjectArray<btRigidBody*> allBodies_;  // every moving body, as Bullet's own list has them
    btAlignedObjectArray<btRigidBody*> listed_;     // scratch of AddWokenBodies
    bool stepping_ = false;
    bool woke_ = false;  // the solve woke a body that slept, or solved one still asleep
    btAlignedObjectArray<btPersistentManifold*> manifolds_;
};

}  // namespace engine
