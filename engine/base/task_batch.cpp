/*
 * Runs the parts of every batch through one process-wide queue served by a small set of threads.
 * Add counts a part in its batch and then queues it; a worker, or the thread in Wait, takes it off
 * and hands it to Run, which lowers the count and signals the batch at zero. The queue and each
 * batch have their own mutex, and neither is held while a part runs.
 */
#include "engine/base/task_batch.h"

#include <algorithm>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace engine {

// The queue of parts of every batch and the threads that take them, started on the first part.
class WorkerThreads {
public:
    static WorkerThreads& Shared() {
        static WorkerThreads workers;
        return workers;
    }

    ~WorkerThreads() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        queued_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    void Add(TaskBatch& batch, std::function<void()> part) {
        {
            std::lock_guard lock(mutex_);
            if (!started_) Start();
            parts_.push_back({&batch, std::move(part)});
        }
        queued_.notify_one();
    }

    // A part of batch still queued, taken off the queue; empty when none is.
    std::function<void()> Take(TaskBatch& batch) {
        std::lock_guard lock(mutex_);
        const auto it =
            std::find_if(parts_.begin(), parts_.end(), [&](const Part& p) { return p.batch == &batch; });
        if (it == parts_.end()) return {};
        std::function<void()> part = std::move(it->run);
        parts_.erase(it);
        return part;
    }

    static void Run(TaskBatch& batch, std::function<void()> part) {
        std::exception_ptr error;
        try {
            part();
        } catch (...) {
            error = std::current_exception();
        }
        part = nullptr;  // before the waiter may return
        std::lock_guard lock(batch.mutex_);
        if (error && !batch.error_) batch.error_ = error;
        // Signals with the mutex still held: the waiter cannot return and destroy the batch until
        // this function has finished with it.
        if (--batch.unfinished_ == 0) batch.done_.notify_all();
    }

private:
    struct Part {
        TaskBatch* batch;
        std::function<void()> run;
    };

    // Fewer workers than asked for, or none, still get every part run: waiters run what is left queued.
    void Start() {
        // Set before any thread is created, so a failed start is not tried again by the next Add.
        started_ = true;
        try {
            threads_.reserve(TaskBatch::Threads() - 1);
            for (unsigned i = 1; i < TaskBatch::Threads(); ++i)
                threads_.emplace_back([this] { Work(); });
        } catch (const std::exception&) {
        }
    }

    void Work() {
        while (true) {
            Part part;
            {
                std::unique_lock lock(mutex_);
                queued_.wait(lock, [this] { return stopping_ || !parts_.empty(); });
                // Tests the queue rather than stopping_, so workers drain it before they exit and
                // the destructor's joins return.
                if (parts_.empty()) return;
                part = std::move(parts_.front());
                parts_.pop_front();
            }
            Run(*part.batch, std::move(part.run));
        }
    }

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<Part> parts_;
    std::vector<std::thread> threads_;
    bool started_ = false;
    bool stopping_ = false;
};

unsigned TaskBatch::Threads() {
    // hardware_concurrency may return 0 when the number is unknown; the clamp makes that 1. With
    // 12 hardware threads the result is 8, which gives 7 workers.
    static const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return threads;
}

TaskBatch::~TaskBatch() {
    try {
        Wait();
    } catch (...) {
    }
}

void TaskBatch::Add(std::function<void()> part) {
    {
        std::lock_guard lock(mutex_);
        // Counted before queuing: a worker could otherwise finish the part first and take the
        // unsigned count below zero.
        ++unfinished_;
    }
    if (Threads() == 1) {
        WorkerThreads::Run(*this, std::move(part));
        return;
    }
    try {
        WorkerThreads::Shared().Add(*this, std::move(part));
    } catch (...) {
        std::lock_guard lock(mutex_);
        // The part never reached the queue, so its count is taken back; otherwise Wait would block
        // forever.
        if (--unfinished_ == 0) done_.notify_all();
        throw;
    }
}

void TaskBatch::Wait() {
    while (std::function<void()> part = WorkerThreads::Shared().Take(*this))
        WorkerThreads::Run(*this, std::move(part));
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return unfinished_ == 0; });
    // Clearing error_ as it is thrown leaves the destructor's own Wait with nothing to rethrow.
    if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
}

}  // namespace engine
