/*
 * Passes tasks from posting threads to the draining one through a deque guarded by a mutex.
 */
#include "services/core/main_thread_queue.h"

#include <exception>
#include <utility>

#include "engine/base/log.h"

namespace services {

void MainThreadQueue::Post(Task task) {
    if (!task) return;
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    posted_.notify_all();
}

std::size_t MainThreadQueue::Drain() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole batch keeps the lock short. Tasks run unlocked, so they can call Post
        // without a deadlock.
        batch.swap(tasks_);
    }
    for (Task& task : batch) {
        try {
            task();
        } catch (const std::exception& e) {
            engine::Log::Error("Service callback threw: {}", e.what());
        } catch (...) {
            engine::Log::Error("Service callback threw");
        }
    }
    return batch.size();
}

bool MainThreadQueue::WaitForTask(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    // The condition is checked before waiting, so a task already queued returns at once. It stays
    // queued for Drain.
    return posted_.wait_for(lock, timeout, [this] { return !tasks_.empty(); });
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

}  // namespace services
