#pragma once

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/tween/easing.h"

// Eases the game's time scale down to TimeScale while the bike is inside and back to 1 after it leaves
// (or after AutoExitAfterTime), for slow-motion stretches. Its timer runs in scaled time. While the pause
// panel holds the game (time scale below 0.1 when the panel tells the zones) the zone stands still, so the
// pause stays a pause.
//   idle -> slowing (inside) -> speeding up (outside, or auto exit) -> idle (time scale 1)
class SlowTimeZone : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float EnterTime = 0.5f;  // s of the slow-down ease
    engine::EaseType EnterEase = engine::EaseType::EaseInOutQuad;
    float ExitTime = 0.5f;  // s of the speed-up ease
    engine::EaseType ExitEase = engine::EaseType::EaseInOutQuad;
    float TimeScale = 0.5f;
    bool HasAutoExitAfterTime = false;
    float AutoExitAfterTime = 1.0f;  // s

    // Flags cleared, time scale 1.
    void ResetZone();
    // Reads the game's time scale: below 0.1 pauses the zone, above 0.9 resumes it.
    void OnTimeScaleChanged();
    // Tells every zone of the loaded scenes that the time scale was changed from outside (the pause panel).
    static void NotifyTimeScaleChanged();

    bool IsInside() const { return isInside; }
    bool IsChanging() const { return isChanging; }
    bool IsPaused() const { return isPaused; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool isInside = false;
    bool isPaused = false;
    bool isChanging = false;
    float timer = 0.0f;
    engine::ScopedSubscription checkpointSubscription_;
    engine::ScopedSubscription resetSubscription_;
    engine::ScopedSubscription abortSubscription_;
};
