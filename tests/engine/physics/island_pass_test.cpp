// The engine's island pass, dispatcher and pair cache against Bullet's own: the same scene stepped by
// Bullet's world and by a world with any of ours stays the same bit for bit, body by body and step by step,
// through stacks settling and falling asleep, joined chains, late drops onto sleeping stacks, a kinematic
// sweeper waking them and a spell with sleep switched off; with the ground asleep or awake, and one or two
// substeps a call; and the solver is asked to solve the same islands in the same order. Smaller scenes
// cover a sleeper solved beside a body a kinematic one woke, and the world's list between steps.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/internal/contact_solver.h"
#include "engine/physics/internal/indexed_pair_cache.h"
#include "engine/physics/internal/island_pass.h"

namespace {

constexpr btScalar kStep = btScalar(1.0) / btScalar(60.0);

// Bullet's solver, noting each solve: the counts of bodies, contacts and joints, and the bodies (by their
// place in the scene) in the order they came.
class RecordingSolver : public btSequentialImpulseConstraintSolver {
public:
    struct Solve {
        std::vector<int> bodies;
        int manifolds = 0;
        int joints = 0;
    };

    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* drawer,
                        btDispatcher* dispatcher) override {
        Solve& s = solves.emplace_back();
        for (int i = 0; i < numBodies; ++i)
            s.bodies.push_back(bodies[i]->getUserIndex());
        s.manifolds = numManifolds;
        s.joints = numConstraints;
        return btSequentialImpulseConstraintSolver::solveGroup(bodies, numBodies, manifolds, numManifolds,
                                                               constraints, numConstraints, info, drawer,
                                                               dispatcher);
    }
    void allSolved(const btContactSolverInfo&, btIDebugDraw*) override { solves.emplace_back().joints = -1; }

    std::vector<Solve> solves;
};

// A body of the shape made, kept in `bodies` (its place there as its user index) and added to the world.
btRigidBody* AddBody(btDiscreteDynamicsWorld& world, std::vector<std::unique_ptr<btRigidBody>>& bodies,
                     btCollisionShape& shape, float mass, const btVector3& at, int flags = 0) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape.calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    auto& body = bodies.emplace_back(std::make_unique<btRigidBody>(info));
    body->setCollisionFlags(body->getCollisionFlags() | flags);
    body->setUserIndex(static_cast<int>(bodies.size()) - 1);
    world.addRigidBody(body.get());
    return body.get();
}

// Every body's pose, predicted pose, velocities, forces, broadphase box and activation state, as raw bits.
std::vector<unsigned char> StateOf(const std::vector<std::unique_ptr<btRigidBody>>& bodies) {
    std::vector<unsigned char> out;
    auto put = [&](const void* p, std::size_t n) {
        const auto* c = static_cast<const unsigned char*>(p);
        out.insert(out.end(), c, c + n);
    };
    auto putTransform = [&](const btTransform& t) {
        for (int r = 0; r < 3; ++r)
            put(&t.getBasis()[r], sizeof(btScalar) * 3);
        put(&t.getOrigin(), sizeof(btScalar) * 3);
    };
    for (const auto& b : bodies) {
        putTransform(b->getWorldTransform());
        putTransform(b->getInterpolationWorldTransform());
        put(&b->getLinearVelocity(), sizeof(btScalar) * 3);
        put(&b->getAngularVelocity(), sizeof(btScalar) * 3);
        put(&b->getTotalForce(), sizeof(btScalar) * 3);
        put(&b->getTotalTorque(), sizeof(btScalar) * 3);
        put(&b->getBroadphaseHandle()->m_aabbMin, sizeof(btScalar) * 3);
        put(&b->getBroadphaseHandle()->m_aabbMax, sizeof(btScalar) * 3);
        const int state = b->getActivationState();
        put(&state, sizeof state);
    }
    return out;
}

