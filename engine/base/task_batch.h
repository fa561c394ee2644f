#pragma once

// Work split into independent parts run side by side on a few threads kept for it. The thread that waits for
// a batch runs its parts that no worker has taken yet, so a busy machine costs a batch no more than running
// it on that thread alone.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>

namespace engine {

class TaskBatch {
public:
    // Threads the parts of all batches share, the waiting one included: the machine's hardware threads, at
    // most 8. One means every part runs in Wait.
    static unsigned Threads();

    TaskBatch() = default;
    TaskBatch(const TaskBatch&) = delete;
    TaskBatch& operator=(const TaskBatch&) = delete;
    ~TaskBatch();  // waits for the parts still running; an exception of theirs is dropped

    // Queues a part; it may start at once on a worker.
    void Add(std::function<void()> part);
    // Returns when every part has run, after running those still queued here; rethrows the first exception
    // a part threw.
    void Wait();

private:
    friend class WorkerThreads;

    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t unfinished_ = 0;
    std::exception_ptr error_;
};

}  // namespace engine
