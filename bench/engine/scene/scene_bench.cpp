// Frame cost of many behaviours, Instantiate of a large template, and loading a large scene file.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"

namespace {

// Measures three costs of the scene code on engines that share one generated content folder.
// BenchContent writes a template and a scene as JSON on its first call, and Config points each
// engine at that folder and registers the scene as "big". The frame benchmark adds its behaviours
// in code, while the other two read the files, whose Spinner components rely on the REFLECT lines
// at the end.
class Empty : public engine::Behaviour {};

class Idle : public engine::Behaviour {
protected:
    void Update() override {}
};

// Carries data only: a number, a vector and a reference to another object, so that loading has
// each of these to fill in.
class Spinner : public engine::Behaviour {
public:
    float speed = 0.0f;
    engine::Vector3 axis;
    engine::Ref<engine::SceneObject> target;
};

// A content folder with a 200-object template and a 5,000-object scene.
std::string BenchContent() {
    // The static runs the lambda once per process, so later engines reuse the files. Files left by
    // an earlier run are overwritten.
    static const std::string dir = [] {
        const std::filesystem::path root = std::filesystem::temp_directory_path() / "trackbike-scene-bench";
        std::filesystem::create_directories(root / "templates");
        std::filesystem::create_directories(root / "scenes");
        // Makes one object's JSON; children is a comma-separated list, or empty for a leaf. For i
        // = 400 the name is o400, x is 400 % 17 = 9 and the turn about y is 40. Every target names
        // o0, so both files need an object numbered 0.
        auto object = [](int i, const std::string& children) {
            return "{\"name\":\"o" + std::to_string(i) + "\",\"position\":[" + std::to_string(i % 17) +
                   ",1,2],\"rotation\":[0," + std::to_string(i % 360) +
                   ",0],\"components\":[{\"type\":\"Spinner\",\"speed\":1.5,\"axis\":[0,1,0],"
                   "\"target\":{\"object\":\"o0\"}}],\"children\":[" +
                   children + "]}";
        };
        // Template: a root with 19 children of 9 grandchildren each and 10 more children (200 objects).
        std::string kids;
        int n = 1;
        for (int c = 0; c < 19; ++c) {
            std::string grand;
            for (int g = 0; g < 9; ++g)
                grand += (g ? "," : "") + object(n++, "");
            // The child takes its number after its grandchildren: the first group is o1 to o9
            // under o10.
            kids += (c ? "," : "") + object(n++, grand);
        }
        for (int c = 0; c < 10; ++c)
            kids += "," + object(n++, "");
        std::ofstream(root / "templates" / "big.json") << object(0, kids);
        // Scene: 1,000 roots with 4 children each (5,000 objects).
        std::string roots;
        int m = 0;
        for (int r = 0; r < 1000; ++r) {
            std::string children;
            // Taken before the children's numbers, so the first root is o0, the target of all the
            // Spinners, with o1 to o4 below it.
            const int self = m++;
            for (int c = 0; c < 4; ++c)
                children += (c ? "," : "") + object(m++, "");
            roots += (r ? "," : "") + object(self, children);
        }
        std::ofstream(root / "scenes" / "big.json") << "{\"objects\":[" << roots << "]}";
        return root.string();
    }();
    return dir;
}

engine::EngineConfig Config() {
    engine::EngineConfig c;
    c.contentDir = BenchContent();
    c.settings.buildScenes.push_back({"big", "scenes/big.json"});
    return c;
}

// A frame of 10,000 behaviours: Empty declares none of the per-frame calls, so the frame passes over them;
// Idle's empty Update shows what a call itself costs.
template <class B>
void BM_FrameOf10000Behaviours(benchmark::State& state) {
    engine::Engine e(Config());
    for (int i = 0; i < 10000; ++i)
        engine::CreateObject("b").AddComponent<B>();
    e.Frame(1.0f / 60.0f);
    for (auto _ : state)
        e.Frame(1.0f / 60.0f);
}
BENCHMARK_TEMPLATE(BM_FrameOf10000Behaviours, Empty)->Unit(benchmark::kMicrosecond);
// The gap to the Empty run, divided by 10,000, is the price of one call: 100 us more would mean 10
// ns each.
BENCHMARK_TEMPLATE(BM_FrameOf10000Behaviours, Idle)->Unit(benchmark::kMicrosecond);

void BM_Instantiate200ObjectTemplate(benchmark::State& state) {
    engine::Engine e(Config());
    const engine::Template* t = engine::LoadTemplate("templates/big.json");
    if (t == nullptr) {
        state.SkipWithError("template did not load");
        return;
    }
    for (auto _ : state) {
        engine::SceneObject& copy =
            engine::Instantiate(*t, engine::Vector3(1, 2, 3), engine::Quaternion::identity());
        benchmark::DoNotOptimize(&copy);
        // Removes the copy off the clock, so that copies neither pile up over the iterations nor
        // add their destruction to the result.
        state.PauseTiming();
        engine::DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate200ObjectTemplate)->Unit(benchmark::kMicrosecond);

void BM_Load5000ObjectScene(benchmark::State& state) {
    engine::Engine e(Config());
    for (auto _ : state) {
        engine::SceneManager::LoadScene("big", engine::LoadSceneMode::Single);
        state.PauseTiming();
        if (engine::SceneManager::GetActiveScene()->ObjectCount() != 5000)
            state.SkipWithError("wrong object count");
        // The unload is asynchronous, so a frame runs after it before the clock resumes for the
        // next load.
        engine::SceneManager::UnloadSceneAsync("big");
        e.Frame(1.0f / 60.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Load5000ObjectScene)->Unit(benchmark::kMillisecond);

}  // namespace

REFLECT(Empty);
// These names must match the keys written by BenchContent.
REFLECT(Spinner, FIELD(speed), FIELD(axis), FIELD(target));

BENCHMARK_MAIN();
