#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace services {

// The one road by which service results reach the game: worker threads post, the main thread drains
// once per frame (MainThreadQueueSubsystem does it in the engine's frame).
class MainThreadQueue {
public:
    using Task = std::function<void()>;

    MainThreadQueue() = default;
    // Tasks still waiting are dropped without running.
    ~MainThreadQueue() = default;
    MainThreadQueue(const MainThreadQueue&) = delete;
    MainThreadQueue& operator=(const MainThreadQueue&) = delete;

    // Any thread.
    void Post(Task task);
    // Main thread: runs the tasks posted before this call, in order; tasks they post wait for the next
    // drain. A task that throws is logged and the rest still run. Returns how many ran.
    std::size_t Drain();
    // Blocks until a task is waiting or the timeout passes; true when one is waiting. For tools and tests
    // that have no frame loop.
    bool WaitForTask(std::chrono::milliseconds timeout);
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Task> tasks_;
};

}  // namespace services
