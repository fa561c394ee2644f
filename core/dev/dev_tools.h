#pragma once

#include "engine/base/color.h"
#include "engine/scene/singleton.h"
#include "engine/ui/immediate_gui.h"

#include <string>

// Frame-rate read-out for developers: smoothed frames per second and their running average, drawn as a red
// label along the top of the screen.
class ShowFPS : public engine::GuiBehaviour {
public:
    static ShowFPS* Instance() { return engine::Singleton<ShowFPS>::Get(); }

    engine::Color Color{0.2f, 0.2f, 0.2f, 1.0f};
    bool UseLow = false;  // never read
    float nextTime = 0;
    bool shouldUpdateFPS = false;  // never used
    float deltaTime = 0;           // s, smoothed frame time
    float currentFPS = 0;
    int cumulativeFpsCount = 0;
    float averageFps = 0;

    // "(<fps> fps, <average> avg fps)", whole numbers.
    std::string Label() const;
    void ResetAvgFPS();
    float AvgFPS() const { return averageFps; }
    // One frame of unscaled frame time t: deltaTime += (t - deltaTime) * 0.1.
    void Step(float unscaledDeltaTime);
    // x at an eighth of the screen width, y 0, the screen's width, height and font size 2/50 of its height.
    void OnGUI() override;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

// A development-version overlay that hides itself as soon as it exists.
class DevVersionCanvas : public engine::Behaviour {
protected:
    void Awake() override;
};