// A small scene on Bullet's own parts, in Bullet's world or in the island pass world.
struct SmallWorld {
    explicit SmallWorld(bool ours) {
        world = ours ? std::make_unique<engine::IslandPassWorld>(&dispatcher, &broadphase, &solver, &config)
                     : std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->getSolverInfo().m_minimumSolverBatchSize = 1;
        world->setGravity(btVector3(0, -9.81f, 0));
    }
    ~SmallWorld() {
        for (auto& b : bodies)
            world->removeRigidBody(b.get());
    }
    // A box of the ground's size when fixed, else a unit box.
    btRigidBody* Add(float mass, const btVector3& at, int flags = 0) {
        return AddBody(*world, bodies, mass > 0 || flags != 0 ? box : ground, mass, at, flags);
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape ground{btVector3(20, 0.5f, 20)};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
};

// The same small scene in Bullet's world and in the island pass world.
struct Twin {
    SmallWorld bullet{false};
    SmallWorld ours{true};
    SmallWorld* both[2] = {&bullet, &ours};
};

// Which of the engine's pieces stand in for Bullet's.
struct Pieces {
    const char* name;
    bool islandPass;
    bool dispatcher;
    bool pairCache;
};

void PrintTo(const Pieces& pieces, std::ostream* out) {
    *out << pieces.name;
}

// How the scene is run: its ground left awake or not, and the substeps of each stepSimulation call.
struct Variant {
    bool groundAwake;
    int substeps;
};

struct Scene {
    Scene(Pieces pieces, Variant variant)
        : dispatcher(pieces.dispatcher ? engine::MakeDispatcher(&config)
                                       : std::make_unique<btCollisionDispatcher>(&config)),
          pairCache(pieces.pairCache ? std::make_unique<engine::IndexedPairCache>()
                                     : std::make_unique<btHashedOverlappingPairCache>()),
          broadphase(pairCache.get()),
          substeps(variant.substeps) {
        if (pieces.islandPass) {
            world =
                std::make_unique<engine::IslandPassWorld>(dispatcher.get(), &broadphase, &solver, &config);
        } else {
            world =
                std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), &broadphase, &solver, &config);
        }
        world->getSolverInfo().m_minimumSolverBatchSize = 1;
        world->setGravity(btVector3(0, -9.81f, 0));
        // A ground left awake, as Bullet allows a fixed body to be: its contacts with stacks asleep still
        // come to the pass, which passes over them.
        btRigidBody* floor = Add(ground, 0.0f, btVector3(0, -0.5f, 0));
        if (variant.groundAwake) floor->forceActivationState(ACTIVE_TAG);

        std::mt19937 random(7);
        std::uniform_real_distribution<float> jitter(-0.05f, 0.05f);
        for (int stack = 0; stack < 6; ++stack) {
            for (int level = 0; level < 4; ++level) {
                const btVector3 at(2.0f * static_cast<float>(stack) + jitter(random), 0.5f + 1.01f * level,
                                   jitter(random));
                Add(box, 1.0f, at);
            }
        }
        // Two hanging chains of boxes joined end to end, each hung from the world: islands with joints.
        for (int chain = 0; chain < 2; ++chain) {
            btRigidBody* previous = nullptr;
            for (int link = 0; link < 5 - chain; ++link) {
                btRigidBody* b = Add(box, 0.5f, btVector3(-4.0f + 1.2f * link, 6.0f, 3.0f + 3.0f * chain));
                if (previous == nullptr) {
                    joints.push_back(std::make_unique<btPoint2PointConstraint>(*b, btVector3(-0.6f, 0, 0)));
                } else {
                    joints.push_back(std::make_unique<btPoint2PointConstraint>(
                        *previous, *b, btVector3(0.6f, 0, 0), btVector3(-0.6f, 0, 0)));
                }
                world->addConstraint(joints.back().get(), true);
                previous = b;
            }
        }
        sweeper = Add(box, 0.0f, btVector3(-3.0f, 0.5f, -3.0f), btCollisionObject::CF_KINEMATIC_OBJECT);
        sweeper->setActivationState(DISABLE_DEACTIVATION);
    }
    ~Scene() {
        for (auto& j : joints)
            world->removeConstraint(j.get());
        for (auto& b : bodies)
            world->removeRigidBody(b.get());
    }

    btRigidBody* Add(btCollisionShape& shape, float mass, const btVector3& at, int flags = 0) {
        return AddBody(*world, bodies, shape, mass, at, flags);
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
        // A spell without sleep: Bullet wakes every sleeping body, and they settle again after it.
        gDeactivationTime = step >= 760 && step < 790 ? btScalar(0.) : btScalar(2.);
        world->stepSimulation(kStep * static_cast<btScalar>(substeps), substeps, kStep);
        gDeactivationTime = btScalar(2.);
    }

    std::vector<unsigned char> State() const { return StateOf(bodies); }

    btDefaultCollisionConfiguration config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btOverlappingPairCache> pairCache;
    btDbvtBroadphase broadphase;
    RecordingSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape ground{btVector3(30, 0.5f, 30)};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    btRigidBody* sweeper = nullptr;
    int substeps = 1;
};

class EnginePieces : public testing::TestWithParam<Pieces> {
protected:
    void CompareRuns(Variant variant);
};

TEST_P(EnginePieces, StepEveryBodyAsBulletsOwnDo) {
    for (const Variant variant : {Variant{false, 1}, Variant{true, 1}, Variant{false, 2}}) {
        SCOPED_TRACE(testing::Message()
                     << "ground awake " << variant.groundAwake << ", substeps " << variant.substeps);
        CompareRuns(variant);
        if (HasFatalFailure()) return;
    }
}

