/*
 * Builds the service hub from settings and checks which implementation stands behind each
 * interface: the embedded ones when no address is configured, the hosted clients when the settings
 * file names them. Calls then go through the hub's interfaces, and their answers come out of the
 * hub's own queue. The last test leaves the hub aside and lets the engine's frame loop do the
 * draining.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/engine.h"
#include "services/core/main_thread_queue_subsystem.h"
#include "services/functions/local_callable_functions.h"
#include "services/service_hub.h"
#include "tests/engine/app/temp_folder.h"
#include "tests/services/database_fixture.h"

namespace {

using namespace services;
using namespace services::testkit;
using engine::testing_support::TempFolder;
using nlohmann::json;

TEST(ServiceHub, WithoutSettingsEveryServiceIsTheEmbeddedOneInTheDataFolder) {
    TempFolder folder;
    // The temporary stream closes at the end of the statement, so the seed is complete on disk
    // before the hub opens it.
    std::ofstream(folder / "seed.json") << R"({"PROD": {"Stats": {"Settings": {"AllLevelsStatsOn": "1"}}}})";
    // The settings folder does not exist. That is no error: it leaves every address unset, which
    // selects the embedded services.
    ServiceHub hub(ServiceSettings::Load({folder / "nowhere"}),
                   {folder / "data", folder / "seed.json", ShortLimits()});
    EXPECT_FALSE(hub.Database().IsRemote());
    EXPECT_FALSE(hub.Functions().IsRemote());
    EXPECT_FALSE(hub.Cloud().IsRemote());
    EXPECT_NE(hub.LocalFunctions(), nullptr);
    EXPECT_NE(hub.LocalCloud(), nullptr);
    // Nothing here asks for seeding, so finding the value shows that the hub filled its new
    // database from the seed file by itself.
    const auto read = AwaitResult<DbReadResult>(hub.Queue(), [&](auto done) {
        hub.Database().Get(Path("PROD/Stats/Settings/AllLevelsStatsOn"), done);
    });
    EXPECT_EQ(read->value.Get(), "1");
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "realtime.db"));
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "cloudsave.db"));
}

TEST(ServiceHub, AddressesFromTheSettingsFileSelectTheHostedClients) {
    TempFolder folder;
    LoopbackServer server;
    server.SetFunction("statistics", [](const json&) { return json("ok"); });
    std::ofstream(folder / "services.json") << json{
        {"databaseUrl", server.DatabaseUrl()},
        {"functionsUrl", server.FunctionsUrl()},
        {"cloudSaveUrl", server.CloudSaveUrl()},
        {"cloudSaveTitleId", "T1"}}.dump();
    // Load is given the folder, not the file, and finds services.json in it. The seed path stays
    // empty because the data lives on the server.
    ServiceHub hub(ServiceSettings::Load({folder.Path()}), {folder / "data", {}, ShortLimits()});
    EXPECT_TRUE(hub.Database().IsRemote());
    EXPECT_TRUE(hub.Functions().IsRemote());
    EXPECT_TRUE(hub.Cloud().IsRemote());
    // The accessor for a local service gives null when the hosted one is in use, so callers must
    // test it first.
    EXPECT_EQ(hub.LocalCloud(), nullptr);
    ASSERT_TRUE((AwaitResult<DbWriteResult>(hub.Queue(), [&](auto done) {
                    hub.Database().Set(Path("x"), 1, done);
                }))->Ok());
    // Looks into the server's own tree instead of reading through the hub, which proves that the
    // write left the process.
    json stored;
    server.Tree().Get(Path("x"), {}, stored);
    EXPECT_EQ(stored, 1);
    EXPECT_EQ((AwaitResult<FunctionResult>(hub.Queue(),
                                           [&](auto done) { hub.Functions().Call("statistics", {}, done); }))
                  ->result.Get(),
              "ok");
}

TEST(ServiceHub, TheQueueSubsystemRunsServiceCallbacksInTheEngineFrame) {
    MainThreadQueue queue;
    engine::Engine engine;
    // The subsystem works on the queue declared above, so the queue must outlive the engine; the
    // order of declaration sees to that.
    engine.AddSubsystem(std::make_unique<MainThreadQueueSubsystem>(queue));
    LocalDatabase database(queue, ":memory:");
    bool answered = false;
    database.Get(Path("a"), [&](const DbReadResult& result) { answered = result.Ok(); });
    EXPECT_FALSE(answered);
    // A single frame delivers the answer, with no explicit drain. Without the subsystem the
    // callback would stay in the queue.
    engine.Frame(1.0f / 60.0f);
    EXPECT_TRUE(answered);
}

}  // namespace
