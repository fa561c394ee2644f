// Goal: replaying one ghost under 5 us per frame. The replay's own work for one physics step and one
// frame (the pose from the drive, the body's velocities, the wheels carried along, the inputs), on the
// test ground under a fake level whose path runs along z. The physics step itself is left out: after
// each step the body is put where the step would have carried it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bike/bike_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "bike/ghost/ghost_run_context.h"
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
constexpr float kPathLength = 400.0f;

class Level : public GhostRunContext {
public:
    BikeController* PlayerBike() const override { return player; }
    engine::SceneObject* LevelRoot() const override { return root; }
    bool IsRunning() const override { return true; }
    float GhostGameTime() const override { return clock; }
    engine::SceneObject* SpawnBike(engine::Vector3 position, engine::Quaternion rotation, ::Bike) override {
        return &engine::Instantiate(*engine::LoadTemplate("templates/bikes/motocross.json"), position,
                                    rotation);
    }
    GhostPathPoint PathPosition(float percentage01, int&) override {
        return {engine::Vector3(0.0f, 0.0f, percentage01 * kPathLength), 0.0f};
    }
    engine::SceneObject* root = nullptr;
    BikeController* player = nullptr;
    float clock = 0.0f;
};

// The replay's step and frame, reachable from the benchmark.
class BenchGhost : public GhostBikeController {
public:
    void Step() { FixedUpdate(); }
    void Frame() { Update(); }
};

// Two minutes at 12 m/s over gentle bumps, pitching with them; one sample per two steps.
TrackData Drive() {
    TrackData d;
    d.Bike = ::Bike::Motocross;
    d.Data.emplace();
    for (int i = 0; i < 3000; ++i) {
        const float t = static_cast<float>(i) * 2 * kDt;
        TrackDataPoint p;
        p.Time = t;
        p.Y = 2.0f + 0.5f * std::sin(t);
        p.Z = (2.0f + 3.0f * t) / kPathLength;
        p.AngleX = 20.0f * std::cos(t);
        p.Gas = i % 50 < 40;
        d.Data->push_back(p);
    }
    return d;
}

void BM_GhostReplayStepAndFrame(benchmark::State& state) {
    Level level;
    GhostRunContext::Set(&level);
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json"))
        config.settings = *settings;
    config.settings.levelSceneFolder = "scenes";
    auto engine = std::make_unique<engine::Engine>(config);
    engine::PhysicsSystem::Get(*engine);
    engine::SceneManager::LoadScene("testground");
    level.root = &engine::CreateObject("Level");
    level.player = engine::Instantiate(*engine::LoadTemplate("templates/bikes/motocross.json"), {3, 0.3f, 0},
                                       engine::Quaternion::identity())
                       .GetComponent<BikeController>();
    const TrackData drive = Drive();
    BenchGhost* ghost = nullptr;
    for (auto _ : state) {
        if (ghost == nullptr || ghost->IsFinished()) {
            state.PauseTiming();
            if (ghost != nullptr) engine::DestroyImmediate(ghost->gameObject());
            level.clock = 0.0f;
            ghost = &engine::CreateObject("Ghost").AddComponent<BenchGhost>();
            ghost->Initialize(drive, engine::Vector3(0, 2.0f, 2.0f));
            engine->Frame(kDt);  // the model's first frame
            if (!ghost->IsInitialized()) state.SkipWithError("the ghost did not spawn");
            state.ResumeTiming();
        }
        level.clock += kDt;
        ghost->Step();
        ghost->Frame();
        // Where the physics step would have carried the body.
        if (engine::Rigidbody* body = ghost->Rigidbody()) {
            body->SetPosition(body->Position() + body->Velocity() * kDt);
        }
    }
    state.counters["spawns"] = ghost != nullptr ? ghost->SpawnCount() : 0;
    engine.reset();
    GhostRunContext::Remove(&level);
}
BENCHMARK(BM_GhostReplayStepAndFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
