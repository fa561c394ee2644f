// CPU time of the bike's whole fixed step after a crash, with the rider's 11 body parts tumbling as a
// jointed ragdoll beside the dead bike (one engine frame at the fixed step: the frame loop, the bike's and
// rider's components, the physics step and the transform write-back), beside raw Bullet stepping the same
// bodies: the bike body with its four colliders, two jointed wheels, the ground, and the 11 capsules with
// their ten 6-DOF joints, built from the engine's poses and velocities at the crash. A crash is re-made every
// 100 steps so that the ragdoll is always moving. The dead bike's wheels go on casting their suspension and
// contact rays (21 and 25 a wheel, every step); the raw side casts as many rays of the same lengths from the
// same wheels, with Bullet's own closest-hit callback. Reports whole_us, raw_us (the step alone) and
// raw_rays_us (the step and the rays) per step, and ratio = whole_us / raw_rays_us.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "bike/rider/driver_animations.h"
#include "bike/wheel.h"
#include "engine/physics/colliders.h"
#include "engine/physics/joints.h"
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
constexpr int kStepsPerCrash = 100;
using Clock = std::chrono::steady_clock;

class GasRun : public BikeRunContext {
public:
    DriverInput& Input() override { return controls; }
    bool HasRun() const override { return true; }
    bool IsWaitingToStart() const override { return !controls.gas; }
    bool IsRunning() const override { return controls.gas; }
    DriverInput controls;
};

btVector3 Bt(engine::Vector3 v) {
    return {v.x, v.y, v.z};
}
btTransform Bt(const engine::Transform& t) {
    const engine::Quaternion q = t.Rotation();
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), Bt(t.Position()));
}

// The bike at speed on the test ground, then crashed.
struct CrashScene {
    CrashScene() {
        BikeRunContext::Set(&run);
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json"))
            config.settings = *settings;
        config.settings.levelSceneFolder = "scenes";
        engine = std::make_unique<engine::Engine>(config);
        engine::PhysicsSystem::Get(*engine);
        engine::SceneManager::LoadScene("testground");
    }
    ~CrashScene() {
        engine.reset();
        BikeRunContext::Remove(&run);
    }
    void Crash() {
        if (bike != nullptr) engine::DestroyImmediate(bike->gameObject());
        run.controls.gas = false;
        const engine::Template* t = engine::LoadTemplate("templates/bikes/motocross.json");
        bike = engine::Instantiate(*t, {0, 0.02f, 0}, engine::Quaternion::identity())
                   .GetComponent<BikeController>();
        rider = bike->GetComponent<DriverAnimations>();
        for (int i = 0; i < 20; ++i)
            engine->Frame(kDt);
        run.controls.gas = true;
        for (int i = 0; i < 60; ++i)
            engine->Frame(kDt);
        bike->SetBikeExploded();
    }
    GasRun run;
    std::unique_ptr<engine::Engine> engine;
    BikeController* bike = nullptr;
    DriverAnimations* rider = nullptr;
};

