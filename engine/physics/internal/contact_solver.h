#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/physics/internal/records.h"

namespace engine {

// Sequential-impulse solver that first gives every contact point its combined material values, runs
// the contact-modification hooks, solves each island with the largest solver iteration count among
// its bodies, and applies per-point impulse caps.
class ContactSolver : public btSequentialImpulseConstraintSolver {
public:
    explicit ContactSolver(PhysicsWorld* world) : world_(world) {}

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;

protected:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override;

private:
    void PrepareManifold(btPersistentManifold* manifold);

    PhysicsWorld* world_;
    std::vector<std::pair<const btManifoldPoint*, float>> caps_;  // sorted by pointer while solving
    std::vector<std::pair<btManifoldPoint*, float>> ignored_;     // point and its real distance
    ModifiableContactPair scratch_;
    std::vector<ModifiableContactPair::Point> master_;
};

std::unique_ptr<btOverlapFilterCallback> MakePairFilter(PhysicsWorld* world);
// The world's dispatcher: Bullet's, with the pairs of joined bodies' triggers left out too.
std::unique_ptr<btCollisionDispatcher> MakeDispatcher(btCollisionConfiguration* config);
// Installs the process-wide compound child filter (layer matrix per collider inside compounds).
void InstallChildPairFilter();

}  // namespace engine
