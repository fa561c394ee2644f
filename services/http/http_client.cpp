/*
 * Runs HTTP requests on one worker thread that drives a curl multi handle, and posts each outcome
 * to the main-thread queue. Send wraps a request in a Transfer, Add puts it into incoming_, and
 * Run starts it and keeps it in active_ until it finishes or is cancelled. Finish is the common
 * exit: it frees the transfer and posts the callback. The mutex guards incoming_ and stopping_;
 * the curl transfers are touched by the worker alone. Destroying the client ends whatever is open
 * as Cancelled and waits for the thread.
 */
#include "services/http/http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace services {

const char* HttpMethodName(HttpMethod method) {
    switch (method) {
        case HttpMethod::Get:
            return "GET";
        case HttpMethod::Put:
            return "PUT";
        case HttpMethod::Patch:
            return "PATCH";
        case HttpMethod::Post:
            return "POST";
        case HttpMethod::Delete:
            return "DELETE";
    }
    return "GET";
}

namespace {

// How long the worker sleeps in curl between looks at cancellations and new requests.
constexpr int kPollMilliseconds = 10;

// One request from Send to Finish. Curl keeps raw pointers to this object, its request body,
// header list and error buffer, so it stays at one heap address and must leave the multi handle
// before it is destroyed.
struct Transfer {
    HttpRequest request;
    HttpCallback done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (headers != nullptr) curl_slist_free_all(headers);
    }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Counts bytes after gzip decoding, so a small compressed reply cannot grow past the limit.
    // With a limit of 1000 and 900 bytes held, a chunk of 100 is accepted and one of 101 stops the
    // transfer.
    if (transfer->body.size() + bytes > transfer->request.limits.maxResponseBytes) {
        transfer->tooLarge = true;
        return 0;  // anything but `bytes` makes curl stop with a write error
    }
    transfer->body.append(data, bytes);
    return bytes;
}

