// Registering and unregistering many static colliders, as a level builder does: n box colliders under one
// level object come into the world on activation and leave when the level object is deactivated.
#include <benchmark/benchmark.h>

#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

using namespace engine;

// Boxes 2 m apart on a grid 200 wide, made in rows as a builder walks its track.
SceneObject& Level(int n) {
    SceneObject& level = CreateObject("Level");
    for (int i = 0; i < n; ++i) {
        SceneObject& o = CreateObject("Box");
        o.transform().SetParent(&level.transform(), false);
        o.transform().SetPosition(
            {static_cast<float>(i % 200) * 2.0f, 0.0f, static_cast<float>(i / 200) * 2.0f});
        o.AddComponent<BoxCollider>();
    }
    return level;
}

void BM_StaticCollidersRegister(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        PhysicsSystem::Get(*engine);
        state.ResumeTiming();
        SceneObject& level = Level(n);
        engine->Frame(0.02f);
        state.PauseTiming();
        DestroyImmediate(level);
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StaticCollidersRegister)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StaticCollidersUnregister(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>();
        PhysicsSystem::Get(*engine);
        SceneObject& level = Level(n);
        engine->Frame(0.02f);
        state.ResumeTiming();
        level.SetActive(false);
        engine->Frame(0.02f);
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StaticCollidersUnregister)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
