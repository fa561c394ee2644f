/*
 * Drives the HTTP client against a loopback server and checks the promise its callers rely on: a
 * request ends in one callback, run by whichever thread drains the queue. Success, an HTTP error,
 * a refused scheme and the closing of the client itself all take that route. The queue is declared
 * before the client in each test, because the client delivers into it and must be gone first.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "services/http/http_client.h"
#include "tests/services/database_fixture.h"

namespace {

using namespace services;
using namespace services::testkit;
using std::chrono::milliseconds;

HttpRequest GetOf(const std::string& url) {
    HttpRequest request;
    request.url = url;
    request.limits = ShortLimits();
    return request;
}

TEST(HttpClient, ManyConcurrentRequestsEachEndInOneCallbackOnTheDrainingThread) {
    LoopbackServer server;
    server.Tree().Set(*DbPath::Parse("n"), 5);
    MainThreadQueue queue;
    HttpClient http(queue);
    const auto mainThread = std::this_thread::get_id();
    // One counter for each request, since a total alone would hide a fault: one request answered
    // twice and another never also add up to 40.
    std::vector<int> calls(40, 0);
    int okCount = 0;
    int answered = 0;
    std::string failure;
    bool offThread = false;
    HttpRequest request = GetOf(server.DatabaseUrl() + "/n.json");
    request.limits.totalTimeout = milliseconds(3000);  // the requests queue for six connections
    for (int i = 0; i < 40; ++i) {
        // The index is captured by value because the loop has moved on by the time a callback
        // runs; the counters are captured by reference and outlive the drain below.
        http.Send(request, [&, i](const HttpResponse& response) {
            ++calls[i];
            ++answered;
            if (response.Ok() && response.body == "5") {
                ++okCount;
            } else {
                failure = response.Describe();
            }
            if (std::this_thread::get_id() != mainThread) offThread = true;
        });
    }
    ASSERT_TRUE(DrainUntil(queue, [&] { return answered == 40; }));
    // One more drain gives a surplus callback the chance to run before the counters are compared.
    queue.Drain();
    EXPECT_EQ(okCount, 40) << failure;
    EXPECT_EQ(calls, std::vector<int>(40, 1));
    EXPECT_FALSE(offThread);
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST(HttpClient, ClosingTheClientEndsOpenRequestsAsCancelled) {
    LoopbackServer server;
    Fault slow;
    slow.delay = milliseconds(2000);
    // All three requests below have to meet the delay, so the fault must outlast the first of
    // them.
    server.InjectFault("/slow", slow, -1);
    MainThreadQueue queue;
    int cancelled = 0;
    {
        HttpClient http(queue);
        HttpRequest request = GetOf(server.DatabaseUrl() + "/slow.json");
        // The limit of 5 s lies beyond the server's delay of 2 s, so a timeout cannot be what ends
        // these requests.
        request.limits.totalTimeout = milliseconds(5000);
        for (int i = 0; i < 3; ++i) {
            http.Send(request, [&](const HttpResponse& response) {
                if (response.status == ServiceStatus::Cancelled) ++cancelled;
            });
        }
        // Gives the requests time to get under way. The client is destroyed at the end of this
        // block with their replies still due.
        std::this_thread::sleep_for(milliseconds(50));
    }
    // The cancelled callbacks wait in the queue, which outlives the client, and run only here.
    queue.Drain();
    EXPECT_EQ(cancelled, 3);
}

TEST(HttpClient, SendsMethodHeadersAndBodyAndKeepsTheBodyOfAnHttpError) {
    LoopbackServer server;
    Fault refused;
    refused.status = 418;
    refused.body = "{\"error\": \"teapot\"}";
    server.InjectFault("/brew", refused);
    MainThreadQueue queue;
    HttpClient http(queue);
    HttpRequest request = GetOf(server.DatabaseUrl() + "/brew.json");
    request.method = HttpMethod::Patch;
    request.headers = {"Content-Type: application/json", "X-Test: yes"};
    request.body = "{\"a\":1}";
    const auto response = AwaitResult<HttpResponse>(queue, [&](auto done) { http.Send(request, done); });
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, ServiceStatus::HttpError);
    EXPECT_EQ(response->httpStatus, 418);
    // The body is kept although the status is an error, so callers can read the server's
    // explanation from it.
    EXPECT_EQ(response->body, "{\"error\": \"teapot\"}");
    const auto seen = server.Requests().at(0);
    EXPECT_EQ(seen.method, "PATCH");
    EXPECT_EQ(seen.headers.at("X-Test"), "yes");
    EXPECT_EQ(seen.body, "{\"a\":1}");
    // An Expect header would make the client wait for an interim reply before sending the body, a
    // needless round trip for 7 bytes.
    EXPECT_EQ(seen.headers.count("Expect"), 0u);
}

TEST(HttpClient, RefusesSchemesOtherThanHttp) {
    MainThreadQueue queue;
    HttpClient http(queue);
    // The refusal comes through the callback like a network failure, not as an exception or a
    // silent drop, and brings no file content with it.
    const auto response =
        AwaitResult<HttpResponse>(queue, [&](auto done) { http.Send(GetOf("file:///etc/passwd"), done); });
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, ServiceStatus::NetworkError);
    EXPECT_TRUE(response->body.empty());
}

}  // namespace
