#pragma once

// Engine-internal: runs the routines of one engine at the points of the frame that their waits name.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {

class Behaviour;
class Engine;

namespace detail {
struct RoutineTask {
    std::uint64_t id = 0;
    Ref<Behaviour> owner;
    bool hasOwner = false;
    Routine root;
    std::coroutine_handle<> current;  // innermost suspended routine of the chain
    RoutineWait wait;
    std::int64_t targetFrame = 0;      // Frames, ScaledTime, RealTime, Until: first frame that may resume
    std::int64_t targetFixedStep = 0;  // FixedStep
    double until = 0.0;                // ScaledTime, RealTime
    bool finished = false;
    bool stopped = false;
    bool running = false;
};
}  // namespace detail

class RoutineScheduler {
public:
    explicit RoutineScheduler(Engine& engine);
    ~RoutineScheduler();

    // owner may be null for a routine that belongs to no behaviour.
    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(const Behaviour* owner);
    void StopEverything();

    // Resume passes.
    void ResumeFixedStep();
    void ResumeFramePass();
    void ResumeEndOfFrame();

    std::size_t Count() const;

    // Called by an awaiter: records what the running task waits for.
    void Suspend(detail::RoutineTask& task, RoutineWait wait, std::coroutine_handle<> handle);

private:
    void Resume(detail::RoutineTask& task);
    void Finish(detail::RoutineTask& task);
    template <class Eligible>
    void RunPass(Eligible&& eligible);
    void Collect();

    Engine& engine_;
    std::vector<std::unique_ptr<detail::RoutineTask>> tasks_;
    std::uint64_t nextId_ = 0;
    int runningDepth_ = 0;
    bool needsCollect_ = false;
};

}  // namespace engine
