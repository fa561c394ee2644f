/*
 * Serves the current engine's clock through static calls. Getters read through State, which falls
 * back to a constant default clock when there is no engine; setters go through MutableState and
 * then do nothing. Frame delta and time switch to their fixed-step values while inFixedTimeStep is
 * set, so the same gameplay code works in both phases.
 */
#include "engine/scene/time.h"

#include "engine/scene/engine.h"

namespace engine {
namespace {

const TimeState& State() {
    static const TimeState defaults;
    const Engine* e = Engine::Current();
    return e != nullptr ? e->time() : defaults;
}

TimeState* MutableState() {
    Engine* e = Engine::Current();
    return e != nullptr ? &e->time() : nullptr;
}

}  // namespace

float Time::deltaTime() {
    const TimeState& t = State();
    return t.inFixedTimeStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
    return State().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
    // Zero, negative and NaN values fail the comparison and leave the current step in place.
    if (TimeState* t = MutableState(); t != nullptr && seconds > 0.0f) t->fixedDeltaTime = seconds;
}
float Time::time() {
    // Near 100000 seconds neighbouring floats are about 0.008 apart, so short intervals there need
    // the double form.
    return static_cast<float>(timeAsDouble());
}
double Time::timeAsDouble() {
    const TimeState& t = State();
    return t.inFixedTimeStep ? t.fixedTime : t.time;
}
float Time::unscaledTime() {
    return static_cast<float>(State().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
    return State().unscaledTime;
}
float Time::fixedTime() {
    return static_cast<float>(State().fixedTime);
}
float Time::timeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    // NaN fails the comparison too and is stored as 0.
    if (TimeState* t = MutableState()) t->timeScale = scale > 0.0f ? scale : 0.0f;
}
float Time::maximumDeltaTime() {
    return State().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    if (TimeState* t = MutableState(); t != nullptr && seconds > 0.0f) t->maximumDeltaTime = seconds;
}
int Time::frameCount() {
    return static_cast<int>(State().frameCount);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(State().realtime);
}
bool Time::inFixedTimeStep() {
    return State().inFixedTimeStep;
}

}  // namespace engine
