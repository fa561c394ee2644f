// The REST database client against injected failures of the loopback server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "tests/services/database_fixture.h"

namespace {

using namespace services;
using namespace services::testkit;
using nlohmann::json;
using std::chrono::milliseconds;

TEST(RestDatabase, EveryKindOfFailureEndsInExactlyOneCallbackWithItsStatus) {
    // One failure and what the read must report for it. An expected httpStatus of 0 means that the
    // result carries no HTTP status at all.
    struct Case {
        const char* name;
        Fault fault;
        ServiceStatus expected;
        int httpStatus;
    };
    Fault serverError;
    serverError.status = 503;
    serverError.body = R"({"error": "Service\nUnavailable"})";
    Fault malformed;
    // The reply arrives whole with status 200, and only its body is unreadable, so the result
    // keeps 200 beside the decode error.
    malformed.malformedJson = true;
    Fault huge;
    huge.oversizedBytes = 2 * 1024 * 1024;
    // The same 2 MiB, but without a length announced up front. The client cannot refuse it from
    // the headers and has to notice the excess while the data comes in.
    Fault hugeChunked = huge;
    hugeChunked.chunked = true;
    const Case cases[] = {
        {"server error", serverError, ServiceStatus::HttpError, 503},
        {"malformed JSON", malformed, ServiceStatus::DecodeError, 200},
        {"oversized with length", huge, ServiceStatus::TooLarge, 0},
        {"oversized chunked", hugeChunked, ServiceStatus::TooLarge, 0},
    };
    RequestLimits limits = ShortLimits();
    limits.totalTimeout = milliseconds(3000);  // generous: these failures are not timeouts
    // One rig serves all the cases, so each read also shows that the client still works after the
    // failure before it.
    DatabaseRig rig(true, limits);
    for (const Case& c : cases) {
        // The fault is set just before the read that is to meet it, so the cases cannot mix.
        rig.server->InjectFault("/node", c.fault);
        const auto read = rig.Get("node");
        ASSERT_TRUE(read) << c.name << ": not exactly one callback";
        EXPECT_EQ(read->status, c.expected) << c.name << ": " << read->Describe();
        EXPECT_EQ(read->httpStatus, c.httpStatus) << c.name;
        EXPECT_TRUE(read->value.IsNull()) << c.name;
    }
    // The JSON escape in the error text decodes to a real line break. It comes back as '?', so
    // that server text cannot start a new line in the log.
    rig.server->InjectFault("/node", serverError);
    EXPECT_EQ(rig.Get("node")->message, "Service?Unavailable") << "server text is made fit for one log line";
}

TEST(RestDatabase, ADeeplyNestedReplyIsADecodeError) {
    DatabaseRig rig(true);
    Fault deep;
    deep.status = 200;
    // The brackets balance, so this is valid JSON, and its depth of 5000 is the sole reason to
    // reject it. A parser that recursed without a limit could exhaust the stack here.
    deep.body = std::string(5000, '[') + std::string(5000, ']');
    rig.server->InjectFault("/deep", deep);
    EXPECT_EQ(rig.Get("deep")->status, ServiceStatus::DecodeError);
}

TEST(RestDatabase, AReadFromAClosedPortIsANetworkError) {
    MainThreadQueue queue;
    HttpClient http(queue);
    std::string url;
    {
        // The server lives just long enough to give its address. After this block nothing listens
        // on that port, and the connection is refused.
        LoopbackServer gone;
        url = gone.DatabaseUrl();
    }
    RestDatabase database(http, RestDatabaseConfig{*ServiceUrl::Parse(url), {}, ShortLimits()});
    const auto read = AwaitResult<DbReadResult>(queue, [&](auto done) { database.Get(Path("a"), done); });
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, ServiceStatus::NetworkError);
}

