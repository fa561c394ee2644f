#pragma once

#include "engine/base/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/singleton.h"

#include <string>

// Frame-rate read-out for developers: smoothed frames per second and their running average.
class ShowFPS : public engine::Behaviour {
public:
    static ShowFPS* Instance() { return engine::Singleton<ShowFPS>::Get(); }

    engine::Color Color{0.2f, 0.2f, 0.2f, 1.0f};
    float nextTime = 0;
    float deltaTime = 0;  // s, smoothed frame time
    float currentFPS = 0;
    int cumulativeFpsCount = 0;
    float averageFps = 0;

    // "(<fps> fps, <average> avg fps)", whole numbers.
    std::string Label() const;
    void ResetAvgFPS();
    float AvgFPS() const { return averageFps; }
    // One frame of unscaled frame time t: deltaTime += (t - deltaTime) * 0.1.
    void Step(float unscaledDeltaTime);

protected:
    void Awake() override { engine::Singleton<ShowFPS>::Set(this); }
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

// A development-version overlay that hides itself as soon as it exists.
class DevVersionCanvas : public engine::Behaviour {
protected:
    void Awake() override;
};
