// The island pass against Bullet's own: the same scene stepped by Bullet's world and by the world with the
// island pass stays the same bit for bit, body by body and step by step, through stacks settling and
// falling asleep, joined chains, late drops onto sleeping stacks and a kinematic sweeper waking them.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "engine/physics/internal/island_pass.h"

namespace {

constexpr btScalar kStep = btScalar(1.0) / btScalar(60.0);

struct Scene {
    explicit Scene(bool islandPass) : dispatcher(&config) {
        if (islandPass) {
            world = std::make_unique<engine::IslandPassWorld>(&dispatcher, &broadphase, &solver, &config);
        } else {
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        }
        world->getSolverInfo().m_minimumSolverBatchSize = 1;
        world->setGravity(btVector3(0, -9.81f, 0));
        Add(ground, 0.0f, btVector3(0, -0.5f, 0));

        std::mt19937 random(7);
        std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
        for (int stack = 0; stack < 6; ++stack) {
            for (int level = 0; level < 4; ++level) {
                const btVector3 at(2.0f * static_cast<float>(stack) + jitter(random), 0.5f + 1.01f * level,
                                   jitter(random));
                Add(box, 1.0f, at);
            }
        }
        // A hanging chain: five boxes joined end to end, the first to the world.
        btRigidBody* previous = nullptr;
        for (int link = 0; link < 5; ++link) {
            btRigidBody* b = Add(box, 0.5f, btVector3(-4.0f + 1.2f * link, 6.0f, 3.0f));
            if (previous == nullptr) {
                joints.push_back(std::make_unique<btPoint2PointConstraint>(*b, btVector3(-0.6f, 0, 0)));
            } else {
                joints.push_back(std::make_unique<btPoint2PointConstraint>(*previous, *b, btVector3(0.6f, 0, 0),
                                                                           btVector3(-0.6f, 0, 0)));
            }
            world->addConstraint(joints.back().get(), true);
            previous = b;
        }
        sweeper = Add(box, 0.0f, btVector3(-3.0f, 0.5f, -3.0f));
        sweeper->setCollisionFlags(sweeper->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        sweeper->setActivationState(DISABLE_DEACTIVATION);
    }
    ~Scene() {
        for (auto& j : joints)
            world->removeConstraint(j.get());
        for (auto& b : bodies)
            world->removeRigidBody(b.get());
    }

    btRigidBody* Add(btCollisionShape& shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world->addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    void Step(int step) {
        // Late drops onto stacks that have fallen asleep by then.
        if (step == 240 || step == 420) Add(box, 2.0f, btVector3(2.0f * (step / 120), 7.0f, 0.2f));
        // The sweeper runs along the stacks' side from step 300, then stops.
        if (step >= 300 && step < 700) {
            btTransform t = sweeper->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(0.03f, 0, 0.0075f));
            sweeper->setWorldTransform(t);
        }
        world->stepSimulation(kStep, 0);
    }

    // Every body's pose, velocities and activation state, as raw bits.
    std::vector<unsigned char> State() const {
        std::vector<unsigned char> out;
        auto put = [&](const void* p, std::size_t n) {
            const auto* c = static_cast<const unsigned char*>(p);
            out.insert(out.end(), c, c + n);
        };
        for (const auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            for (int r = 0; r < 3; ++r)
                put(&t.getBasis()[r], sizeof(btScalar) * 3);
            put(&t.getOrigin(), sizeof(btScalar) * 3);
            put(&b->getLinearVelocity(), sizeof(btScalar) * 3);
            put(&b->getAngularVelocity(), sizeof(btScalar) * 3);
            const int state = b->getActivationState();
            put(&state, sizeof state);
        }
        return out;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape ground{btVector3(30, 0.5f, 30)};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btRigidBody* sweeper = nullptr;
};

TEST(IslandPass, StepsEveryBodyAsBulletsOwnPassDoes) {
    Scene bullet(false);
    Scene ours(true);
    int asleepAtSomePoint = 0;
    for (int step = 0; step < 900; ++step) {
        bullet.Step(step);
        ours.Step(step);
        ASSERT_EQ(bullet.State(), ours.State()) << "after step " << step;
        int asleep = 0;
        for (const auto& b : bullet.bodies)
            asleep += b->getActivationState() == ISLAND_SLEEPING;
        asleepAtSomePoint = std::max(asleepAtSomePoint, asleep);
    }
    // The scene did what it is for: stacks fell asleep before the drops and the sweeper came.
    EXPECT_GE(asleepAtSomePoint, 12);
}

}  // namespace