// The same bodies in a bare Bullet world, as they stand at the crash.
struct RawScene {
    explicit RawScene(const CrashScene& s)
        : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity({0, -9.81f, 0});
        Shape(std::make_unique<btBoxShape>(btVector3(15, 0.5f, 320)));
        AddBody(0, shapes.back().get(), btTransform(btQuaternion::getIdentity(), {0, -0.5f, 300}), {});
        // The bike: frame, engine and the two body sensors of the template, and its wheels.
        auto compound = std::make_unique<btCompoundShape>();
        btCollisionShape* frame = Shape(std::make_unique<btBoxShape>(btVector3(0.15f, 0.175f, 0.525f)));
        btCollisionShape* engineBox = Shape(std::make_unique<btBoxShape>(btVector3(0.17f, 0.17f, 0.385f)));
        btCollisionShape* torso = Shape(std::make_unique<btCapsuleShape>(0.12f, 0.36f));
        btCollisionShape* head = Shape(std::make_unique<btSphereShape>(0.11f));
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.82f, 0}), frame);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 0.53f, 0}), engineBox);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 1.3f, -0.05f}), torso);
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), {0, 1.77f, 0.02f}), head);
        btRigidBody* bike =
            AddBody(115, Shape(std::move(compound)), Bt(s.bike->transform()), s.bike->Velocity());
        btCollisionShape* wheel = Shape(std::make_unique<btSphereShape>(0.33f));
        for (const auto& w : s.bike->Wheels) {
            const engine::Rigidbody* body = w->GetComponent<engine::Rigidbody>();
            btRigidBody* b = AddBody(5, wheel, Bt(w->transform()), body->Velocity());
            wheelBodies.push_back(b);
            Join(std::make_unique<btFixedConstraint>(
                *bike, *b, bike->getWorldTransform().inverse() * b->getWorldTransform(),
                btTransform::getIdentity()));
        }
        // The rider's parts and their joints.
        std::vector<std::pair<const engine::Rigidbody*, btRigidBody*>> parts;
        for (const auto& ref : s.rider->BodyParts()) {
            const engine::Rigidbody* part = ref.Get();
            const auto* capsule = part->GetComponent<engine::CapsuleCollider>();
            const float r = capsule->Radius(), cylinder = std::max(capsule->Height() - 2 * r, 0.0f);
            std::unique_ptr<btCollisionShape> core;
            if (capsule->Direction() == 0) {
                core = std::make_unique<btCapsuleShapeX>(r, cylinder);
            } else if (capsule->Direction() == 2) {
                core = std::make_unique<btCapsuleShapeZ>(r, cylinder);
            } else {
                core = std::make_unique<btCapsuleShape>(r, cylinder);
            }
            auto shape = std::make_unique<btCompoundShape>();
            shape->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(capsule->Center())),
                                 Shape(std::move(core)));
            btRigidBody* b =
                AddBody(part->Mass(), Shape(std::move(shape)), Bt(part->transform()), part->Velocity());
            b->setDamping(0.05f, 0.5f);
            parts.emplace_back(part, b);
        }
        constexpr float kRad = 3.14159265f / 180.0f;
        for (const auto& [part, body] : parts) {
            const auto* joint = part->GetComponent<engine::ConfigurableJoint>();
            if (joint == nullptr) continue;
            btRigidBody* connected = nullptr;
            for (const auto& [p, b] : parts)
                if (p == joint->connectedBody.Get()) connected = b;
            if (connected == nullptr) continue;
            auto c = std::make_unique<btGeneric6DofSpring2Constraint>(
                *connected, *body, connected->getWorldTransform().inverse() * body->getWorldTransform(),
                btTransform::getIdentity(), RO_XYZ);
            for (int axis = 0; axis < 3; ++axis)
                c->setLimit(axis, 0, 0);
            c->setLimit(3, joint->lowAngularXLimit.limit * kRad, joint->highAngularXLimit.limit * kRad);
            c->setLimit(4, -joint->angularYLimit.limit * kRad, joint->angularYLimit.limit * kRad);
            c->setLimit(5, -joint->angularZLimit.limit * kRad, joint->angularZLimit.limit * kRad);
            Join(std::move(c));
        }
    }
    ~RawScene() {
        for (auto& j : joints)
            world.removeConstraint(j.get());
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
    }
    btCollisionShape* Shape(std::unique_ptr<btCollisionShape> s) {
        shapes.push_back(std::move(s));
        return shapes.back().get();
    }
    btRigidBody* AddBody(float mass, btCollisionShape* shape, const btTransform& at,
                         engine::Vector3 velocity) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        states.push_back(std::make_unique<btDefaultMotionState>(at));
        bodies.push_back(std::make_unique<btRigidBody>(mass, states.back().get(), shape, inertia));
        bodies.back()->setLinearVelocity(Bt(velocity));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    // The wheels' rays of one step: a fan of 21 down the suspension, 25 around the tyre.
    void CastWheelRays() {
        for (btRigidBody* w : wheelBodies) {
            const btTransform& t = w->getWorldTransform();
            for (int i = 0; i < 21; ++i) {
                const float a = (-15.0f + 1.5f * static_cast<float>(i)) * 3.14159265f / 180.0f;
                Cast(t.getOrigin(), t.getBasis() * btVector3(0, -std::cos(a), std::sin(a)) * 0.83f);
            }
            for (int i = 0; i < 25; ++i) {
                const float a = 15.0f * static_cast<float>(i) * 3.14159265f / 180.0f;
                Cast(t.getOrigin(), t.getBasis() * btVector3(0, -std::cos(a), std::sin(a)) * 0.34f);
            }
        }
    }
    void Cast(const btVector3& from, const btVector3& along) {
        btCollisionWorld::ClosestRayResultCallback hit(from, from + along);
        world.rayTest(from, from + along, hit);
        benchmark::DoNotOptimize(hit.m_closestHitFraction);
    }
    void Join(std::unique_ptr<btTypedConstraint> c) {
        world.addConstraint(c.get(), true);
        joints.push_back(std::move(c));
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btDefaultMotionState>> states;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btRigidBody*> wheelBodies;
};

void BM_CrashedBikeStepWithRagdoll(benchmark::State& state) {
    CrashScene scene;
    scene.Crash();
    auto raw = std::make_unique<RawScene>(scene);
    double wholeSeconds = 0.0, rawSeconds = 0.0, raySeconds = 0.0;
    int steps = 0, sinceCrash = 0;
    for (auto _ : state) {
        if (++sinceCrash > kStepsPerCrash) {
            state.PauseTiming();
            scene.Crash();
            raw = std::make_unique<RawScene>(scene);
            sinceCrash = 1;
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        scene.engine->Frame(kDt);
        const auto t1 = Clock::now();
        raw->world.stepSimulation(kDt, 0, kDt);
        const auto t2 = Clock::now();
        raw->CastWheelRays();
        const auto t3 = Clock::now();
        wholeSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        raySeconds += std::chrono::duration<double>(t3 - t2).count();
        ++steps;
    }
    const double us = 1e6 / std::max(steps, 1);
    state.counters["whole_us"] = wholeSeconds * us;
    state.counters["raw_us"] = rawSeconds * us;
    state.counters["raw_rays_us"] = (rawSeconds + raySeconds) * us;
    state.counters["ratio"] = rawSeconds > 0.0 ? wholeSeconds / (rawSeconds + raySeconds) : 0.0;
    state.counters["parts"] = static_cast<double>(scene.rider->BodyParts().size());
}
BENCHMARK(BM_CrashedBikeStepWithRagdoll)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
