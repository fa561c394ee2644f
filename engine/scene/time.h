#pragma once

#include <cstdint>

namespace engine {

// Clock of one engine. Times in seconds; frame time is capped at maximumDeltaTime before scaling.
struct TimeState {
    double time = 0.0;          // scaled, sum of deltaTime
    double unscaledTime = 0.0;  // sum of unscaledDeltaTime
    double fixedTime = 0.0;     // scaled time of the latest fixed step
    double realtime = 0.0;      // sum of the uncapped frame times given to Engine::Frame
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::int64_t frameCount = 0;  // frames started so far; the first frame is 1
    std::int64_t fixedStepCount = 0;
    bool inFixedTimeStep = false;
};

// Static view of the running engine's clock (Engine::Current()); defaults when no engine runs.
// Inside FixedUpdate and physics callbacks deltaTime() is fixedDeltaTime() and time() is fixedTime().
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);  // ignored unless > 0
    static float time();
    static float unscaledTime();
    static float fixedTime();
    static float timeScale();
    // 0 stops game time and fixed steps; negative values are taken as 0.
    static void SetTimeScale(float scale);
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static int frameCount();
    // Sum of the frame times handed to the engine (deterministic: no wall clock).
    static float realtimeSinceStartup();
    static bool inFixedTimeStep();
    // Full-precision forms for long runs.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
};

}  // namespace engine
