// CPU time of one frame of the rider's animation: the animator playing its controller (the riding clips
// cross-fading as the rider leans, or the menu character's moods) and writing the bones, then the rider's
// pose constraints (hip position and aim, the four limbs' IK). Reports pose_us per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "bike/rider/character_animation_controller.h"
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_object.h"

namespace {

constexpr float kDt = 1.0f / 60;
using Clock = std::chrono::steady_clock;

struct RiderScene {
    explicit RiderScene(const char* templatePath) {
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json"))
            config.settings = *settings;
        engine = std::make_unique<engine::Engine>(config);
        animation = &engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        rider = &engine::Instantiate(*engine::LoadTemplate(templatePath));
        animator = rider->GetComponent<engine::Animator>();
        for (int i = 0; i < 5; ++i)
            engine->Frame(kDt);
    }
    std::unique_ptr<engine::Engine> engine;
    engine::AnimationSystem* animation = nullptr;
    engine::SceneObject* rider = nullptr;
    engine::Animator* animator = nullptr;
};

// The rider on a bike, leaning forward and back every half second (so cross-fades run half the time).
void BM_RidingRiderPoseFrame(benchmark::State& state) {
    RiderScene scene("templates/rider/rider.json");
    double seconds = 0.0;
    int frames = 0;
    for (auto _ : state) {
        if (frames % 30 == 0) scene.animator->SetTrigger(frames % 60 == 0 ? "Right" : "FromRight");
        const auto t0 = Clock::now();
        scene.animation->Animate(kDt, kDt);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
    }
    state.counters["pose_us"] = seconds * 1e6 / std::max(frames, 1);
}
BENCHMARK(BM_RidingRiderPoseFrame)->Unit(benchmark::kMicrosecond);

// The menu character going through its moods.
void BM_MenuCharacterPoseFrame(benchmark::State& state) {
    RiderScene scene("templates/rider/menu_rider.json");
    auto* moods = scene.rider->GetComponent<CharacterAnimationController>();
    double seconds = 0.0;
    int frames = 0;
    for (auto _ : state) {
        if (frames % 90 == 0)
            moods->SetAnimationState(static_cast<CharacterAnimationState>((frames / 90) % 4));
        const auto t0 = Clock::now();
        scene.animation->Animate(kDt, kDt);
        seconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
    }
    state.counters["pose_us"] = seconds * 1e6 / std::max(frames, 1);
}
BENCHMARK(BM_MenuCharacterPoseFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
