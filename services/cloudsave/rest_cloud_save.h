#pragma once

#include <string>

#include "services/cloudsave/cloud_save.h"
#include "services/http/http_client.h"
#include "services/http/service_url.h"

namespace services {

struct RestCloudSaveConfig {
    // The title's API address; requests go to <url>/Client/<call>.
    ServiceUrl url;
    // The title's id ([0-9A-Za-z_-]), sent with each login.
    std::string titleId;
    RequestLimits limits;
};

// The cloud-save service's REST protocol: POST Client/LoginWithCustomID, Client/ExecuteCloudScript,
// Client/GetUserData and Client/UpdateUserData, JSON bodies, replies wrapped as
// {"code", "status", "data"}; after login the session ticket goes in "X-Authorization".
class RestCloudSave : public CloudSave {
public:
    // The client must outlive this.
    RestCloudSave(HttpClient& http, RestCloudSaveConfig config);

    bool IsRemote() const override { return true; }

protected:
    void DoLogin(const std::string& customId, bool createAccount, LoginDone done,
                 CancelToken cancel) override;
    void DoExecute(const std::string& name, const nlohmann::json& parameter, FunctionCallback done,
                   CancelToken cancel) override;
    void DoGetUserData(const std::vector<std::string>& keys, UserDataCallback done,
                       CancelToken cancel) override;
    void DoUpdateUserData(const std::map<std::string, std::string>& data, ServiceCallback done,
                          CancelToken cancel) override;

private:
    HttpRequest Request(const char* call, const nlohmann::json& body, bool withTicket,
                        CancelToken cancel) const;

    HttpClient& http_;
    RestCloudSaveConfig config_;
};

}  // namespace services
