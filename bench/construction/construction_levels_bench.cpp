// The builders of the construction levels, each built on its own with the triangles it makes (the terrains,
// the tracks with their trains), and a crowd of 500 spectators animated for a frame, with and without the
// render system's collection of their draws. (A whole level from the load call to ready is bench/game's.)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "construction/crowd/crowd_character.h"
#include "construction/terrain/terrain_creator.h"
#include "construction/trains/train_creator.h"
#include "core/catalogues/game_data.h"
#include "engine/physics/physics_system.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"

namespace {

// Times rebuilding single terrains and tracks inside their loaded levels, and whole engine frames
// of a crowd scene made in code. Unlike a shared scene, every benchmark function here creates its
// own engine at its start and drops it on return, so runs do not affect one another. Registration
// stores only level indexes and names, and a level is loaded when its benchmark runs. The library
// may call a function several times while it settles the iteration count, which repeats the
// loading, but that stays outside the timed loop.
constexpr float kFrameTime = 1.0f / 60.0f;

engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json")) {
        config.settings = *settings;
    }
    return config;
}

// A level scene alone (its builders build as it loads), for building one builder at a time.
class LevelScene {
public:
    explicit LevelScene(int index) : engine(Config()) {
        engine::PhysicsSystem::Get(engine);
        engine::SceneManager::LoadScene(std::to_string(index));
        // Ten frames, about 0.17 s of simulated time, pass before the benchmark looks for its
        // builder.
        for (int i = 0; i < 10; ++i)
            engine.Frame(kFrameTime);
    }
    engine::Engine engine;
    GameData gameData;
};

std::pair<int, int> TrianglesAndVertices(const engine::Component& builder) {
    int triangles = 0, vertices = 0;
    for (const auto* r : builder.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh) continue;
        triangles += static_cast<int>(r->mesh->triangles().size() / 3);
        vertices += r->mesh->vertexCount();
    }
    return {triangles, vertices};
}

void Report(benchmark::State& state, const engine::Component& builder) {
    const auto [triangles, vertices] = TrianglesAndVertices(builder);
    state.counters["triangles"] = triangles;
    state.counters["vertices"] = vertices;
}

void BM_Terrain(benchmark::State& state, int index) {
    LevelScene level(index);
    TerrainCreator* terrain = engine::FindObjectOfType<TerrainCreator>();
    // A terrain that is present but not built is skipped as well, because the code below relies on
    // its first child being there.
    if (terrain == nullptr || !terrain->IsCreated()) {
        state.SkipWithError("no built terrain");
        return;
    }
    // Looked up once: the loop destroys the children of this object and leaves the object itself
    // in place.
    engine::Transform& stuff = *terrain->transform().GetChild(0);
    for (auto _ : state) {
        state.PauseTiming();
        // Goes from the last child down so that the indexes still to be visited stay valid as the
        // list shrinks. Counting up would step over children. The clearing is done with the timer
        // paused, so the measured time is that of the two build calls.
        for (int i = stuff.ChildCount() - 1; i >= 0; --i)
            engine::DestroyImmediate(stuff.GetChild(i)->gameObject());
        state.ResumeTiming();
        terrain->CreateMesh();
        terrain->CreateHqMeshRuntime();
    }
    // Each iteration starts by clearing the pieces, so the counts describe one build and not the
    // sum of them.
    Report(state, *terrain);
}

void BM_Track(benchmark::State& state, int index, const std::string& name) {
    LevelScene level(index);
    TrainCreator* track = nullptr;
    for (TrainCreator* t : engine::FindObjectsOfType<TrainCreator>())
        if (t->name() == name) track = t;
    if (track == nullptr) {
        state.SkipWithError("no such track");
        return;
    }
    // There is no clearing step as in BM_Terrain, so whatever Create does about an earlier build
    // is part of the measured time.
    for (auto _ : state)
        track->Create();
    Report(state, *track);
}

