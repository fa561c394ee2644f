// Cost of one tween update with many running value tweens (eased, looping back and forth).

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace {

// Starts the requested number of endless tweens on a manager of its own, each writing its own slot
// of a vector, and times advancing them all by a sixtieth of a second.
void BM_ValueTweens(benchmark::State& state) {
    TweenManager manager;
    TweenManager::SetCurrentOverride(&manager);
    std::vector<float> values(static_cast<size_t>(state.range(0)));
    for (size_t i = 0; i < values.size(); ++i) {
        Tween::Value(0.0f, 1.0f, 0.5f + 0.001f * static_cast<float>(i),
                     [&values, i](float v) { values[i] = v; })
            .SetEase(EaseType::EaseInOutCubic)
            .SetLoops(-1, LoopType::PingPong);
    }
    for (auto _ : state) {
        manager.Update(1.0f / 60.0f, 1.0f / 60.0f);
        benchmark::DoNotOptimize(values.data());
    }
    // The manager is a local, so the static override must not outlive it.
    TweenManager::SetCurrentOverride(nullptr);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ValueTweens)->Arg(100)->Arg(1000);

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
