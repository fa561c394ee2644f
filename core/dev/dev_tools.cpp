/*
 * Measures and draws the frame rate for developers, and hides the development overlay. Update
 * feeds each unscaled frame time to Step, which keeps the smoothed rate and the average that OnGUI
 * prints through Label.
 */
#include "core/dev/dev_tools.h"

#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"

#include <cmath>
#include <cstdio>

void ShowFPS::Awake() {
    engine::Singleton<ShowFPS>::Set(this);  // the latest wins
}

void ShowFPS::Start() {
    if (engine::Engine* e = engine::Engine::Current()) e->MutableSettings().targetFrameRate = 60;
    ResetAvgFPS();
    nextTime = engine::Time::time() + 2.0f;
}

void ShowFPS::Update() {
    Step(engine::Time::unscaledDeltaTime());
}

void ShowFPS::OnDestroy() {
    engine::Singleton<ShowFPS>::Release(this);
}

void ShowFPS::Step(float t) {
    // Moves a tenth of the way to the new frame time: 0.020 s followed by a 0.030 s frame gives
    // 0.021 s, about 48 fps.
    deltaTime += (t - deltaTime) * 0.1f;
    currentFPS = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    ++cumulativeFpsCount;
    // Running mean without a stored sum: 50 over three frames, then 30, gives 50 + (30 - 50) / 4 =
    // 45.
    averageFps += (currentFPS - averageFps) / static_cast<float>(cumulativeFpsCount);
}

void ShowFPS::ResetAvgFPS() {
    cumulativeFpsCount = 0;
    averageFps = 0;
    deltaTime = 0;
    currentFPS = 0;
}

std::string ShowFPS::Label() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.0f fps, %.0f avg fps)", static_cast<double>(currentFPS),
                  static_cast<double>(averageFps));
    return buf;
}

void ShowFPS::OnGUI() {
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // Integer division: a height of 1080 gives 43.
    const int height = h * 2 / 50;
    engine::GuiStyle style;
    style.alignment = engine::TextAnchor::UpperLeft;
    style.fontSize = height;
    style.textColor = engine::Color(1, 0, 0, 1);
    engine::Gui::Label(
        engine::Rect(static_cast<float>(w) * 0.125f, 0, static_cast<float>(w), static_cast<float>(height)),
        Label(), style);
}

void DevVersionCanvas::Awake() {
    gameObject().SetActive(false);
}

REFLECT(ShowFPS, FIELD(Color), FIELD(UseLow), METHOD(ResetAvgFPS));
REFLECT(DevVersionCanvas);
