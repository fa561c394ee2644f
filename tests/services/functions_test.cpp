/*
 * Runs the same kind of call through both implementations of callable functions. The REST one
 * posts to a loopback server and its answer comes back through the main-thread queue; the local
 * one answers from a handler set in the process and appends each call to a log file. In both cases
 * the caller passes a callback, and AwaitResult works the queue until it has the result.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/functions/local_callable_functions.h"
#include "services/functions/rest_callable_functions.h"
#include "tests/engine/app/temp_folder.h"
#include "tests/services/database_fixture.h"

namespace {

using namespace services;
using namespace services::testkit;
using engine::testing_support::TempFolder;
using nlohmann::json;

// The statistics call as the game makes it.
const json kStatistics{
    {"pfid", "0123abcd"}, {"rootpath", "PROD"}, {"jsondata", R"({"eventname":"level_started"})"}};

// The order of the members matters. The constructor reads the server's address to build the
// functions client, and the HTTP client is built on the queue; destruction runs in reverse, so
// each user goes before what it uses.
struct RestFunctionsRig {
    RestFunctionsRig()
        : http(queue),
          functions(http, {*ServiceUrl::Parse(server.FunctionsUrl()), Secret("an-secret"), ShortLimits()}) {
        server.RequireFunctionsBearer("an-secret");
    }
    std::optional<FunctionResult> Call(const std::string& name, const json& data) {
        return AwaitResult<FunctionResult>(queue, [&](auto done) { functions.Call(name, data, done); });
    }
    LoopbackServer server;
    MainThreadQueue queue;
    HttpClient http;
    RestCallableFunctions functions;
};

TEST(RestCallableFunctions, PostsTheDataAndHandsBackTheResult) {
    RestFunctionsRig rig;
    json received;
    rig.server.SetFunction("statistics", [&](const json& data) {
        received = data;
        return json{{"stored", true}};
    });
    // Capturing starts before the call, so that the search for the secret below covers what the
    // call itself logs.
    engine::LogCapture log;
    const auto result = rig.Call("statistics", kStatistics);
    ASSERT_TRUE(result && result->Ok()) << (result ? result->Describe() : "no single callback");
    EXPECT_EQ(result->result.Get(), (json{{"stored", true}}));
    EXPECT_EQ(received, kStatistics);
    const auto request = rig.server.Requests().at(0);
    EXPECT_EQ(request.target, "/functions/statistics");
    EXPECT_EQ(request.headers.at("Authorization"), "Bearer an-secret");
    EXPECT_EQ(request.headers.at("Content-Type"), "application/json");
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.text.find("an-secret"), std::string::npos);
}

TEST(RestCallableFunctions, ErrorRepliesAndRepliesWithoutAResultFail) {
    RestFunctionsRig rig;
    // No function is set under this name, so the server answers 404; the message joins the error's
    // status and its text.
    const auto missing = rig.Call("nosuch", json::object());
    EXPECT_EQ(missing->status, ServiceStatus::HttpError);
    EXPECT_EQ(missing->httpStatus, 404);
    EXPECT_EQ(missing->message, "NOT_FOUND: Not Found");

    Fault noResult;
    noResult.status = 200;
    // A reply of 200 is not enough: the body is valid JSON but has no "result" member, which
    // counts as a decode error.
    noResult.body = R"({"data": 1})";
    rig.server.InjectFault("/statistics", noResult);
    EXPECT_EQ(rig.Call("statistics", kStatistics)->status, ServiceStatus::DecodeError);

    // A name that would climb out of the functions path is refused before anything is sent. The
    // server has therefore seen two requests, "nosuch" and the faulted "statistics", not three.
    EXPECT_EQ(rig.Call("../db/x", kStatistics)->status, ServiceStatus::InvalidArgument);
    EXPECT_EQ(rig.server.Requests().size(), 2u);
}

TEST(LocalCallableFunctions, RecordsEachCallAsOneJsonLineAndAnswersFromItsHandler) {
    TempFolder folder;
    MainThreadQueue queue;
    LocalCallableFunctions functions(queue, folder / "functions.log");
    functions.SetHandler("echo", [](const json& data) { return data; });
    const auto unhandled = AwaitResult<FunctionResult>(
        queue, [&](auto done) { functions.Call("statistics", kStatistics, done); });
    // A function without a handler still succeeds, with a null result, and is still recorded.
    ASSERT_TRUE(unhandled && unhandled->Ok());
    EXPECT_TRUE(unhandled->result.IsNull());
    const auto echoed = AwaitResult<FunctionResult>(queue, [&](auto done) {
        // The line break inside the string has to be written as an escape. A raw one would split
        // the record, and the third getline below would then succeed.
        functions.Call("echo", json{1, "a\nb"}, done);
    });
    EXPECT_EQ(echoed->result.Get(), (json{1, "a\nb"}));

    std::ifstream in(folder / "functions.log");
    std::string first, second, third;
    std::getline(in, first);
    std::getline(in, second);
    EXPECT_FALSE(std::getline(in, third));
    EXPECT_EQ(json::parse(first), (json{{"function", "statistics"}, {"data", kStatistics}}));
    EXPECT_EQ(json::parse(second), (json{{"function", "echo"}, {"data", {1, "a\nb"}}}));
}

}  // namespace
