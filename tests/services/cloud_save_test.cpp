// The embedded account store and the REST client (against the loopback server) must behave alike.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/cloudsave/local_cloud_save.h"
#include "services/cloudsave/rest_cloud_save.h"
#include "tests/services/database_fixture.h"

namespace {

using namespace services;
using namespace services::testkit;
using nlohmann::json;

// Server functions shaped like the game's: one stores a snapshot text, the other returns the stored
// record as JSON text or "noData".
json SetData(const json& parameter, LocalUserData& data) {
    if (!parameter.is_object() || !parameter.contains("json") || !parameter["json"].is_string()) {
        throw std::runtime_error("json missing");
    }
    data.Set("save", parameter["json"].get<std::string>());
    return nullptr;
}

json GetData(const json&, LocalUserData& data) {
    const auto record = data.Get("save");
    if (!record) return "noData";
    return json{{"Value", record->value}, {"LastUpdated", record->lastUpdated}}.dump();
}

std::string BackendName(const ::testing::TestParamInfo<bool>& param) {
    return param.param ? "Rest" : "Local";
}

class CloudSaveContract : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) {
            server = std::make_unique<LoopbackServer>();
            server->SetTitleId("T1");
            server->SetCloudFunction("setData", SetData);
            server->SetCloudFunction("getData", GetData);
            http = std::make_unique<HttpClient>(queue);
            cloud = std::make_unique<RestCloudSave>(
                *http, RestCloudSaveConfig{*ServiceUrl::Parse(server->CloudSaveUrl()), "T1", ShortLimits()});
        } else {
            auto local = std::make_unique<LocalCloudSave>(queue, ":memory:");
            local->RegisterFunction("setData", SetData);
            local->RegisterFunction("getData", GetData);
            cloud = std::move(local);
        }
    }

    std::optional<CloudLoginResult> Login(const std::string& id, bool create) {
        return AwaitResult<CloudLoginResult>(queue,
                                             [&](auto done) { cloud->LoginWithCustomId(id, create, done); });
    }
    std::optional<FunctionResult> Run(const std::string& name, const json& parameter = json::object()) {
        return AwaitResult<FunctionResult>(queue,
                                           [&](auto done) { cloud->ExecuteFunction(name, parameter, done); });
    }

    MainThreadQueue queue;
    std::unique_ptr<LoopbackServer> server;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<CloudSave> cloud;
};

TEST_P(CloudSaveContract, LoginFindsOrMakesTheAccountOfACustomId) {
    const auto missing = Login("device-1", false);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, ServiceStatus::NotFound);
    EXPECT_FALSE(cloud->IsLoggedIn());

    const auto made = Login("device-1", true);
    ASSERT_TRUE(made && made->Ok()) << made->Describe();
    EXPECT_TRUE(made->newlyCreated);
    EXPECT_EQ(made->playerId.size(), 16u);
    EXPECT_TRUE(cloud->IsLoggedIn());
    EXPECT_EQ(cloud->PlayerId(), made->playerId);

    const auto again = Login("device-1", false);
    ASSERT_TRUE(again && again->Ok());
    EXPECT_FALSE(again->newlyCreated);
    EXPECT_EQ(again->playerId, made->playerId);
}

TEST_P(CloudSaveContract, ServerFunctionsStoreAndReturnTheAccountsData) {
    EXPECT_EQ(Run("getData")->status, ServiceStatus::NotLoggedIn);
    ASSERT_TRUE(Login("device-2", true)->Ok());
    EXPECT_EQ(Run("getData")->result.Get(), "noData");
    ASSERT_TRUE(Run("setData", json{{"json", "H4sIAAAA=="}})->Ok());
    const auto got = Run("getData");
    ASSERT_TRUE(got && got->Ok());
    const json record = json::parse(got->result.Get().get<std::string>());
    EXPECT_EQ(record["Value"], "H4sIAAAA==");

    const auto thrown = Run("setData", json{{"other", 1}});
    EXPECT_EQ(thrown->status, ServiceStatus::FunctionError);
    EXPECT_NE(thrown->message.find("json missing"), std::string::npos);
    const auto unknown = Run("noSuchFunction");
    EXPECT_EQ(unknown->status, ServiceStatus::FunctionError);
    EXPECT_NE(unknown->message.find("CloudScriptNotFound"), std::string::npos);

    ASSERT_TRUE(Login("device-3", true)->Ok());
    EXPECT_EQ(Run("getData")->result.Get(), "noData") << "each account has its own data";
}