// 500 spectators from the shipped template in 20 rows, turned to a bike that drives past them.
class Crowd {
public:
    explicit Crowd(bool render) : engine(Config()) {
        // This is the one difference between the two crowd benchmarks. The camera and the
        // spectators are made either way, so the gap between their times is the cost of the render
        // system.
        if (render) engine.AddSubsystem(std::make_unique<engine::RenderSystem>());
        engine::SceneObject& camera = engine::CreateObject("Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<engine::Camera>();
        camera.transform().SetPosition(engine::Vector3(30, 8, -20));
        camera.transform().LookAt(engine::Vector3(0, 0, 12));
        level = &engine::CreateObject("Controllers").AddComponent<LevelController>();
        bike = &engine::CreateObject("Bike");
        // The player is set before the first spectator is made and before the first frame runs.
        level->DEBUG_SetPlayer(bike->AddComponent<BikeController>());
        const engine::Template* spectator = engine::LoadTemplate("templates/crowd/spectator.json");
        for (int i = 0; i < 500; ++i) {
            // 25 spectators to a row, 1.3 apart, with rows 1.6 apart. Number 37 is column 12 of
            // row 1, at x = 15.6 and z = 1.6, and the last one, 499, stands at x = 31.2 and z =
            // 30.4.
            const engine::Vector3 at(static_cast<float>(i % 25) * 1.3f, 0, static_cast<float>(i / 25) * 1.6f);
            engine::Instantiate(*spectator, at, engine::Quaternion::Euler(0, 180, 0));
        }
        // These untimed frames give the spectators a chance to start, which BM_CrowdOf500 checks
        // before it measures.
        for (int i = 0; i < 5; ++i)
            Frame();
    }
    void Frame() {
        ++frames;
        // The bike advances 0.1 a frame, 6 units per simulated second, and returns to z = 0 at
        // every 600th frame. The wrap keeps it passing the crowd however many iterations the
        // library asks for.
        bike->transform().SetPosition(engine::Vector3(-10, 0, static_cast<float>(frames % 600) * 0.1f));
        engine.Frame(kFrameTime);
    }
    engine::Engine engine;
    LevelController* level = nullptr;
    engine::SceneObject* bike = nullptr;
    long frames = 0;
};

void BM_CrowdOf500(benchmark::State& state) {
    Crowd crowd(state.range(0) != 0);
    for (const CrowdCharacter* c : engine::FindObjectsOfType<CrowdCharacter>()) {
        // One spectator that has not started is enough to skip the run, since a partly idle crowd
        // would give a time that is too low.
        if (!c->IsInitialized()) {
            state.SkipWithError("a spectator did not start");
            return;
        }
    }
    for (auto _ : state)
        crowd.Frame();
    state.counters["renderers"] =
        static_cast<double>(engine::FindObjectsOfType<engine::MeshRenderer>().size());
}

void RegisterBuilders() {
    for (int index : {30, 32}) {
        benchmark::RegisterBenchmark(("BM_Terrain/level_" + std::to_string(index)).c_str(),
                                     [index](benchmark::State& s) { BM_Terrain(s, index); })
            ->Unit(benchmark::kMillisecond);
    }
    for (const auto& [index, name] :
         {std::pair{31, "Railway"}, std::pair{32, "Viaduct"}, std::pair{33, "Coaster"}}) {
        // The table holds plain character pointers. Copying into a string gives the lambda its own
        // text.
        const std::string track = name;
        // The index is captured with an initialiser because C++17 does not let a lambda capture a
        // structured binding by its bare name.
        benchmark::RegisterBenchmark(("BM_Track/" + track).c_str(), [index = index,
                                                                     track](benchmark::State& s) {
            BM_Track(s, index, track);
        })->Unit(benchmark::kMillisecond);
    }
    // The argument reaches BM_CrowdOf500 as range(0), where 0 leaves the render system out and 1
    // adds it.
    benchmark::RegisterBenchmark("BM_CrowdOf500/animation", BM_CrowdOf500)
        ->Arg(0)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_CrowdOf500/with_draw_collection", BM_CrowdOf500)
        ->Arg(1)
        ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterBuilders();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
