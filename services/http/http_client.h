#pragma once

#include <cstddef>
#include <memory>

#include "services/core/main_thread_queue.h"
#include "services/http/http_types.h"

namespace services {

// Asynchronous HTTP over libcurl on one worker thread. Every request ends in exactly one callback, run
// through the results queue on the main thread: a 2xx answer, an HTTP error, a timeout, a transport
// failure, an oversized reply or a cancellation. No proxy is used, redirects are not followed, and only
// http and https are spoken. Nothing about a request is logged here.
class HttpClient {
public:
    // The queue must outlive the client.
    explicit HttpClient(MainThreadQueue& results);
    // Stops the worker; requests still open end as Cancelled (their callbacks go to the queue).
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Any thread. `done` may be empty.
    void Send(HttpRequest request, HttpCallback done);

    // Requests sent whose callbacks have not been queued yet.
    std::size_t InFlight() const;
    MainThreadQueue& Results() const { return results_; }

private:
    class Worker;
    MainThreadQueue& results_;
    std::unique_ptr<Worker> worker_;
};

}  // namespace services
