#pragma once

#include <utility>

#include "services/core/cancel_token.h"
#include "services/core/main_thread_queue.h"
#include "services/core/service_status.h"

namespace services {

// Queues `done(result)`; a call cancelled by the time the queue runs it gets a Cancelled result instead.
// `done` may be empty.
template <class Result, class Callback>
void PostResult(MainThreadQueue& queue, Callback done, Result result, CancelToken cancel) {
    queue.Post([done = std::move(done), result = std::move(result), cancel] {
        if (!done) return;
        if (cancel.IsCancelled()) {
            done(MakeError<Result>(ServiceStatus::Cancelled, "cancelled"));
        } else {
            done(result);
        }
    });
}

}  // namespace services
