// Cost of one animation frame: animators cross-fading between two clips that drive a small rig.

#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"

namespace engine {
namespace {

// Two looping clips, each driving position and Euler rotation of 8 bones (48 curves).
std::shared_ptr<AnimatorController> RigController() {
    nlohmann::json clips[2];
    for (int c = 0; c < 2; ++c) {
        nlohmann::json curves = nlohmann::json::array();
        for (int bone = 0; bone < 8; ++bone) {
            for (const char* prop : {"localPosition.x", "localPosition.y", "localPosition.z",
                                     "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
                // The path has to match the child names that BM_AnimatorsCrossFading creates,
                // Bone0 to Bone7. The clips differ in the middle key alone, 1 in the first and 2
                // in the second, so a cross-fade has two different poses to blend.
                curves.push_back({{"path", "Bone" + std::to_string(bone)},
                                  {"property", prop},
                                  {"keys", {{0, 0, 0, 1}, {0.5, 1 + c, 0, 0}, {1, 0, -1, 0}}}});
            }
        }
        clips[c] = {{"length", 1}, {"wrapMode", "Loop"}, {"curves", curves}};
    }
    // One Bool drives both directions: true leads from A to B, false leads back, and each fade has
    // a duration of 0.5.
    const nlohmann::json controller = {
        {"parameters", {{{"name", "Go"}, {"type", "Bool"}}}},
        {"states", {{{"name", "A"}, {"clip", clips[0]}}, {{"name", "B"}, {"clip", clips[1]}}}},
        {"transitions",
         {{{"from", "A"},
           {"to", "B"},
           {"duration", 0.5},
           {"conditions", {{{"parameter", "Go"}, {"mode", "If"}}}}},
          {{"from", "B"},
           {"to", "A"},
           {"duration", 0.5},
           {"conditions", {{{"parameter", "Go"}, {"mode", "IfNot"}}}}}}}};
    return AnimatorController::FromJson(controller, "bench", nullptr);
}

void BM_AnimatorsCrossFading(benchmark::State& state) {
    Engine engine;
    auto& system = engine.AddSubsystem(std::make_unique<AnimationSystem>());
    auto controller = RigController();
    std::vector<Animator*> animators;
    for (int i = 0; i < state.range(0); ++i) {
        SceneObject& rider = CreateObject("Rider");
        for (int bone = 0; bone < 8; ++bone) {
            // The bones of different riders share names and are told apart by their parent.
            CreateObject("Bone" + std::to_string(bone)).transform().SetParent(rider.transform());
        }
        auto& a = rider.AddComponent<Animator>();
        a.SetController(controller);
        animators.push_back(&a);
    }
    int frame = 0;
    for (auto _ : state) {
        // 30 frames of 1/60 s last 0.5 s, as long as a fade, so the next fade is asked for about
        // when the last one ends. At frame 30 the quotient is 1 and Go becomes true; at frame 60
        // it is 2 and Go becomes false.
        if (++frame % 30 == 0) {
            for (Animator* a : animators)
                a->SetBool("Go", (frame / 30) % 2 == 1);
        }
        // Called directly instead of through a whole engine frame, so that other per-frame work is
        // not measured.
        system.Animate(1.0f / 60.0f, 1.0f / 60.0f);
    }
    // An item is one animator advanced by one frame, which makes the runs with 1 and 20
    // comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorsCrossFading)->Arg(1)->Arg(20);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
