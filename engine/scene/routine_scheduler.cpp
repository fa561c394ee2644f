/*
 * Keeps the started routines as tasks and resumes each one when its wait is over. Starting a
 * routine runs it at once to its first wait, where Suspend records the frame, step or time at
 * which it may go on. Three passes, for fixed steps, frames and the end of a frame, then test the
 * waits of their own kind and resume those that are due. Ending a task destroys its coroutine but
 * leaves its entry in the list, which is cleared only when no routine is running, so indices and
 * references stay valid while routines start or stop others.
 */
#include "engine/scene/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "engine/base/log.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/scene/lifecycle.h"

namespace engine {

RoutineScheduler::RoutineScheduler(Engine& engine) : engine_(engine) {}

RoutineScheduler::~RoutineScheduler() {
    StopEverything();
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    if (!routine || routine.Done()) return {};
    if (owner != nullptr && (!owner->gameObject().activeInHierarchy() || Lifecycle::IsDestroying(*owner))) {
        Log::Error("Routine not started: object '{}' is inactive", owner->gameObject().name());
        return {};
    }
    auto task = std::make_unique<detail::RoutineTask>();
    task->id = ++nextId_;
    task->hasOwner = owner != nullptr;
    task->owner = owner;
    task->root = std::move(routine);
    task->root.handle_.promise().task = task.get();
    task->current = task->root.handle_;
    detail::RoutineTask& ref = *task;
    tasks_.push_back(std::move(task));
    if (owner != nullptr) ++owner->routineCount_;
    // Taken before the first run, which may already end the routine; the caller then gets a
    // non-empty handle to a finished task.
    const RoutineHandle handle{ref.id};
    Resume(ref);
    return handle;
}

void RoutineScheduler::Resume(detail::RoutineTask& task) {
    task.running = true;
    // A depth rather than a flag, because a running routine can start another and so enter Resume
    // again.
    ++runningDepth_;
    task.current.resume();
    --runningDepth_;
    task.running = false;
    // Only the root's error matters here: a nested routine's exception is rethrown into its parent
    // and reaches the root unless caught on the way.
    if (const std::exception_ptr error = task.root.handle_ ? task.root.handle_.promise().error : nullptr) {
        std::string what = "unknown exception";
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        Behaviour* owner = task.owner.Get();
        Log::Error("Routine of '{}' stopped by an exception: {}",
                   owner != nullptr ? owner->gameObject().name() : std::string("(no owner)"), what);
        task.finished = true;
    }
    if (task.finished || task.stopped) Finish(task);
}

// Ends a task, or only marks it when its coroutine is on the call stack, as a running frame must
// not be destroyed. Resume calls this again once control returns.
void RoutineScheduler::Finish(detail::RoutineTask& task) {
    if (task.running) {
        task.stopped = true;  // destroyed once it suspends
        return;
    }
    if (task.hasOwner) {
        // Cleared first so that the owner's count drops only once per task.
        task.hasOwner = false;
        if (Behaviour* owner = task.owner.Get()) --owner->routineCount_;
    }
    // Set before the frame is destroyed, since destructors of its locals may call Stop or StopAll,
    // which skip finished tasks.
    task.finished = true;
    task.root = Routine();
    needsCollect_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!handle) return;
    for (auto& t : tasks_) {
        if (t->id == handle.id && !t->finished) {
            t->stopped = true;
            Finish(*t);
            return;
        }
    }
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    // Index loop: destroying a routine's frame may start or stop others.
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        detail::RoutineTask& t = *tasks_[i];
        if (!t.finished && t.hasOwner && t.owner.Get() == owner) {
            t.stopped = true;
            Finish(t);
        }
    }
}

void RoutineScheduler::StopEverything() {
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
        detail::RoutineTask& t = *tasks_[i];
        if (!t.finished) {
            t.stopped = true;
            Finish(t);
        }
    }
    Collect();
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(std::count_if(tasks_.begin(), tasks_.end(),
                                                  [](const auto& t) { return !t->finished && !t->stopped; }));
}

