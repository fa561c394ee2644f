// Cost of the UI phase for a HUD-sized canvas, and of laying out text with best fit.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_system.h"

using namespace engine;

namespace {

// Times two parts of the UI: whole engine frames with a HUD built from Rect's elements, and a
// single text layout without an engine. In the HUD run one label's text changes before each frame,
// and the resulting vertices are read from the UI system's draw list.
RectTransform& Rect(Transform& parent, Vector2 anchor, Vector2 pos, Vector2 size) {
    SceneObject& o = CreateObject("W");
    RectTransform& rt = o.AddComponent<RectTransform>();
    rt.SetParent(&parent, false);
    rt.SetAnchorMin(anchor);
    rt.SetAnchorMax(anchor);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(pos);
    return rt;
}

// 30 images and 12 labels, one of which (the run time) changes every frame.
void BM_HudFrame(benchmark::State& state) {
    Engine engine;
    Screen::SetSize(1920, 1080);
    UISystem& ui = engine.AddSubsystem(std::make_unique<UISystem>());
    ui.submitOverlay = false;
    // Reports no pointers, so real mouse or touch input cannot affect the timing.
    ui.pointerSource = [] { return std::vector<PointerInput>{}; };
    SceneObject& root = CreateObject("HUD");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    auto& scaler = root.AddComponent<CanvasScaler>();
    scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    // 1920 / 1280 and 1080 / 720 are both 1.5, so width and height ask for the same scale.
    scaler.referenceResolution = {1280, 720};
    for (int i = 0; i < 30; ++i) {
        // Elements 36 wide at steps of 40 leave gaps of 4; the last starts its offset at 40 * 29 =
        // 1160.
        Rect(root.transform(), {0, 0}, {40.0f * i, 40}, {36, 36}).gameObject().AddComponent<Image>();
    }
    Text* time = nullptr;
    for (int i = 0; i < 12; ++i) {
        Text& t =
            Rect(root.transform(), {0.5f, 1}, {0, -40.0f * i}, {300, 36}).gameObject().AddComponent<Text>();
        t.text = "Label " + std::to_string(i);
        t.resizeTextForBestFit = true;
        if (i == 0) time = &t;
    }
    int frame = 0;
    for (auto _ : state) {
        // Counts in tenths: frame 123 shows "12.3". The text differs from the previous frame's
        // each time, so this label needs a new layout.
        time->text = std::to_string(frame / 10) + "." + std::to_string(frame % 10);
        ++frame;
        engine.Frame(1.0f / 60);
        benchmark::DoNotOptimize(ui.drawList().vertices.data());
    }
    // The screen size is static and outlives this engine, so it is set again for whatever runs
    // next.
    Screen::SetSize(1280, 720);
}
BENCHMARK(BM_HudFrame);

void BM_BestFitLayout(benchmark::State& state) {
    TextSettings s;
    s.extents = {240, 60};
    s.resizeTextForBestFit = true;
    // The wide range from 0 to 1000 leaves the 240 by 60 box to decide the size.
    s.resizeTextMinSize = 0;
    s.resizeTextMaxSize = 1000;
    for (auto _ : state) {
        TextLayout l = LayoutText("Finish under 37.5<size=50%>s</size>", s);
        benchmark::DoNotOptimize(l.fontSizeUsed);
    }
}
BENCHMARK(BM_BestFitLayout);

}  // namespace

BENCHMARK_MAIN();
