// Frame cost of a scene of 2,000 draws (cubes in a grid in front of the camera, four materials, a
// directional light, linear fog), at the quality level given as the argument (0 without shadows, 2 with): the
// CPU side alone on the null backend, and whole frames through the GL backend in a 1280x720 offscreen window.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>

#include "engine/app/sdl_window.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"

namespace engine {
namespace {

// Times one scene of cubes in two ways: through a render system with no window attached, and
// through one drawing into a hidden window. Each benchmark constructs its engine and render system
// first, then BuildScene fills the scene and sets the static fog and quality values, and one
// untimed frame runs before the loop. The library may call a benchmark function several times, so
// each call sets up everything anew.
constexpr int kDraws = 2000;

void BuildScene(int qualityLevel) {
    auto& camObj = CreateObject("Main Camera");
    camObj.SetTag("MainCamera");
    camObj.transform().SetPosition({0, 12, -30});
    camObj.transform().SetEulerAngles({20, 0, 0});
    auto& cam = camObj.AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    auto& sun = CreateObject("Directional Light").AddComponent<Light>();
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.shadows = LightShadows::Soft;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Linear;
    RenderSettings::fogStartDistance = 20;
    RenderSettings::fogEndDistance = 120;
    QualitySettings::SetQualityLevel(qualityLevel);  // built-in levels: 0 no shadows, 2 shadows to 60 m

    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 4; ++i) {
        auto m = std::make_shared<Material>(ShaderKind::Lit);
        m->SetColor(Color(0.3f + 0.2f * i, 0.8f - 0.15f * i, 0.5f, 1));
        materials.push_back(m);
    }
    const auto cube = MeshBuilder::Primitive(PrimitiveType::Cube);
    for (int i = 0; i < kDraws; ++i) {
        auto& obj = CreateObject("cube");
        // Fifty cubes to a row, 1.5 apart: i = 123 is column 23 of row 2, so x = 23 * 1.5 - 37 =
        // -2.5 and z = 3. The last cube, at x = 36.5 and z = 58.5, is about 96 from the camera,
        // short of the fog's end.
        obj.transform().SetPosition(
            {static_cast<float>(i % 50) * 1.5f - 37, 0, static_cast<float>(i / 50) * 1.5f});
        auto& r = obj.AddComponent<MeshRenderer>();
        r.mesh = cube;
        // Neighbours along a row differ in material, while each material serves 500 renderers.
        r.SetSharedMaterial(materials[static_cast<size_t>(i % 4)]);
    }
}

void BM_NullBackendFrame(benchmark::State& state) {
    Screen::SetSize(1280, 720);
    Engine engine;
    auto& render = engine.AddSubsystem(std::make_unique<RenderSystem>());
    BuildScene(static_cast<int>(state.range(0)));
    render.Render();
    for (auto _ : state)
        render.Render();
    state.counters["draws"] = render.backend().stats().drawCalls;
}
BENCHMARK(BM_NullBackendFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GlBackendFrame(benchmark::State& state) {
    // The 0 keeps a driver already set in the environment. SDL reads the variable when its video
    // starts, so this has to come before Create.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Engine engine;
    auto& render = engine.AddSubsystem(std::make_unique<RenderSystem>());
    WindowOptions options;
    options.vsync = false;
    options.maxFrameRate = -1;  // as fast as it draws
    options.hidden = true;
    std::string error;
    auto window = SdlWindow::Create(options, &error);
    if (!window || !window->AttachRenderer(render, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto& win = engine.AddSubsystem(std::move(window));
    BuildScene(static_cast<int>(state.range(0)));
    render.Render();
    glFinish();
    for (auto _ : state) {
        render.Render();
        // Blocks until GL has carried out the frame; without it the loop could time little more
        // than handing over the commands.
        glFinish();
    }
    // kIsRate divides by the elapsed time: 300 frames in 1.5 s give 200.
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws"] = render.backend().stats().drawCalls;
    state.counters["shadowDraws"] = render.backend().stats().shadowDrawCalls;
    state.SetLabel(win.DeviceDescription());
}
// Wall time, because waiting in glFinish need not count as CPU time.
BENCHMARK(BM_GlBackendFrame)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace engine

BENCHMARK_MAIN();