// Turns a wait into absolute targets. At frame 10, WaitFrames(3) gives target frame 13;
// WaitSeconds(0.5) at time 2.0 gives target frame 11 and until 2.5, so even a zero wait lasts to
// the next frame.
void RoutineScheduler::Suspend(detail::RoutineTask& task, RoutineWait wait, std::coroutine_handle<> handle) {
    const TimeState& time = engine_.time();
    const std::int64_t frame = time.frameCount;
    const FramePhase phase = engine_.Phase();
    task.current = handle;
    switch (wait.kind) {
        case RoutineWaitKind::None:
        case RoutineWaitKind::Frames:
            task.targetFrame = frame + std::max(wait.frames, 1);
            break;
        case RoutineWaitKind::ScaledTime:
            task.targetFrame = frame + 1;
            task.until = (time.inFixedTimeStep ? time.fixedTime : time.time) + wait.seconds;
            break;
        case RoutineWaitKind::RealTime:
            task.targetFrame = frame + 1;
            task.until = time.realtime + wait.seconds;
            break;
        case RoutineWaitKind::Until:
            task.targetFrame = frame + 1;
            break;
        case RoutineWaitKind::FixedStep:
            task.targetFixedStep =
                phase == FramePhase::FixedUpdate ? time.fixedStepCount : time.fixedStepCount + 1;
            break;
        case RoutineWaitKind::EndOfFrame: {
            const bool before = phase != FramePhase::Idle && phase < FramePhase::EndOfFrame;
            task.targetFrame = before ? frame : frame + 1;
            break;
        }
    }
    task.wait = std::move(wait);
}

template <class Eligible>
void RoutineScheduler::RunPass(Eligible&& eligible) {
    // Fixed up front, so routines started during this pass are not visited by it; they have
    // already run to their first wait.
    const std::size_t count = tasks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        detail::RoutineTask& t = *tasks_[i];
        if (t.finished || t.stopped || t.running) continue;
        // Tells a task whose owner is gone from one started without an owner, which goes on
        // running.
        if (t.hasOwner && !t.owner) {
            Finish(t);
            continue;
        }
        bool ready = false;
        try {
            ready = eligible(t);
        } catch (const std::exception& e) {
            Log::Error("Routine wait condition threw: {}", e.what());
            // A throwing condition ends only its own routine; the pass goes on with the rest.
            Finish(t);
            continue;
        }
        if (ready) Resume(t);
    }
    if (runningDepth_ == 0) Collect();
}

void RoutineScheduler::ResumeFixedStep() {
    const std::int64_t step = engine_.time().fixedStepCount;
    RunPass([step](const detail::RoutineTask& t) {
        return t.wait.kind == RoutineWaitKind::FixedStep && t.targetFixedStep <= step;
    });
}

void RoutineScheduler::ResumeFramePass() {
    const TimeState& time = engine_.time();
    RunPass([&time](const detail::RoutineTask& t) {
        if (time.frameCount < t.targetFrame) return false;
        switch (t.wait.kind) {
            case RoutineWaitKind::None:
            case RoutineWaitKind::Frames:
                return true;
            case RoutineWaitKind::ScaledTime:
                return time.time >= t.until;
            case RoutineWaitKind::RealTime:
                return time.realtime >= t.until;
            case RoutineWaitKind::Until:
                // An empty condition counts as met.
                return !t.wait.condition || t.wait.condition();
            default:
                // Fixed-step and end-of-frame waits are left to their own passes.
                return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    const std::int64_t frame = engine_.time().frameCount;
    RunPass([frame](const detail::RoutineTask& t) {
        return t.wait.kind == RoutineWaitKind::EndOfFrame && t.targetFrame <= frame;
    });
}

void RoutineScheduler::Collect() {
    // If a routine is still running, needsCollect_ stays set and a later call does the removal.
    if (!needsCollect_ || runningDepth_ != 0) return;
    needsCollect_ = false;
    std::erase_if(tasks_, [](const auto& t) { return t->finished && !t->running; });
}

}  // namespace engine
