#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "services/core/main_thread_queue.h"

namespace services::testkit {

// Drains the queue, as frames would, until `done` holds or the timeout passes; true when it holds.
inline bool DrainUntil(MainThreadQueue& queue, const std::function<bool()>& done,
                       std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        queue.Drain();
        if (done()) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        queue.WaitForTask(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now));
    }
}

// Starts a service call with `start(callback)` and drains until its result arrives. Nothing when the
// callback ran inside the call, did not run in time, or ran more than once by the end of the next drain.
template <class Result, class Start>
std::optional<Result> AwaitResult(MainThreadQueue& queue, Start&& start,
                                  std::chrono::milliseconds timeout = std::chrono::milliseconds(3000)) {
    struct Seen {
        int calls = 0;
        std::optional<Result> result;
    };
    auto seen = std::make_shared<Seen>();
    start([seen](const Result& result) {
        ++seen->calls;
        seen->result = result;
    });
    if (seen->calls != 0) return std::nullopt;
    if (!DrainUntil(
            queue, [&] { return seen->calls > 0; }, timeout))
        return std::nullopt;
    queue.Drain();
    if (seen->calls != 1) return std::nullopt;
    return seen->result;
}

}  // namespace services::testkit
