/*
 * Connects a behaviour's enabled flag to lifecycle delivery and forwards its routine calls to the
 * current engine's scheduler. Without an engine, starting logs an error and stopping does nothing.
 */
#include "engine/scene/behaviour.h"

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/routine_scheduler.h"

namespace engine {

void Behaviour::SetEnabled(bool enabled) {
    // Setting the same value again returns early, so no repeated lifecycle delivery is triggered.
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Lifecycle::Deliver(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("Routine not started on '{}': no engine is running", gameObject().name());
        return {};
    }
    return engine->Routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (Engine* engine = Engine::Current()) engine->Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() {
    // A zero count skips the engine lookup and the scheduler call.
    if (routineCount_ == 0) return;
    if (Engine* engine = Engine::Current()) engine->Routines().StopAll(this);
}

}  // namespace engine
