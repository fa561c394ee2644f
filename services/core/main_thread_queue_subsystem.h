#pragma once

#include "engine/scene/engine_subsystem.h"
#include "services/core/main_thread_queue.h"

namespace services {

// Drains the service queue at the start of every engine frame, so service callbacks run on the main
// thread before the frame's Update. The queue must outlive the subsystem.
class MainThreadQueueSubsystem : public engine::EngineSubsystem {
public:
    explicit MainThreadQueueSubsystem(MainThreadQueue& queue) : queue_(queue) {}

    void PollInput() override { queue_.Drain(); }

private:
    MainThreadQueue& queue_;
};

}  // namespace services
