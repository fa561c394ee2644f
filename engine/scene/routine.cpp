/*
 * Connects routines to the scheduler: it passes control between nested coroutines and packs each
 * engine wait into a record. Awaiting a child jumps straight into it, and its end jumps back to
 * the parent, so a whole chain runs as one task. A wait made at any depth suspends that one task
 * with the innermost handle. The factory functions at the end only fill in wait records; nothing
 * is scheduled until the result is awaited.
 */
#include "engine/scene/routine.h"

#include <utility>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/routine_scheduler.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.task != nullptr) p.task->current = p.continuation;
        return p.continuation;
    }
    // Only a root has no continuation. The frame stays suspended here, so the scheduler can still
    // read its stored error.
    if (p.task != nullptr) p.task->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    promise_type& c = child.promise();
    // Must precede the child's first step, since its own waits find the task through its promise.
    c.task = parent.promise().task;
    c.continuation = parent;
    if (c.task != nullptr) c.task->current = child;
    return child;
}

void Routine::NestedAwaiter::await_resume() const {
    // An uncaught exception in a child resurfaces at the parent's co_await, where the parent may
    // catch it.
    if (child && child.promise().error) std::rethrow_exception(child.promise().error);
}

void RoutineWaitAwaiter::await_suspend(Routine::Handle h) {
    detail::RoutineTask* task = h.promise().task;
    Engine* engine = Engine::Current();
    if (task == nullptr || engine == nullptr) return;
    engine->Routines().Suspend(*task, std::move(wait), h);
}

namespace {
RoutineWaitAwaiter Make(RoutineWaitKind kind) {
    RoutineWaitAwaiter a;
    a.wait.kind = kind;
    return a;
}
}  // namespace

RoutineWaitAwaiter NextFrame() {
    return Make(RoutineWaitKind::Frames);
}

RoutineWaitAwaiter WaitFrames(int n) {
    RoutineWaitAwaiter a = Make(RoutineWaitKind::Frames);
    a.wait.frames = n < 1 ? 1 : n;
    return a;
}

RoutineWaitAwaiter WaitSeconds(float seconds) {
    RoutineWaitAwaiter a = Make(RoutineWaitKind::ScaledTime);
    a.wait.seconds = seconds;
    return a;
}

RoutineWaitAwaiter WaitSecondsRealtime(float seconds) {
    RoutineWaitAwaiter a = Make(RoutineWaitKind::RealTime);
    a.wait.seconds = seconds;
    return a;
}

RoutineWaitAwaiter WaitFixedStep() {
    return Make(RoutineWaitKind::FixedStep);
}

RoutineWaitAwaiter WaitEndOfFrame() {
    return Make(RoutineWaitKind::EndOfFrame);
}

RoutineWaitAwaiter WaitUntil(std::function<bool()> condition) {
    RoutineWaitAwaiter a = Make(RoutineWaitKind::Until);
    a.wait.condition = std::move(condition);
    return a;
}

RoutineWaitAwaiter WaitWhile(std::function<bool()> condition) {
    RoutineWaitAwaiter a = Make(RoutineWaitKind::Until);
    // Stored inverted as an Until wait: while the caller's condition gives true, this gives false
    // and the wait goes on.
    a.wait.condition = [c = std::move(condition)] { return !c(); };
    return a;
}

}  // namespace engine
