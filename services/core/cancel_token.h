#pragma once

#include <atomic>
#include <memory>

namespace services {

// Shared flag that asks a service call to stop. A cancelled call still ends in one callback, with
// ServiceStatus::Cancelled, unless its result was already delivered. Copies share the flag.
class CancelToken {
public:
    CancelToken() : cancelled_(std::make_shared<std::atomic<bool>>(false)) {}

    void Cancel() const { cancelled_->store(true, std::memory_order_relaxed); }
    bool IsCancelled() const { return cancelled_->load(std::memory_order_relaxed); }

private:
    std::shared_ptr<std::atomic<bool>> cancelled_;
};

}  // namespace services