TEST(RestDatabase, TheAuthTokenTravelsAsAQueryParameterAndIsNeverLogged) {
    // The token contains '&' on purpose: sent as it is, it would end the parameter and cut the
    // token to "s3cr3t". Encoded as %26 it arrives whole, as the accepted write below confirms.
    DatabaseRig rig(true, ShortLimits(), "s3cr3t&tok");
    rig.server->RequireDatabaseAuth("s3cr3t&tok");
    engine::LogCapture log;
    ASSERT_TRUE(rig.Set("guarded", 1)->Ok());
    EXPECT_EQ(rig.Value("guarded"), 1);
    const auto requests = rig.server->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "PUT");
    EXPECT_NE(requests[0].target.find("auth=s3cr3t%26tok"), std::string::npos);
    EXPECT_NE(requests[0].target.find("print=silent"), std::string::npos);
    // The search is for the part before the '&', so it finds the token in the log whether it was
    // encoded or not.
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.text.find("s3cr3t"), std::string::npos);

    // A second rig without a token shows the other side: the server's 401 reaches the caller as an
    // HTTP error with the server's own text.
    DatabaseRig stranger(true);
    stranger.server->RequireDatabaseAuth("other");
    const auto denied = stranger.Get("guarded");
    EXPECT_EQ(denied->status, ServiceStatus::HttpError);
    EXPECT_EQ(denied->httpStatus, 401);
    EXPECT_EQ(denied->message, "Permission denied");
}

TEST(RestDatabase, RequestsUseTheRestProtocolShapes) {
    DatabaseRig rig(true);
    ASSERT_TRUE(rig.Set("PROD/Stats/Settings", json{{"AllLevelsStatsOn", "1"}})->Ok());
    // The key of an update may itself be a path. The request still goes to PROD, and the path
    // stays in the body.
    ASSERT_TRUE(rig.Update("PROD", json{{"Stats/Settings/x", "2"}})->Ok());
    ASSERT_TRUE(rig.Push("PROD/log", 1)->Ok());
    ASSERT_TRUE(rig.Remove("PROD/log")->Ok());
    DbQuery query;
    query.orderByKey = true;
    query.limitToFirst = 5;
    ASSERT_TRUE(rig.Get("PROD", query)->Ok());
    const auto requests = rig.server->Requests();
    ASSERT_EQ(requests.size(), 5u);
    // Writes ask for a silent reply because they need no data back. The push below leaves that
    // out, since its reply has to carry the key that the server generated.
    EXPECT_EQ(requests[0].method + " " + requests[0].target, "PUT /db/PROD/Stats/Settings.json?print=silent");
    EXPECT_EQ(requests[0].body, R"({"AllLevelsStatsOn":"1"})");
    EXPECT_EQ(requests[1].method + " " + requests[1].target, "PATCH /db/PROD.json?print=silent");
    EXPECT_EQ(requests[2].method + " " + requests[2].target, "POST /db/PROD/log.json");
    EXPECT_EQ(requests[3].method + " " + requests[3].target, "DELETE /db/PROD/log.json?print=silent");
    // The value of orderBy is a JSON string, so its quotes are part of it: "$key" is sent as
    // %22%24key%22.
    EXPECT_EQ(requests[4].method + " " + requests[4].target,
              "GET /db/PROD.json?orderBy=%22%24key%22&limitToFirst=5");
}

TEST(RestDatabase, SlowRepliesEndInOneTimeoutCallback) {
    DatabaseRig rig(true);
    Fault slow;
    // 800 ms is longer than the short limits allow. The count of 2 on the next line makes the
    // fault last for the read and for the write after it.
    slow.delay = milliseconds(800);
    rig.server->InjectFault("/slow", slow, 2);
    const auto read = rig.Get("slow");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, ServiceStatus::Timeout);
    const auto written = rig.Set("slow", 1);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->status, ServiceStatus::Timeout);
}

TEST(RestDatabase, CancellingAReadInFlightEndsItAtOnce) {
    // Three times work together here: the limit is 5 s, the server's delay 3 s, and the wait below
    // 1 s. An end within that second can come neither from a timeout nor from the reply, only from
    // the cancel.
    DatabaseRig rig(true, [] {
        RequestLimits limits = ShortLimits();
        limits.totalTimeout = milliseconds(5000);
        return limits;
    }());
    Fault slow;
    slow.delay = milliseconds(3000);
    rig.server->InjectFault("/slow", slow);
    int calls = 0;
    ServiceStatus status = ServiceStatus::Ok;
    const CancelToken cancel = rig.database->Get(Path("slow"), [&](const DbReadResult& r) {
        ++calls;
        status = r.status;
    });
    // Gives the request time to leave, so that the cancel meets it in flight and not before it
    // started.
    std::this_thread::sleep_for(milliseconds(50));
    const auto start = std::chrono::steady_clock::now();
    cancel.Cancel();
    // Cancelling does not drop the callback: it still comes once through the queue, with the
    // status Cancelled, so a caller waiting for an answer is released.
    ASSERT_TRUE(DrainUntil(
        rig.queue, [&] { return calls > 0; }, milliseconds(1000)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(1000));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(status, ServiceStatus::Cancelled);
}

}  // namespace
