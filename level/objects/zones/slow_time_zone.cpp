/*
 * Drives the global time scale through a slow-down and a speed-up that share one timer. Entering
 * starts the first phase; leaving or the time limit restarts the timer for the second, which ends
 * by putting the scale back to 1. Level events and destruction cut the cycle short, and a pause
 * suspends it without losing the timer.
 */
#include "level/objects/zones/slow_time_zone.h"

#include <algorithm>

#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "level/level_controller.h"
#include "level/objects/object_helpers.h"

namespace {

float Curve(engine::EaseType ease, float t) {
    // The clamp keeps easings that overshoot from pushing the time scale outside the range between
    // 1 and TimeScale.
    return std::clamp(engine::Ease01(ease, t), 0.0f, 1.0f);
}

}  // namespace

void SlowTimeZone::Start() {
    if (LevelController* level = LevelController::Instance()) {
        checkpointSubscription_ = level->OnCheckpointActivated.SubscribeScoped([this] { ResetZone(); });
        resetSubscription_ = level->OnGameReseted.SubscribeScoped([this] { ResetZone(); });
        abortSubscription_ = level->OnGameAborted.SubscribeScoped([this] { ResetZone(); });
    }
}

void SlowTimeZone::OnDestroy() {
    isInside = isPaused = isChanging = false;
    // The time scale is global and would otherwise stay slowed after the zone is gone.
    engine::Time::SetTimeScale(1.0f);
}

void SlowTimeZone::ResetZone() {
    isInside = isPaused = isChanging = false;
    engine::Time::SetTimeScale(1.0f);
}

void SlowTimeZone::OnTimeScaleChanged() {
    const float scale = engine::Time::timeScale();
    // A scale from 0.1 to 0.9, such as the default slow motion of 0.5, leaves the flag as it was.
    if (scale < 0.1f) {
        isPaused = true;
    } else if (scale > 0.9f) {
        isPaused = false;
    }
}

void SlowTimeZone::NotifyTimeScaleChanged() {
    for (SlowTimeZone* zone : engine::FindObjectsOfType<SlowTimeZone>())
        zone->OnTimeScaleChanged();
}

void SlowTimeZone::OnTriggerEnter(engine::Collider& other) {
    if (!level_objects::IsBike(other)) return;
    isInside = true;
    isChanging = true;
    timer = 0.0f;
}

void SlowTimeZone::OnTriggerExit(engine::Collider& other) {
    if (!level_objects::IsBike(other)) return;
    isInside = false;
    timer = 0.0f;
}

void SlowTimeZone::Update() {
    if (!isChanging || isPaused) return;
    timer += engine::Time::deltaTime();
    const float current = engine::Time::timeScale();
    if (isInside) {
        const float t = timer / EnterTime;
        if (t <= 1.0f) {
            // With TimeScale 0.5 and the curve half way, the target is 0.75. It is applied only
            // when it lowers the scale, so a game that is already slower isn't sped up.
            const float target = 1.0f + (TimeScale - 1.0f) * Curve(EnterEase, t);
            if (current > target) engine::Time::SetTimeScale(target);
        }
        if (HasAutoExitAfterTime && timer >= AutoExitAfterTime) {
            isInside = false;
            timer = 0.0f;
        }
        return;
    }
    const float t = timer / ExitTime;
    if (t <= 1.0f) {
        // The ease starts at TimeScale even if the bike left early. Leaving at 0.75 with TimeScale
        // 0.5, a curve value of 0.25 gives 0.625, which is not applied; the scale holds at 0.75
        // until the target passes it, so it never dips on the way out.
        const float target = TimeScale + (1.0f - TimeScale) * Curve(ExitEase, t);
        if (current < target) engine::Time::SetTimeScale(target);
    } else {
        isChanging = false;
        engine::Time::SetTimeScale(1.0f);
    }
}

REFLECT(SlowTimeZone, FIELD(EnterTime), FIELD(EnterEase), FIELD(ExitTime), FIELD(ExitEase), FIELD(TimeScale),
        FIELD(HasAutoExitAfterTime), FIELD(AutoExitAfterTime), METHOD(ResetZone), METHOD(OnTimeScaleChanged));
