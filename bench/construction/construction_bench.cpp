// The builders of the largest ramp level, each ramp and stand built on its own, with the triangles it
// generates. (The whole level from the load call to ready is bench/game's.)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "construction/ramp_creator.h"
#include "construction/support_stand_creator.h"
#include "core/catalogues/game_data.h"
#include "engine/physics/physics_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"

namespace {

// Loads one level scene into an engine that lives as long as the process, registers a benchmark
// for each ramp and stand creator it finds there, and times rebuilding that one object. The scene
// has to be loaded before registration, because the benchmark names come from the objects in it. A
// benchmark keeps just the name and looks its builder up again when it runs. They share the one
// scene, so a builder is timed on whatever the earlier runs left behind, and its mesh counts are
// taken after the timing loop.
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kLargestRampLevel = 15;

engine::EngineConfig Config() {
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json")) {
        config.settings = *settings;
    }
    return config;
}

// The level scene alone, for building its builders one at a time.
class LevelScene {
public:
    LevelScene() : engine(Config()) {
        engine::PhysicsSystem::Get(engine);
        engine::SceneManager::LoadScene(std::to_string(kLargestRampLevel));
        // Sixty frames of 1/60 s give the scene one simulated second before a builder is searched
        // for.
        for (int i = 0; i < 60; ++i)
            engine.Frame(kFrameTime);
    }
    engine::Engine engine;
    GameData gameData;
};

LevelScene& Level() {
    // Constructed on the first call and kept until exit, since the registered benchmarks search
    // this scene later without holding a reference to it.
    static LevelScene level;
    return level;
}

std::pair<int, int> TrianglesAndVertices(const engine::Component& builder) {
    int triangles = 0, vertices = 0;
    for (const auto* r : builder.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (!r->mesh) continue;
        // Three indices make a triangle, so a list of 36 counts as 12.
        triangles += static_cast<int>(r->mesh->triangles().size() / 3);
        vertices += r->mesh->vertexCount();
    }
    return {triangles, vertices};
}

template <class Builder>
void BuildOne(benchmark::State& state, const std::string& name) {
    Builder* builder = nullptr;
    for (Builder* b : engine::FindObjectsOfType<Builder>(true))
        if (b->name() == name) builder = b;
    if (builder == nullptr) {
        state.SkipWithError("no such builder");
        return;
    }
    for (auto _ : state) {
        // The two builder types name their build method differently. The branch not taken is
        // discarded at compile time, so neither type needs the other's method.
        if constexpr (std::is_same_v<Builder, RampCreator>) {
            builder->CreateRamp();
        } else {
            builder->Create();
        }
    }
    const auto [triangles, vertices] = TrianglesAndVertices(*builder);
    state.counters["triangles"] = triangles;
    state.counters["vertices"] = vertices;
}

void RegisterBuilders() {
    Level();
    for (const RampCreator* r : engine::FindObjectsOfType<RampCreator>(true)) {
        const std::string name = r->name();
        // The name is captured by value because the lambda runs from RunSpecifiedBenchmarks, long
        // after this loop has ended.
        benchmark::RegisterBenchmark(("BM_Ramp/" + name).c_str(), [name](benchmark::State& s) {
            BuildOne<RampCreator>(s, name);
        })->Unit(benchmark::kMillisecond);
    }
    for (const SupportStandCreator* s : engine::FindObjectsOfType<SupportStandCreator>(true)) {
        const std::string name = s->name();
        benchmark::RegisterBenchmark(("BM_Stand/" + name).c_str(), [name](benchmark::State& st) {
            BuildOne<SupportStandCreator>(st, name);
        })->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RegisterBuilders();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
