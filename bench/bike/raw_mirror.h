#pragma once

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <vector>

// A bare Bullet world holding what a running physics world holds: the same shapes (shared, not copied), the
// same bodies at their current poses, masses and inertias, the same joints and the same pairs that may
// touch (from the layers, as Bullet's own group and mask filter), stepped by Bullet's own solver with the
// given iterations. Triggers are left out. For timing our layer against raw Bullet doing the same work;
// the source must outlive the mirror, since the shapes are its own.
class RawMirror {
public:
    RawMirror(btDiscreteDynamicsWorld& source, int solverIterations);
    ~RawMirror();
    RawMirror(const RawMirror&) = delete;
    RawMirror& operator=(const RawMirror&) = delete;

    btDiscreteDynamicsWorld& world() { return world_; }
    // Puts every mirrored body where its source is, moving as it moves (not part of the timing).
    void Follow();
    void Step(float dt) { world_.stepSimulation(dt, 0, dt); }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;
    std::vector<std::unique_ptr<btTypedConstraint>> joints_;
    std::map<const btCollisionObject*, btRigidBody*> bodies_;  // source body to its mirror
    std::vector<std::pair<const btRigidBody*, btRigidBody*>> follow_;
};
