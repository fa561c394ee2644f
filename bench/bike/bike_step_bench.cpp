// CPU time of the player bike's whole fixed step on the test ground (the controller's rules, both wheels'
// rays, the physics step, the frame's visual-wheel rays and trick detection), beside raw Bullet stepping
// the same bodies: the bike body with its four colliders, two jointed wheel bodies and the ground.
// Reports bike_us and raw_us per step and their ratio.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

constexpr float kDt = 0.02f;
using Clock = std::chrono::steady_clock;

// The run the level would give the bike: waiting until the gas goes down, then running with it held.
class GasRun : public BikeRunContext {
public:
    DriverInput& Input() override { return controls; }
    bool HasRun() const override { return true; }
    bool IsWaitingToStart() const override { return !controls.gas; }
    bool IsRunning() const override { return controls.gas; }
    DriverInput controls;
};

struct BikeScene {
    BikeScene() {
        BikeRunContext::Set(&run);
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json")) {
            config.settings = *settings;
        }
        config.settings.levelSceneFolder = "scenes";
        engine = std::make_unique<engine::Engine>(config);
        engine::PhysicsSystem::Get(*engine);
        engine::SceneManager::LoadScene("testground");
        Spawn();
    }
    void Spawn() {
        if (bike != nullptr) engine::DestroyImmediate(bike->gameObject());
        const engine::Template* t = engine::LoadTemplate("templates/bikes/motocross.json");
        bike = engine::Instantiate(*t, {0, 0.02f, 0}, engine::Quaternion::identity())
                   .GetComponent<BikeController>();
        for (int i = 0; i < 20; ++i)
            engine->Frame(kDt);
        run.controls.gas = true;
    }
    ~BikeScene() {
        engine.reset();
        BikeRunContext::Remove(&run);
    }
    GasRun run;
    std::unique_ptr<engine::Engine> engine;
    BikeController* bike = nullptr;
};

// The same bodies in a bare Bullet world.
struct RawScene {
    RawScene() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity({0, -9.81f, 0});
        ground = std::make_unique<btBoxShape>(btVector3(15, 0.5f, 320));
        groundBody = MakeBody(0, ground.get(), {0, -0.5f, 300});
        frame = std::make_unique<btBoxShape>(btVector3(0.15f, 0.175f, 0.525f));
        engineBox = std::make_unique<btBoxShape>(btVector3(0.17f, 0.17f, 0.385f));
        torso = std::make_unique<btCapsuleShape>(0.12f, 0.36f);
        head = std::make_unique<btSphereShape>(0.11f);
        compound = std::make_unique<btCompoundShape>();
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.82f, 0}), frame.get());
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.53f, 0}), engineBox.get());
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 1.3f, -0.05f}), torso.get());
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 1.77f, 0.02f}), head.get());
        bikeBody = MakeBody(120, compound.get(), {0, 0.3f, 0});
        wheel = std::make_unique<btSphereShape>(0.33f);
        for (int i = 0; i < 2; ++i) {
            const btVector3 offset(0, 0.44f, i == 0 ? 0.7f : -0.7f);
            wheels[i] = MakeBody(5, wheel.get(), btVector3(0, 0.3f, 0) + offset);
            joints[i] = std::make_unique<btFixedConstraint>(*bikeBody, *wheels[i],
                                                            btTransform(btQuaternion::getIdentity(), offset),
                                                            btTransform::getIdentity());
            world.addConstraint(joints[i].get(), true);
        }
    }
    ~RawScene() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    btRigidBody* MakeBody(float mass, btCollisionShape* shape, btVector3 at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        states.push_back(
            std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), at)));
        bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), shape, inertia));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::unique_ptr<btCollisionShape> ground, frame, engineBox, torso, head, wheel;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* groundBody = nullptr;
    btRigidBody* bikeBody = nullptr;
    btRigidBody* wheels[2] = {nullptr, nullptr};
    std::unique_ptr<btFixedConstraint> joints[2];
};

void BM_BikeStepOnTestGround(benchmark::State& state) {
    BikeScene bike;
    RawScene raw;
    double bikeSeconds = 0.0;
    double rawSeconds = 0.0;
    int steps = 0;
    for (auto _ : state) {
        // Full gas from the start line; back to it before the ramp.
        if (bike.bike->Position().z > 250.0f) {
            state.PauseTiming();
            bike.Spawn();
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        bike.engine->Frame(kDt);
        const auto t1 = Clock::now();
        raw.world.stepSimulation(kDt, 0, kDt);
        const auto t2 = Clock::now();
        bikeSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++steps;
    }
    const double us = 1e6 / std::max(steps, 1);
    state.counters["bike_us"] = bikeSeconds * us;
    state.counters["raw_us"] = rawSeconds * us;
    state.counters["ratio"] = rawSeconds > 0.0 ? bikeSeconds / rawSeconds : 0.0;
}
BENCHMARK(BM_BikeStepOnTestGround)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