void InitCurlOnce() {
    static std::once_flag once;
    // Global setup is per process, so several clients share one call, and a second thread waits
    // here until the first has finished it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

class HttpClient::Worker {
public:
    explicit Worker(MainThreadQueue& results) : results_(results) {
        InitCurlOnce();
        multi_ = curl_multi_init();
        // Like a browser: a few connections per host, reused, the rest of the requests wait their turn.
        curl_multi_setopt(multi_, CURLMOPT_MAX_HOST_CONNECTIONS, 6L);
        // Started last, because Run uses multi_ right away.
        thread_ = std::thread([this] { Run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        // The worker sleeps in one of two places: on wake_ when idle, or in curl_multi_poll while
        // transfers are active. Both are woken so it sees stopping_ soon.
        wake_.notify_all();
        curl_multi_wakeup(multi_);
        // Joined before the multi handle is freed, since Run still removes open transfers from it
        // on its way out.
        thread_.join();
        curl_multi_cleanup(multi_);
    }

    void Add(std::unique_ptr<Transfer> transfer) {
        // Counted before the hand-over; otherwise the worker could finish the transfer first and
        // take the unsigned counter below zero.
        inFlight_.fetch_add(1);
        bool refused = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) {
                refused = true;
            } else {
                incoming_.push_back(std::move(transfer));
            }
        }
        if (refused) {
            Finish(std::move(transfer),
                   MakeError(ServiceStatus::Cancelled, "the HTTP client is shutting down"));
            return;
        }
        wake_.notify_all();
        curl_multi_wakeup(multi_);
    }

    std::size_t InFlight() const { return inFlight_.load(); }

private:
    void Run() {
        for (;;) {
            std::vector<std::unique_ptr<Transfer>> fresh;
            {
                std::unique_lock lock(mutex_);
                // Waits without a time limit only when nothing is active, since open transfers
                // need the loop to keep driving curl. The predicate also catches a request added
                // before the wait began.
                if (active_.empty()) wake_.wait(lock, [this] { return stopping_ || !incoming_.empty(); });
                if (stopping_) break;
                // Swapping keeps the lock short: the curl calls in Start run without it.
                fresh.swap(incoming_);
            }
            for (auto& transfer : fresh)
                Start(std::move(transfer));
            DropCancelled();
            int running = 0;
            curl_multi_perform(multi_, &running);
            CollectFinished();
            // Returns early on socket activity or a wakeup; otherwise the poll time bounds how
            // long a cancellation goes unnoticed.
            if (!active_.empty()) curl_multi_poll(multi_, nullptr, 0, kPollMilliseconds, nullptr);
        }
        // Shutting down: whatever is open ends as cancelled.
        std::vector<std::unique_ptr<Transfer>> left;
        {
            // Add checks stopping_ under this same lock, so a late request is either in incoming_
            // by now or refused there; none is lost.
            std::lock_guard lock(mutex_);
            left.swap(incoming_);
        }
        for (auto& [easy, transfer] : active_) {
            curl_multi_remove_handle(multi_, easy);
            left.push_back(std::move(transfer));
        }
        active_.clear();
        for (auto& transfer : left) {
            Finish(std::move(transfer), MakeError(ServiceStatus::Cancelled, "the HTTP client was closed"));
        }
    }

    void Start(std::unique_ptr<Transfer> transfer) {
        // A request cancelled while it was queued never reaches the network.
        if (transfer->request.cancel.IsCancelled()) {
            Finish(std::move(transfer), MakeError(ServiceStatus::Cancelled, "cancelled"));
            return;
        }
        CURL* easy = curl_easy_init();
        if (easy == nullptr) {
            Finish(std::move(transfer),
                   MakeError(ServiceStatus::NetworkError, "could not create a transfer"));
            return;
        }
        transfer->easy = easy;
        const HttpRequest& request = transfer->request;
        curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
        // The asterisk matches all hosts, so proxies set in the environment are bypassed.
        curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
        // Keeps curl from using signals for timeouts, which do not mix with threads.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect is not followed, so a 302 ends in HttpError and the request's headers go to
        // no other address.
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                         static_cast<long>(request.limits.connectTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.totalTimeout.count()));
        // Stops early when the server announces too large a size; OnBody enforces the limit when
        // no size is given.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request.limits.maxResponseBytes));
        // gzip only: every server speaks it, and it keeps the decoders that see outside bytes to one.
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip");
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->error);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

        // No "Expect: 100-continue" round trip before bodies.
        transfer->headers = curl_slist_append(transfer->headers, "Expect:");
        for (const std::string& header : request.headers) {
            transfer->headers = curl_slist_append(transfer->headers, header.c_str());
        }
        // Curl does not copy the list, so the Transfer keeps it until its easy handle is gone.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);

        switch (request.method) {
            case HttpMethod::Get:
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                break;
            case HttpMethod::Delete:
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "DELETE");
                break;
            case HttpMethod::Put:
            case HttpMethod::Patch:
            case HttpMethod::Post:
                // The body is not copied either; it is read from the Transfer while sending. The
                // explicit size lets it contain zero bytes.
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.data());
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                                 static_cast<curl_off_t>(request.body.size()));
                if (request.method != HttpMethod::Post) {
                    // POSTFIELDS makes curl send a POST; this changes just the verb, so PUT and
                    // PATCH send their body the same way.
                    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, HttpMethodName(request.method));
                }
                break;
        }

        if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            Finish(std::move(transfer), MakeError(ServiceStatus::NetworkError, "could not start a transfer"));
            return;
        }
        // Keyed by the easy handle, which is what curl's completion messages name.
        active_.emplace(easy, std::move(transfer));
    }

    void DropCancelled() {
        for (auto it = active_.begin(); it != active_.end();) {
            if (it->second->request.cancel.IsCancelled()) {
                // Taken out of curl first, because Finish destroys the easy handle.
                curl_multi_remove_handle(multi_, it->first);
                Finish(std::move(it->second), MakeError(ServiceStatus::Cancelled, "cancelled"));
                it = active_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void CollectFinished() {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* easy = message->easy_handle;
            // Handle and code are copied out now, since removing the handle makes the message
            // invalid.
            const CURLcode code = message->data.result;
            curl_multi_remove_handle(multi_, easy);
            const auto it = active_.find(easy);
            if (it == active_.end()) continue;
            std::unique_ptr<Transfer> transfer = std::move(it->second);
            active_.erase(it);
            HttpResponse response = Outcome(*transfer, code);
            Finish(std::move(transfer), std::move(response));
        }
    }

    // Maps curl's result to a response. A complete reply keeps its body whatever its status: 204
    // gives Ok, while 404 gives HttpError with the error text still readable.
    static HttpResponse Outcome(Transfer& transfer, CURLcode code) {
        HttpResponse response;
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        response.httpStatus = static_cast<int>(status);
        if (code == CURLE_OK) {
            response.status = status >= 200 && status < 300 ? ServiceStatus::Ok : ServiceStatus::HttpError;
            response.body = std::move(transfer.body);
            return response;
        }
        // A transfer that broke off may already have received a 200, so the status is cleared to
        // keep it from looking like a reply.
        response.httpStatus = 0;
        // A write error alone may have another cause; the flag set by OnBody tells that the limit
        // was hit.
        if (code == CURLE_FILESIZE_EXCEEDED || (code == CURLE_WRITE_ERROR && transfer.tooLarge)) {
            response.status = ServiceStatus::TooLarge;
            response.message =
                "reply larger than " + std::to_string(transfer.request.limits.maxResponseBytes) + " bytes";
        } else if (code == CURLE_OPERATION_TIMEDOUT) {
            response.status = ServiceStatus::Timeout;
            response.message = "no complete reply in time";
        } else {
            response.status = ServiceStatus::NetworkError;
            // The buffer stays empty when curl has no details, and the general text for the code
            // is used.
            response.message = transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(code);
        }
        return response;
    }

    // For ends without a reply: fills in status and message and leaves the other response fields
    // at their defaults.
    void Finish(std::unique_ptr<Transfer> transfer, ServiceResult outcome) {
        HttpResponse response;
        static_cast<ServiceResult&>(response) = std::move(outcome);
        Finish(std::move(transfer), std::move(response));
    }

    void Finish(std::unique_ptr<Transfer> transfer, HttpResponse response) {
        // Callback and token are taken out before the reset, so curl's handle is freed here and
        // not on the thread that runs the callback.
        HttpCallback done = std::move(transfer->done);
        CancelToken cancel = transfer->request.cancel;
        transfer.reset();
        // Drops before the callback runs, so InFlight does not count replies still waiting in the
        // queue.
        inFlight_.fetch_sub(1);
        results_.Post([done = std::move(done), cancel, response = std::move(response)]() mutable {
            // A cancel that came after the reply still wins: the caller no longer wants it.
            if (cancel.IsCancelled() && response.status != ServiceStatus::Cancelled) {
                response = HttpResponse{};
                response.status = ServiceStatus::Cancelled;
                response.message = "cancelled";
            }
            if (done) done(response);
        });
    }

    MainThreadQueue& results_;
    CURLM* multi_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::vector<std::unique_ptr<Transfer>> incoming_;
    std::map<CURL*, std::unique_ptr<Transfer>> active_;  // worker thread only
    std::atomic<std::size_t> inFlight_{0};
};

HttpClient::HttpClient(MainThreadQueue& results)
    : results_(results), worker_(std::make_unique<Worker>(results)) {}

// Defined here because Worker is incomplete in the header; destroying it blocks until the thread
// has ended.
HttpClient::~HttpClient() = default;

void HttpClient::Send(HttpRequest request, HttpCallback done) {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = std::move(request);
    transfer->done = std::move(done);
    worker_->Add(std::move(transfer));
}

std::size_t HttpClient::InFlight() const {
    return worker_->InFlight();
}

}  // namespace services