void EnginePieces::CompareRuns(Variant variant) {
    Scene bullet({"Bullet", false, false, false}, variant);
    Scene ours(GetParam(), variant);
    int mostAsleep = 0;
    int wokenBySweeper = 0;
    bool bulletOrderDiffered = false;
    for (int step = 0; step < 900; ++step) {
        std::vector<int> states;
        for (const auto& b : bullet.bodies)
            states.push_back(b->getActivationState());
        bullet.solver.solves.clear();
        ours.solver.solves.clear();
        bullet.Step(step);
        ours.Step(step);
        ASSERT_EQ(bullet.State(), ours.State()) << "after step " << step;

        // The same solves, island by island; the island pass hands each island's bodies over in the
        // world's order, where Bullet's sort may shuffle them.
        ASSERT_EQ(bullet.solver.solves.size(), ours.solver.solves.size()) << "step " << step;
        for (std::size_t i = 0; i < ours.solver.solves.size(); ++i) {
            RecordingSolver::Solve& a = bullet.solver.solves[i];
            RecordingSolver::Solve& b = ours.solver.solves[i];
            EXPECT_EQ(a.manifolds, b.manifolds);
            EXPECT_EQ(a.joints, b.joints);
            if (GetParam().islandPass) {
                EXPECT_TRUE(std::is_sorted(b.bodies.begin(), b.bodies.end())) << "step " << step;
                bulletOrderDiffered |= a.bodies != b.bodies;
            }
            std::sort(a.bodies.begin(), a.bodies.end());
            std::sort(b.bodies.begin(), b.bodies.end());
            ASSERT_EQ(a.bodies, b.bodies) << "step " << step << ", solve " << i;
        }

        int asleep = 0;
        for (std::size_t i = 0; i < bullet.bodies.size(); ++i) {
            const int state = bullet.bodies[i]->getActivationState();
            asleep += state == ISLAND_SLEEPING;
            if (step >= 540 && step < 700 && i < states.size() && states[i] == ISLAND_SLEEPING &&
                state != ISLAND_SLEEPING)
                ++wokenBySweeper;
        }
        mostAsleep = std::max(mostAsleep, asleep);
    }
    // The scene did what it is for: stacks fell asleep, the sweeper woke some, and the pass's order of
    // bodies inside an island was not Bullet's every time.
    EXPECT_GE(mostAsleep, 12);
    EXPECT_GT(wokenBySweeper, 0);
    if (GetParam().islandPass) {
        EXPECT_TRUE(bulletOrderDiffered);
    }
}

