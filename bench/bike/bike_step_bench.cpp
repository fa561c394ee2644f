// CPU time of the player bike's whole fixed step on the test ground (the controller's rules, both wheels'
// ray fans, the physics step, the frame's visual-wheel rays and trick detection), beside raw Bullet doing
// the same work: a mirror of the same world (the bike's bodies and joints, the ground's meshes), put where
// the bike is before each step and stepped at the bike's 50 solver iterations, without rays and with the
// same 134 wheel rays through btCollisionWorld::rayTest.
// Counters: bike_us; raw_us (the mirror's step); raw_rays_us (its step and the rays); ratio (bike over
// raw) and ratio_same_rays (bike over raw with the rays).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/bike/raw_mirror.h"
#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "bike/wheel.h"
#include "bike/wheel_fan.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kDt = 0.02f;
constexpr int kSolverIterations = 50;  // what the bike's wheels ask for
using Clock = std::chrono::steady_clock;

btVector3 Bt(Vector3 v) {
    return {v.x, v.y, v.z};
}

// The rays one wheel casts in a step and its frame: 21 suspension rays, 25 around the tyre, the visual
// wheel's ray down and, when that hits, 20 more from where the tyre would sit.
class WheelRays {
public:
    WheelRays(const Wheel& wheel, const engine::Transform& rayStart) : wheel_(wheel), start_(rayStart) {}

    int Cast(btCollisionWorld& world) const {
        // Worked out once, as the wheels do.
        static const WheelFan<21> suspensionFan(-15.0f, 1.5f);
        static const WheelFan<25> tyreFan(0.0f, 15.0f);
        static const auto visualFan = WheelFan<20>::Spread(-45.0f, 45.0f);
        const Vector3 origin = start_.Position();
        const Quaternion turn = start_.Rotation();
        const float suspension = wheel_.SuspensionTravel + wheel_.Radius;
        int hits = 0;
        for (const Vector3& d : suspensionFan.directions)
            hits += Ray(world, origin, turn * d, suspension) >= 0.0f;
        const Quaternion wheelTurn = wheel_.transform().Rotation();
        const Vector3 hub = wheel_.Position();
        for (const Vector3& d : tyreFan.directions)
            hits += Ray(world, hub, wheelTurn * d, wheel_.Radius + 0.01f) >= 0.0f;
        const Vector3 up = start_.Up();
        const float down = Ray(world, origin, -up, suspension);
        if (down < 0.0f) return hits;
        const Vector3 target = origin - up * (down - wheel_.Radius);
        for (const Vector3& d : visualFan.directions)
            hits += Ray(world, target, turn * d, wheel_.Radius) >= 0.0f;
        return hits + 1;
    }

private:
    // Distance to the nearest hit outside the bike's layers, or -1.
    static float Ray(btCollisionWorld& world, Vector3 from, Vector3 dir, float length) {
        const btVector3 a = Bt(from);
        const btVector3 b = Bt(from + dir * length);
        btCollisionWorld::ClosestRayResultCallback cb(a, b);
        cb.m_collisionFilterGroup = -1;
        cb.m_collisionFilterMask = static_cast<int>(~((1u << 6) | (1u << 8) | (1u << 11)));
        world.rayTest(a, b, cb);
        return cb.hasHit() ? cb.m_closestHitFraction * length : -1.0f;
    }

    const Wheel& wheel_;
    const engine::Transform& start_;
};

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
        physics = engine::PhysicsSystem::Get(*engine);
        engine::SceneManager::LoadScene("testground");
        Spawn();
    }
    void Spawn() {
        run.controls.gas = false;
        raw.reset();
        rays.clear();
        if (bike != nullptr) engine::DestroyImmediate(bike->gameObject());
        const engine::Template* t = engine::LoadTemplate("templates/bikes/motocross.json");
        bike = engine::Instantiate(*t, {0, 0.02f, 0}, engine::Quaternion::identity())
                   .GetComponent<BikeController>();
        for (int i = 0; i < 20; ++i)
            engine->Frame(kDt);
        run.controls.gas = true;
        raw = std::make_unique<RawMirror>(*physics->world().BulletWorld(), kSolverIterations);
        for (const Wheel* w : bike->gameObject().GetComponentsInChildren<Wheel>()) {
            const std::string name = w->gameObject().name() + " RayStart";
            for (const engine::Transform* child : bike->transform().Children()) {
                if (child->gameObject().name() == name) rays.emplace_back(*w, *child);
            }
        }
    }
    ~BikeScene() {
        raw.reset();
        engine.reset();
        BikeRunContext::Remove(&run);
    }
    GasRun run;
    std::unique_ptr<engine::Engine> engine;
    engine::PhysicsSystem* physics = nullptr;
    BikeController* bike = nullptr;
    std::unique_ptr<RawMirror> raw;
    std::vector<WheelRays> rays;
};

void BM_BikeStepOnTestGround(benchmark::State& state) {
    BikeScene scene;
    double bikeSeconds = 0.0;
    double rawSeconds = 0.0;
    double raySeconds = 0.0;
    int steps = 0;
    int hits = 0;
    for (auto _ : state) {
        // Full gas from the start line; back to it before the ramp.
        if (scene.bike->Position().z > 250.0f) {
            state.PauseTiming();
            scene.Spawn();
            state.ResumeTiming();
        }
        const auto t0 = Clock::now();
        scene.engine->Frame(kDt);
        const auto t1 = Clock::now();
        scene.raw->Follow();
        const auto t2 = Clock::now();
        scene.raw->Step(kDt);
        const auto t3 = Clock::now();
        for (const WheelRays& r : scene.rays)
            hits += r.Cast(scene.raw->world());
        const auto t4 = Clock::now();
        bikeSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t3 - t2).count();
        raySeconds += std::chrono::duration<double>(t4 - t3).count();
        ++steps;
    }
    benchmark::DoNotOptimize(hits);
    const double us = 1e6 / std::max(steps, 1);
    state.counters["bike_us"] = bikeSeconds * us;
    state.counters["raw_us"] = rawSeconds * us;
    state.counters["raw_rays_us"] = (rawSeconds + raySeconds) * us;
    state.counters["ratio"] = rawSeconds > 0.0 ? bikeSeconds / rawSeconds : 0.0;
    state.counters["ratio_same_rays"] = rawSeconds > 0.0 ? bikeSeconds / (rawSeconds + raySeconds) : 0.0;
}
BENCHMARK(BM_BikeStepOnTestGround)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
