// The costs that grow with a level: the bike's whole fixed step at full gas on the largest shipped level,
// beside the same on that level laid ten times end to end (ten times as long, ten times the colliders).
// Counters: level_us, long_level_us and ratio (long over shipped).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bike/bike_controller.h"
#include "level/bike_run.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "level/game_ui.h"
#include "level/level_controller.h"

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr float kDt = 0.02f;
constexpr int kLargestLevel = 6;
using Clock = std::chrono::steady_clock;

// Level 6 with its controllers and a bike at its start spot, the level's pieces copied `copies` times
// further along the track.
class LevelDrive {
public:
    explicit LevelDrive(int copies) {
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json")) {
            config.settings = *settings;
        }
        engine_ = std::make_unique<engine::Engine>(config);
        engine::PhysicsSystem::Get(*engine_);
        engine::SceneManager::LoadScene(std::to_string(kLargestLevel));
        engine::SceneObject& controllers = engine::CreateObject("Controllers");
        UseLevelTestMode(controllers.AddComponent<LevelController>());
        controllers.AddComponent<GameUI>();
        engine::SceneObject* level = engine::Find("Level");
        engine::SceneObject* start = engine::Find("StartSpot");
        if (level == nullptr || start == nullptr) return;
        start_ = start->transform().Position();
        start->SetActive(false);  // the drive spawns its own bike
        Copy(*level, copies);
        Spawn();
    }

    bool ok() const { return bike_ != nullptr; }
    engine::Engine& engine() { return *engine_; }

    // One timed step; back to the start before the water.
    double Step() {
        if (bike_->Position().z > start_.z + 150.0f) Spawn();
        const auto t0 = Clock::now();
        engine_->Frame(kDt);
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }

private:
    // The pieces with colliders, ten level lengths along, without the level's behaviours (checkpoints,
    // the goal): they are built under an inactive holder, so no behaviour of theirs ever wakes.
    void Copy(engine::SceneObject& level, int copies) {
        float lo = 1e9f, hi = -1e9f;
        for (engine::Collider* c : level.GetComponentsInChildren<engine::Collider>()) {
            lo = std::min(lo, c->GetBounds().Min().z);
            hi = std::max(hi, c->GetBounds().Max().z);
        }
        const float length = hi - lo + 20.0f;
        std::vector<engine::SceneObject*> pieces;
        for (engine::Transform* child : level.transform().Children()) {
            if (child->gameObject().GetComponentInChildren<engine::Collider>(true) != nullptr)
                pieces.push_back(&child->gameObject());
        }
        for (int k = 1; k < copies; ++k) {
            engine::SceneObject& holder = engine::CreateObject("Copy " + std::to_string(k));
            holder.SetActive(false);
            holder.transform().SetPosition({0, 0, length * static_cast<float>(k)});
            for (engine::SceneObject* piece : pieces) {
                engine::SceneObject& copy = engine::Instantiate(*piece, &holder.transform());
                copy.transform().SetLocalPositionAndRotation(piece->transform().Position(),
                                                             piece->transform().Rotation());
                for (engine::Behaviour* b : copy.GetComponentsInChildren<engine::Behaviour>(true))
                    engine::DestroyImmediate(b);
            }
            holder.SetActive(true);
        }
    }

    void Spawn() {
        if (bike_ != nullptr) engine::DestroyImmediate(bike_->gameObject());
        const engine::Template* t = engine::LoadTemplate("templates/bikes/motocross.json");
        bike_ = engine::Instantiate(*t, start_, Quaternion::identity()).GetComponent<BikeController>();
        for (int i = 0; i < 20; ++i)
            engine_->Frame(kDt);
        GameUI::Instance()->OnGasDown();
    }

    std::unique_ptr<engine::Engine> engine_;
    Vector3 start_;
    BikeController* bike_ = nullptr;
};

// Seconds per step over `steps` steps of a fresh drive.
double StepTime(int copies, int steps) {
    LevelDrive drive(copies);
    if (!drive.ok()) return 0.0;
    double seconds = 0.0;
    for (int i = 0; i < steps; ++i)
        seconds += drive.Step();
    return seconds / steps;
}

void BM_BikeStepOnLongLevel(benchmark::State& state) {
    double level = 0.0;
    double longLevel = 0.0;
    int runs = 0;
    for (auto _ : state) {
        level += StepTime(1, 2000);
        longLevel += StepTime(10, 2000);
        ++runs;
    }
    if (level <= 0.0 || longLevel <= 0.0) {
        state.SkipWithError("level 6 has no Level object with a StartSpot");
        return;
    }
    state.counters["level_us"] = level / runs * 1e6;
    state.counters["long_level_us"] = longLevel / runs * 1e6;
    state.counters["ratio"] = longLevel / level;
}
BENCHMARK(BM_BikeStepOnLongLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
BENCHMARK_MAIN();