TEST_P(CloudSaveContract, UserDataRoundTripsPerKey) {
    ASSERT_TRUE(Login("device-4", true)->Ok());
    const auto updated = AwaitResult<ServiceResult>(queue, [&](auto done) {
        cloud->UpdateUserData({{"save", "v1"}, {"other", "\xc3\xa4"}}, done);
    });
    ASSERT_TRUE(updated && updated->Ok());
    const auto got =
        AwaitResult<UserDataResult>(queue, [&](auto done) { cloud->GetUserData({"save"}, done); });
    ASSERT_TRUE(got && got->Ok());
    ASSERT_EQ(got->data.size(), 1u);
    EXPECT_EQ(got->data.at("save").value, "v1");
    EXPECT_EQ(got->data.at("save").lastUpdated.size(), 24u);
    const auto bad = AwaitResult<ServiceResult>(queue, [&](auto done) {
        cloud->UpdateUserData({{"a/b", "x"}}, done);
    });
    EXPECT_EQ(bad->status, ServiceStatus::InvalidArgument);
}

TEST_P(CloudSaveContract, ForgettingCredentialsLogsOutAndOutranksALoginUnderWay) {
    ASSERT_TRUE(Login("device-5", true)->Ok());
    cloud->ForgetCredentials();
    EXPECT_FALSE(cloud->IsLoggedIn());
    EXPECT_TRUE(cloud->PlayerId().empty());

    int calls = 0;
    cloud->LoginWithCustomId("device-5", true, [&](const CloudLoginResult&) { ++calls; });
    cloud->ForgetCredentials();
    ASSERT_TRUE(DrainUntil(queue, [&] { return calls == 1; }));
    EXPECT_FALSE(cloud->IsLoggedIn());
}

TEST_P(CloudSaveContract, BadCustomIdsAreRefused) {
    for (const std::string& id : {std::string(), std::string(101, 'a'), std::string("a\r\nX-Injected: 1")}) {
        EXPECT_EQ(Login(id, true)->status, ServiceStatus::InvalidArgument);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudSaveContract, ::testing::Values(false, true), BackendName);

TEST(RestCloudSave, SpeaksTheClientCallsAndKeepsTheTicketOutOfLogs) {
    LoopbackServer server;
    server.SetCloudFunction("getData", GetData);
    MainThreadQueue queue;
    HttpClient http(queue);
    RestCloudSave cloud(http, {*ServiceUrl::Parse(server.CloudSaveUrl()), "T1", ShortLimits()});
    engine::LogCapture log;
    ASSERT_TRUE((AwaitResult<CloudLoginResult>(queue, [&](auto done) {
                    cloud.LoginWithCustomId("dev", true, done);
                }))->Ok());
    ASSERT_TRUE((AwaitResult<FunctionResult>(queue, [&](auto done) {
                    cloud.ExecuteFunction("getData", nullptr, done);
                }))->Ok());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/cloud/Client/LoginWithCustomID");
    EXPECT_EQ(json::parse(requests[0].body),
              (json{{"TitleId", "T1"}, {"CustomId", "dev"}, {"CreateAccount", true}}));
    EXPECT_EQ(requests[1].target, "/cloud/Client/ExecuteCloudScript");
    EXPECT_EQ(json::parse(requests[1].body), (json{{"FunctionName", "getData"},
                                                   {"FunctionParameter", nullptr},
                                                   {"GeneratePlayStreamEvent", false}}));
    const std::string ticket = requests[1].headers.at("X-Authorization");
    EXPECT_FALSE(ticket.empty());
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.text.find(ticket), std::string::npos);
}

TEST(RestCloudSave, ALoginReplyWithoutAUsableTicketFailsAndLeavesTheSessionAlone) {
    LoopbackServer server;
    MainThreadQueue queue;
    HttpClient http(queue);
    RestCloudSave cloud(http, {*ServiceUrl::Parse(server.CloudSaveUrl()), "T1", ShortLimits()});
    Fault injected;
    injected.status = 200;
    injected.body =
        R"({"code":200,"status":"OK","data":{"PlayFabId":"ABC","SessionTicket":"a\r\nX-Evil: 1"}})";
    server.InjectFault("LoginWithCustomID", injected);
    const auto login =
        AwaitResult<CloudLoginResult>(queue, [&](auto done) { cloud.LoginWithCustomId("dev", true, done); });
    EXPECT_EQ(login->status, ServiceStatus::DecodeError);
    EXPECT_FALSE(cloud.IsLoggedIn());
}

}  // namespace