// Two substeps a call: a body sent to sleep in the first keeps no force from the call once a sleeping body
// is woken in the second (a box dropped onto it, from heights and at times that make every order happen),
// and moves as in Bullet's own world when the game wakes it later.
TEST(IslandPass, ABodyAsleepFromOneSubstepLosesItsForcesAsInBullet) {
    struct Pair : SmallWorld {
        explicit Pair(bool ours) : SmallWorld(ours) {
            Add(0.0f, btVector3(0, -0.5f, 0));
            resting = Add(1.0f, btVector3(-5, 0.5f, 0));
            sleeper = Add(1.0f, btVector3(5, 0.5f, 0));
        }
        void Step() { world->stepSimulation(2 * kStep, 2, kStep); }

        btRigidBody* resting = nullptr;
        btRigidBody* sleeper = nullptr;
    };
    const auto same = [](const btVector3& a, const btVector3& b) {
        return std::memcmp(&a, &b, sizeof(btScalar) * 3) == 0;
    };
    for (int drop = 0; drop < 6; ++drop) {
        for (int at = 0; at < 40; ++at) {
            Pair bullet(false);
            Pair ours(true);
            for (Pair* p : {&bullet, &ours}) {
                for (int i = 0; i < 30; ++i)
                    p->Step();
                p->sleeper->setActivationState(ISLAND_SLEEPING);
                p->sleeper->setLinearVelocity(btVector3(0, 0, 0));
                p->sleeper->setAngularVelocity(btVector3(0, 0, 0));
                p->Add(1.0f, btVector3(5, 3.0f + 0.13f * static_cast<float>(drop), 0));
            }
            for (int step = 0; step <= at + 3; ++step) {
                for (Pair* p : {&bullet, &ours}) {
                    if (step == at) p->resting->setActivationState(WANTS_DEACTIVATION);
                    if (step == at + 2) p->resting->activate(true);  // woken by the game
                    p->Step();
                }
                ASSERT_TRUE(same(bullet.resting->getTotalForce(), ours.resting->getTotalForce()))
                    << "drop " << drop << ", at " << at << ", step " << step;
                ASSERT_TRUE(same(bullet.resting->getLinearVelocity(), ours.resting->getLinearVelocity()));
                ASSERT_TRUE(same(bullet.resting->getWorldTransform().getOrigin(),
                                 ours.resting->getWorldTransform().getOrigin()));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(IslandPassDispatcherAndPairCache, EnginePieces,
                         testing::Values(Pieces{"IslandPass", true, false, false},
                                         Pieces{"Dispatcher", false, true, false},
                                         Pieces{"AllOfThem", true, true, true}),
                         [](const testing::TestParamInfo<Pieces>& p) { return std::string(p.param.name); });

// A kinematic box that has fallen asleep beside two resting boxes is moved into them: it wakes the one it
// touches, and the island is solved with the other still asleep. Bullet then zeroes the sleeper's
// velocity at the step's end; whether the sleeper is pushed at all depends on the order of the contacts,
// so every order of adding the three is tried.
TEST(IslandPass, ASleeperSolvedBesideAWokenBodyKeepsNoVelocity) {
    const btVector3 places[3] = {btVector3(-1.0f, 0.5f, 0), btVector3(0, 0.5f, 0), btVector3(1.0f, 0.5f, 0)};
    int order[3] = {0, 1, 2};
    do {
        Twin twin;
        btRigidBody* kinematic[2] = {};
        btRigidBody* far = nullptr;
        for (int w = 0; w < 2; ++w) {
            twin.both[w]->Add(0.0f, btVector3(0, -0.5f, 0));
            for (int i : order) {
                btRigidBody* b = twin.both[w]->Add(i == 0 ? 0.0f : 1.0f, places[i],
                                                   i == 0 ? btCollisionObject::CF_KINEMATIC_OBJECT : 0);
                if (i == 0) kinematic[w] = b;
                if (i == 2 && w == 0) far = b;
            }
        }
        for (int step = 0; step < 330; ++step) {
            for (int w = 0; w < 2; ++w) {
                if (step >= 300) {
                    btTransform t = kinematic[w]->getWorldTransform();
                    t.setOrigin(t.getOrigin() + btVector3(0.05f, 0, 0));
                    kinematic[w]->setWorldTransform(t);
                    kinematic[w]->activate(true);
                }
                twin.both[w]->world->stepSimulation(kStep, 1, kStep);
            }
            ASSERT_EQ(StateOf(twin.bullet.bodies), StateOf(twin.ours.bodies))
                << "order " << order[0] << order[1] << order[2] << ", step " << step;
        }
        EXPECT_EQ(far->getActivationState(), ACTIVE_TAG);  // the push reached the far box
    } while (std::next_permutation(std::begin(order), std::end(order)));
}

// The places in the scene (user indices) of the bodies on the world's list of moving bodies.
std::vector<int> Listed(btDiscreteDynamicsWorld& world) {
    std::vector<int> out;
    const btAlignedObjectArray<btRigidBody*>& listed = world.getNonStaticRigidBodies();
    for (int i = 0; i < listed.size(); ++i)
        out.push_back(listed[i]->getUserIndex());
    return out;
}

// Between steps the world's list and the calls that walk it (gravity, forces) are Bullet's: a box asleep
// is still listed, and gravity given by a caller after waking it reaches it.
TEST(IslandPass, BetweenStepsEveryMovingBodyIsListed) {
    Twin twin;
    for (SmallWorld* w : twin.both) {
        w->Add(0.0f, btVector3(0, -0.5f, 0));
        w->Add(1.0f, btVector3(0, 0.5f, 0));
        w->Add(1.0f, btVector3(3, 0.5f, 0))->setActivationState(DISABLE_DEACTIVATION);
    }
    for (int step = 0; step < 200; ++step) {
        for (SmallWorld* w : twin.both)
            w->world->stepSimulation(kStep, 1, kStep);
        ASSERT_EQ(Listed(*twin.bullet.world), Listed(*twin.ours.world)) << "step " << step;
    }
    ASSERT_EQ(twin.bullet.bodies[1]->getActivationState(), ISLAND_SLEEPING);
    for (SmallWorld* w : twin.both) {
        w->bodies[1]->activate(true);
        w->world->applyGravity();
    }
    EXPECT_EQ(StateOf(twin.bullet.bodies), StateOf(twin.ours.bodies));
    for (SmallWorld* w : twin.both)
        w->world->clearForces();
    EXPECT_EQ(StateOf(twin.bullet.bodies), StateOf(twin.ours.bodies));
}

}  // namespace
