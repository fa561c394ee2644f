#pragma once

// Work split into independent parts run side by side on a few threads kept for it. The thread that waits for
// a batch runs the parts no worker has taken yet, so on a busy machine the parts do not sit queued while it
// idles.

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>

namespace engine {

class TaskBatch {
public:
    // The workers plus one waiting thread: the machine's hardware threads, at most 8. With one, Add runs each
    // part at once.
    static unsigned Threads();

    TaskBatch() = default;
    TaskBatch(const TaskBatch&) = delete;
    TaskBatch& operator=(const TaskBatch&) = delete;
    ~TaskBatch();  // as Wait, but an exception of a part's is dropped

    // Queues a part; it may start at once on a worker. Its captures are destroyed before Wait returns.
    void Add(std::function<void()> part);
    // Runs the parts still queued on this thread, then returns when the others have run; rethrows the first
    // exception a part recorded.
    void Wait();

private:
    friend class WorkerThreads;

    std::mutex mutex_;
    std::condition_variable done_;
    std::size_t unfinished_ = 0;
    std::exception_ptr error_;
};

}  // namespace engine
